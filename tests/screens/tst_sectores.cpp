/*
 * Tests the Sectores main window. It checks one button per enabled sector, stacked vertically,
 * with the matching `EstadoSesion` fields, and the same layout after a second log-in. It checks
 * that leaving closes every other window and resets the log-in window, and what a sector button
 * sends through `SectorElegido`. It also covers the case with no enabled sector and the alarm
 * shown at log-in. Tests build a database with `BASE_DE_PRUEBA`, open screens through
 * `PantallasDePrueba`, and end by checking that no unexpected message was shown.
 */
#include "BaseDePrueba.h"
#include "Catalogo.h"
#include "Contexto.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "administration/ABM.h"
#include "administration/Usuarios.h"
#include "codec/Contrasenas.h"
#include "controls/Grilla.h"
#include "session/Isesion.h"
#include "session/Sectores.h"
#include "settlement/Alarma.h"
#include "settlement/FrmBoletos.h"
#include "startup/Consulta.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Collects BtnSector(0), BtnSector(1), … in index order, stopping at the first missing index, so a
// gap would hide every button after it.
QList<QPushButton*> BotonesDeSector(QWidget* w)
{
    QList<QPushButton*> r;
    // The condition is a declaration, so the loop ends when `findChild` returns null.
    for (int i = 0; auto* b = w->findChild<QPushButton*>(QStringLiteral("BtnSector(%1)").arg(i)); ++i)
        r << b;
    return r;
}

}  // namespace

