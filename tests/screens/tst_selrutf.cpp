/*
 * Tests SelRutF, the screen that takes a route and a date and opens the services grid `Serv`. It
 * covers how a typed date is completed on Enter, the limit on past days set by the sector, and the
 * calendar's lower bound. It also checks the chain SelRutF → `Serv` → assignment, with its
 * minimizing and locking, the errors when there is no route or no service, and how the `Serv` grid
 * hands over a chosen service. `PantallaSelRutF` shows the screen over a visible main window with
 * the route list and sector set, and `Cargar` types a date and presses "CargarServ".
 */
#include "BaseDePrueba.h"
#include "Contexto.h"
#include "MensajesDePrueba.h"
#include "Prueba.h"
#include "controls/Calendario.h"
#include "controls/Grilla.h"
#include "services/SelRutF.h"
#include "services/Serv.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Returns the text of the last non-empty CRLF-separated line, after its first " - " and before any
// second one; a missing log gives an empty string.
QString UltimaLineaDeLog(const BaseDePrueba& b)
{
    QFile f(QDir(b.carpeta()).filePath("logsalida.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList lineas = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    return lineas.isEmpty() ? QString() : lineas.last().section(" - ", 1);
}

// Route 7 of sector 1 with services 1 and 2 that were never assigned.
void FixtureDeRutas(BaseDePrueba& b)
{
    b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (7, 'MAR DEL PLATA')");
    // The placeholders are PID, numero, horario and formula, in that order; both services have
    // codigo 1 and route 7.
    const char* ins =
        "INSERT INTO Servicios (PID, codigo, numero, horario, origen, destino, formula, ruta) "
        "VALUES (?, 1, ?, ?, 'RETIRO', 'MDP', ?, 7)";
    b.Sql(ins, {1, 1, "06:00", "1234.7"});
    b.Sql(ins, {2, 2, "07:30", "88"});
}

// Members are built in declaration order, so `b` and `m` exist before `v` uses them.
struct PantallaSelRutF {
    BaseDePrueba& b;
    MensajesDePrueba m;
    Ventanas v{b.sesion(), m};
    QWidget principal;
    SelRutF* s = nullptr;

    PantallaSelRutF(BaseDePrueba& base, qint16 dias, QStringList rutas = {"007- MAR DEL PLATA"}) : b(base)
    {
        b.sesion().estado.NivelUsuario = 1;
        // The main window must be visible so that SelRutF can minimize it.
        principal.show();
        s = v.Mostrar<SelRutF>();
        s->FijarPrincipal(&principal);
        s->Rutas->addItems(rutas);
        // Sector 1 with `dias` past days allowed.
        s->FijarSector(1, dias);
    }
    QLineEdit* Fecha() const { return s->findChild<QLineEdit*>("Fecha"); }
    void Cargar(const QDate& d)
    {
        Fecha()->setText(FechaCorta(d));
        QTest::mouseClick(s->findChild<QPushButton*>("CargarServ"), Qt::LeftButton);
    }
};

}  // namespace

class TstSelRutF : public QObject {
    Q_OBJECT

private slots:
    void fechaConEnter_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<bool>("error");
        // A four-digit entry takes the current year.
        const QString anio = QString::number(QDate::currentDate().year());
        QTest::newRow("ddmm") << "0512"
                              << "05/12/" + anio << false;
        // The six-digit form takes the year as 20yy.
        QTest::newRow("ddmmyy") << "051226"
                                << "05/12/2026" << false;
        QTest::newRow("ddmmyyyy") << "05122026"
                                  << "05/12/2026" << false;
        // Eight characters with slashes are rejected even though they form a valid short date.
        QTest::newRow("slashes in eight characters") << "05/12/26"
                                                     << "05/12/26" << true;
        QTest::newRow("d/M/yyyy left as typed") << "5/12/2026"
                                                << "5/12/2026" << false;
        QTest::newRow("letters") << "abcd"
                                 << "abcd" << true;
        QTest::newRow("quote") << "05'12'2026"
                               << "05'12'2026" << true;
        QTest::newRow("empty") << ""
                               << "" << true;
        // April has 30 days, so the 31st is rejected and the text is left as typed.
        QTest::newRow("day past the month") << "310426"
                                            << "310426" << true;
    }
    void fechaConEnter()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, resultado);
        QFETCH(bool, error);
        BASE_DE_PRUEBA(b);
        PantallaSelRutF p(b, 0);
        QTest::keyClicks(p.Fecha(), tecleado);
        QTest::keyClick(p.Fecha(), Qt::Key_Return);
        QCOMPARE(p.Fecha()->text(), resultado);
        if (error) {
            // Exactly one error, with the text "Formato incorrecto" and the title "Error".
            QCOMPARE(p.m.mostrados.size(), 1);
            QCOMPARE(p.m.ultimo(), QString("Formato incorrecto"));
            QCOMPARE(p.m.mostrados.last().titulo, QString("Error"));
        } else {
            QVERIFY(p.m.mostrados.isEmpty());
        }
    }

    // A sector allowed three past days works from three days back on, with no upper limit.
    void diasAnteriores_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<int>("desplazamiento");
        QTest::addColumn<bool>("aceptada");
        QTest::newRow("three back of three") << 3 << -3 << true;
        QTest::newRow("four back of three") << 3 << -4 << false;
        QTest::newRow("yesterday with none") << 0 << -1 << false;
        QTest::newRow("today with none") << 0 << 0 << true;
        QTest::newRow("next year") << 0 << 400 << true;
    }
    void diasAnteriores()
    {
        QFETCH(int, dias);
        QFETCH(int, desplazamiento);
        QFETCH(bool, aceptada);
        BASE_DE_PRUEBA(b);
        FixtureDeRutas(b);
        PantallaSelRutF p(b, static_cast<qint16>(dias));
        p.Cargar(QDate::currentDate().addDays(desplazamiento));
        // A loaded `Serv` shows that the date was accepted.
        QCOMPARE(p.v.Cargada<Serv>() != nullptr, aceptada);
        if (!aceptada)
            QCOMPARE(p.m.textos(), QStringList{"Error en la fecha, Corrija esto"});
    }

    void calendarioNoBajaDelLimite()
    {
        BASE_DE_PRUEBA(b);
        PantallaSelRutF p(b, 3);
        auto* mv1 = p.s->findChild<Calendario*>("mv1");
        const QDate hoy = QDate::currentDate();
        QCOMPARE(mv1->minimumDate(), hoy.addDays(-3));
        emit mv1->DblClick(hoy.addDays(-3));
        QCOMPARE(p.Fecha()->text(), FechaCorta(hoy.addDays(-3)));
        // A day below the limit puts today in the box, without a message.
        emit mv1->DblClick(hoy.addDays(-4));
        QCOMPARE(p.Fecha()->text(), FechaCorta(hoy));
        QVERIFY(p.m.mostrados.isEmpty());
    }

    // The whole chain: the only route is taken without selecting it, the grid opens, the date box
    // locks while the grid or the assignment is loaded, and each screen restores the one below.
    void cadenaDeVentanas()
    {
        BASE_DE_PRUEBA(b);
        FixtureDeRutas(b);
        PantallaSelRutF p(b, 0);
        QVERIFY(p.s);
        // Showing SelRutF minimized the main window.
        QVERIFY(p.principal.windowState() & Qt::WindowMinimized);
        p.Cargar(QDate::currentDate());
        QVERIFY(p.m.mostrados.isEmpty());
        Serv* serv = p.v.Cargada<Serv>();
        QVERIFY(serv && serv->isVisible());
        // With the two services that the log reports, `Cantidad` reads 1, in line with the grid
        // test where -1 leaves no data rows.
        QCOMPARE(b.sesion().estado.ServiciosDia.Cantidad, 1);
        QVERIFY(p.s->windowState() & Qt::WindowMinimized);
        QVERIFY(!p.Fecha()->isEnabled());
        auto* mv1 = p.s->findChild<Calendario*>("mv1");
        QVERIFY(!mv1->isEnabled());  // a double click on a day would change the locked date
        QCOMPARE(UltimaLineaDeLog(b), QString("Se han encontrado 2 servicios"));

        // `Entra2` stands for the assignment opening and `SalirFrm2` for it closing; the date
        // unlocks only after the latter.
        p.s->Entra2();
        serv->close();
        QVERIFY(!p.Fecha()->isEnabled());  // the assignment is still open
        QVERIFY(!(p.s->windowState() & Qt::WindowMinimized));
        QVERIFY(!mv1->isEnabled());
        p.s->SalirFrm2();
        QVERIFY(p.Fecha()->isEnabled());
        QVERIFY(mv1->isEnabled());

        p.Cargar(QDate::currentDate());
        QVERIFY(p.v.Cargada<Serv>());
        bool cerrando = false;
        connect(p.s, &SelRutF::Cerrando, this, [&] { cerrando = true; });
        p.s->close();
        // `Serv` goes with SelRutF only once pending deletions have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(cerrando);
        QVERIFY(!p.v.Cargada<Serv>());
        QVERIFY(!(p.principal.windowState() & Qt::WindowMinimized));
    }

    void sinRutaOSinServicios_data()
    {
        QTest::addColumn<QStringList>("rutas");
        QTest::addColumn<QStringList>("mensajes");
        QTest::addColumn<QString>("log");
        QTest::newRow("two routes, none selected")
            << QStringList{"007- MAR DEL PLATA", "008- SUR"} << QStringList{} << "Ruta incorrecta";
        QTest::newRow("not a route") << QStringList{"abc- X"} << QStringList{} << "Ruta incorrecta";
        QTest::newRow("route without services")
            << QStringList{"008- SUR"} << QStringList{"No se han encontrado servicios"}
            << "No se han encontrado servicios sin fechas";
    }
    void sinRutaOSinServicios()
    {
        QFETCH(QStringList, rutas);
        QFETCH(QStringList, mensajes);
        QFETCH(QString, log);
        BASE_DE_PRUEBA(b);
        FixtureDeRutas(b);
        PantallaSelRutF p(b, 0, rutas);
        p.Cargar(QDate::currentDate());
        QCOMPARE(p.m.textos(), mensajes);
        QCOMPARE(UltimaLineaDeLog(b), log);
        QVERIFY(!p.v.Cargada<Serv>());
        // The date box stays enabled because nothing was loaded.
        QVERIFY(p.Fecha()->isEnabled());
    }

    // The grid leaves out services numbered 0 and hands the chosen row to the assignment.
    void grillaYEleccion()
    {
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        ListaServicios& dia = b.sesion().estado.ServiciosDia;
        // Three records with `Cantidad` 2; the one numbered 0 is dropped, so the grid has a header
        // and 2 data rows.
        dia.Reg = {{3, 3, "06:00", "RETIRO", "MDP", "1234.7"},
                   {4, 0, "07:00", "X", "Y", "1"},
                   {5, 5, "08:00", "A", "B", "abc"}};
        dia.Cantidad = 2;
        Serv* serv = v.Mostrar<Serv>();
        auto* msf = serv->findChild<Grilla*>("msf");
        QList<EleccionServicio> elegidos;
        connect(serv, &Serv::ServicioElegido, this, [&](const EleccionServicio& e) { elegidos << e; });

        serv->Cargar_registros();
        QCOMPARE(msf->Rows(), 3);
        QCOMPARE(msf->TextMatrix(0, 4), QString("Formula"));
        // Column 1 is 2000 twips wide, converted for the grid.
        QCOMPARE(msf->columnWidth(1), TwipsAPixeles(msf, 2000));
        // A double click on the header row picks nothing.
        msf->setRow(0);
        emit msf->DblClick();
        QVERIFY(elegidos.isEmpty());

        msf->setRow(1);
        emit msf->DblClick();
        QCOMPARE(elegidos.size(), 1);
        // Only the whole part of the formula "1234.7" is kept.
        QCOMPARE(elegidos[0].Formula, QString("1234"));
        QCOMPARE(elegidos[0].Horario, QString("06:00"));
        QCOMPARE(elegidos[0].Origen, QString("RETIRO"));
        QCOMPARE(elegidos[0].Destino, QString("MDP"));
        QCOMPARE(elegidos[0].Numero, 3);

        msf->setRow(2);
        emit msf->DblClick();
        QCOMPARE(elegidos.size(), 1);
        // A formula that is not a number gives a message and nothing is emitted.
        QCOMPARE(m.textos(), QStringList{"El formulario del servicio no es un número: abc"});

        // `Cantidad` -1 leaves only the header, so row 1 no longer exists and the double click
        // picks nothing.
        dia.Cantidad = -1;
        serv->Cargar_registros();
        QCOMPARE(msf->Rows(), 1);
        msf->setRow(1);
        emit msf->DblClick();
        QCOMPARE(elegidos.size(), 1);
    }
};

PRUEBA_MAIN(TstSelRutF)
#include "tst_selrutf.moc"