// The main window: sector buttons, the hand-over of a sector and leaving.
class TstSectores : public QObject {
    Q_OBJECT

private slots:
    void tresSectoresApiladosTambienAlVolverAIngresar()
    {
        BASE_DE_PRUEBA(b);
        // The PIDs are inserted out of order, and one name contains "&", to check ordering and
        // escaping.
        b.Sql(
            "INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES "
            "(4, 4, 'Retiro', 1, 0), (2, 2, 'Liniers & Once', 1, 0), (9, 9, 'Mar del Plata', 1, 0)");
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'eva', ?, 'Eva Sol', 2)",
              {contrasenas::Hash("x")});
        b.Sql("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (1, '12', '', 1)");
        PantallasDePrueba p(b.sesion());
        auto& [m, v] = p;
        Isesion* w = v.Mostrar<Isesion>();
        const EstadoSesion& e = b.sesion().estado;

        // A second round checks that logging in again rebuilds the same three buttons rather than
        // adding to the first set.
        for (int vuelta = 0; vuelta < 2; ++vuelta) {
            IngresarComo(w, "eva", "x");
            Sectores* s = v.Cargada<Sectores>();
            QVERIFY(s);
            QCOMPARE(e.CantBotones, 3);
            QCOMPARE(e.IndiceBoton, (QVector<qint16>{0, 1, 2}));
            QCOMPARE(e.PidSector.size(), 3);

            const QList<QPushButton*> botones = BotonesDeSector(s);
            QCOMPARE(botones.size(), 3);
            const int separacion = TwipsAPixeles(s, 10);
            // The buttons must follow the order in which the database returns enabled sectors,
            // which this query reproduces.
            Consulta c(b.sesion(), "SELECT PID, CENTRO  FROM SECTORES WHERE HABILITADO = 1");
            for (int i = 0; i < 3; ++i) {
                QVERIFY(c.Siguiente());
                QCOMPARE(e.PidSector[i], c.Valor(0).toInt());
                // Button text doubles "&" so that Qt shows it literally instead of as a mnemonic;
                // undoing it gives back the stored name.
                QCOMPARE(botones[i]->text().replace("&&", "&"), c.Valor(1).toString());
                if (i == 0)
                    continue;
                const QRect previo = botones[i - 1]->geometry();
                // Each button has the size and x of the one above, shifted down by its height plus
                // the gap. For example, a previous button at y 10, 30 high, with a 10-pixel gap,
                // puts this one at y 50.
                QCOMPARE(botones[i]->geometry(), previo.translated(0, previo.height() + separacion));
            }
            c.Cerrar();

            // Leaving closes every window opened meanwhile, maintenance screens included, so the
            // next user finds none of them, and brings back an empty log-in window.
            QTest::mouseClick(s->findChild<QPushButton*>("Usuario"), Qt::LeftButton);
            QVERIFY(v.Cargada<ABM>());
            QVERIFY(v.Mostrar<Usuarios>());
            // Brings up every catalogued screen so that leaving must close all of them.
            for (const PantallaDelCatalogo& c : CatalogoDePantallas())
                Ventanas::Traer(c.obtener(v));
            QTest::mouseClick(s->findChild<QPushButton*>("salir"), Qt::LeftButton);
            // Runs pending `deleteLater` calls, so closed windows are really destroyed before the
            // `Cargada` checks.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!v.Cargada<Sectores>());
            QVERIFY(!v.Cargada<ABM>());
            QVERIFY(!v.Cargada<Usuarios>());
            QStringList abiertas;
            for (QWidget* t : QApplication::topLevelWidgets()) {
                // The log-in window `w` is the only window allowed to stay; any other visible one
                // is named in the failure text.
                if (t->isVisible() && t != w)
                    abiertas << t->objectName();
            }
            QVERIFY2(abiertas.isEmpty(), qPrintable(abiertas.join(", ")));
            QVERIFY(w->isVisible());
            QCOMPARE(w->findChild<QLineEdit*>("Usr")->text(), QString());
            QCOMPARE(w->findChild<QLineEdit*>("pwd")->text(), QString());
            QCOMPARE(w->focusWidget(), w->findChild<QLineEdit*>("Usr"));
        }
        QVERIFY2(m.mostrados.isEmpty(), qPrintable(m.textos().join('|')));
    }

    // The sector handed over carries its own PerDiaAnt, whatever lies between the enabled ones.
    void sectorEntregaSusPropiosDatos()
    {
        BASE_DE_PRUEBA(b);
        // The disabled sector between the two enabled ones has its own PerDiaAnt, 7, which must
        // not leak into either button.
        b.Sql(
            "INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES "
            "(1, 1, 'Retiro', 1, 2), (2, 2, 'Cerrado', 0, 7), (3, 3, 'Liniers', 1, 5)");
        b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (7, 'MAR DEL PLATA'), (8, 'AZUL')");
        // Services with codigo 3 point at routes 8 and 7; service 3 has codigo 2.
        b.Sql("INSERT INTO Servicios (PID, codigo, numero, ruta) VALUES (1, 3, 1, 8), (2, 3, 2, 7), (3, 2, 3, 7)");
        PantallasDePrueba p(b.sesion());
        auto& [m, v] = p;
        Sectores* s = v.Mostrar<Sectores>();
        QSignalSpy elegido(s, &Sectores::SectorElegido);
        const EstadoSesion& e = b.sesion().estado;
        QCOMPARE(e.CantBotones, 2);

        // The button index is looked up by PID instead of assuming an order.
        const int liniers = e.PidSector.indexOf(3);
        QVERIFY(liniers >= 0);
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("BtnSector(%1)").arg(liniers)), Qt::LeftButton);
        QCOMPARE(elegido.size(), 1);
        // Arguments in order: PID 3, PerDiaAnt 5, the route list and the sector name.
        QCOMPARE(elegido[0][0].value<qint16>(), 3);
        QCOMPARE(elegido[0][1].value<qint16>(), 5);
        // Each route shows as its three-digit PID, "- " and its name; route 7 gives "007- MAR DEL
        // PLATA".
        QCOMPARE(elegido[0][2].toStringList(), (QStringList{"007- MAR DEL PLATA", "008- AZUL"}));
        QCOMPARE(elegido[0][3].toString(), QString("Liniers"));
        QCOMPARE(e.SectorActual, QString("Liniers"));

        // With two buttons, `1 - liniers` is the other index (0 and 1 swap).
        QTest::mouseClick(s->findChild<QPushButton*>(QStringLiteral("BtnSector(%1)").arg(1 - liniers)), Qt::LeftButton);
        QCOMPARE(elegido.size(), 2);
        QCOMPARE(elegido[1][0].value<qint16>(), 1);
        QCOMPARE(elegido[1][1].value<qint16>(), 2);
        // No service has codigo 1, so Retiro sends an empty route list.
        QCOMPARE(elegido[1][2].toStringList(), QStringList());
        QCOMPARE(e.SectorActual, QString("Retiro"));
        QVERIFY(m.mostrados.isEmpty());
    }

    void sinSectoresHabilitadosNoHayBotones()
    {
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES (1, 1, 'Cerrado', 0, 0)");
        PantallasDePrueba p(b.sesion());
        auto& [m, v] = p;
        EstadoSesion& e = b.sesion().estado;
        // Stale values from an earlier session; showing the window must clear them, not keep them.
        e.IndiceBoton = {0, 1};
        e.PidSector = {5, 6};
        e.CantBotones = 2;

        Sectores* s = v.Mostrar<Sectores>();
        QVERIFY(s->isVisible());
        QVERIFY(BotonesDeSector(s).isEmpty());
        QCOMPARE(e.CantBotones, 0);
        QVERIFY(e.IndiceBoton.isEmpty());
        QVERIFY(e.PidSector.isEmpty());
        QVERIFY(m.mostrados.isEmpty());
        QVERIFY(!v.Cargada<Alarma>());
    }

    // At log-in the alarm comes up in front with the focus on "Exportar" when a booklet is
    // overdue, and closes by itself behind the main window when none is.
    void alarmaAlIngresar_data()
    {
        QTest::addColumn<int>("diasAtras");
        QTest::addColumn<bool>("queda");
        QTest::newRow("overdue booklet") << 15 << true;
        QTest::newRow("nothing overdue") << 2 << false;
    }

    void alarmaAlIngresar()
    {
        QFETCH(int, diasAtras);
        QFETCH(bool, queda);
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES (1, 1, 'Retiro', 1, 0)");
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'eva', ?, 'Eva Sol', 1)",
              {contrasenas::Hash("x")});
        // A booklet dated today.
        b.Sql(
            "INSERT INTO Librecos (PID, FECHA, DESDE, HASTA, FORMULA, NRSERIE) VALUES (1, ?, 12000001, 12000050, 12, "
            "9000001)",
            {b.sesion().FechaServidor()});
        // The assignment's date sets the case: 15 days back is overdue and 2 days back is not, per
        // the data rows.
        b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (1, ?, 3, 1, 1)",
              {b.sesion().FechaServidor().addDays(-diasAtras)});
        PantallasDePrueba p(b.sesion());
        auto& [m, v] = p;
        IngresarComo(v.Mostrar<Isesion>(), "eva", "x");
        Sectores* s = v.Cargada<Sectores>();
        Alarma* a = v.Cargada<Alarma>();
        QVERIFY(s && a);
        if (queda) {
            QVERIFY(QTest::qWaitForWindowActive(a));
            QCOMPARE(QApplication::focusWidget()->objectName(), QString("Exportar"));
            // After a pause the alarm must still be loaded, so an overdue alarm does not close by
            // itself.
            QTest::qWait(400);
            QVERIFY(v.Cargada<Alarma>());
        } else {
            QVERIFY(QTest::qWaitForWindowActive(s));
            // Retries until the alarm is gone, since it closes after the log-in rather than at
            // once.
            QTRY_VERIFY(!v.Cargada<Alarma>());
        }

        // "Ver alarma" opens it on demand; "Rendir Boletos" opens the settlement; "Salir" closes both.
        QTest::mouseClick(s->findChild<QPushButton*>("CMDVA"), Qt::LeftButton);
        // `AbiertaAMano` tells the alarm apart from the one shown at log-in.
        QVERIFY(v.Cargada<Alarma>() && v.Cargada<Alarma>()->isVisible() && v.Cargada<Alarma>()->AbiertaAMano());
        QTest::mouseClick(s->findChild<QPushButton*>("CmdBoletos"), Qt::LeftButton);
        QVERIFY(v.Cargada<FrmBoletos>() && v.Cargada<FrmBoletos>()->isVisible());
        QTest::mouseClick(s->findChild<QPushButton*>("salir"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!v.Cargada<Alarma>());
        QVERIFY(!v.Cargada<FrmBoletos>());
        QVERIFY2(m.mostrados.isEmpty(), qPrintable(m.textos().join('|')));
    }
};

PRUEBA_MAIN(TstSectores)
#include "tst_sectores.moc"
