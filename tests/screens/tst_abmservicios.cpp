/*
 * Exercises the services maintenance screen (ABMServicios) against a fresh test database per test.
 * PantallaServicios seeds one sector, two routes and two forms, raises the session to level 2 and
 * opens the screen, then gives tests short ways to reach widgets by object name, click buttons and
 * read the Servicios table. Because the constructor both writes seed rows and opens the screen,
 * any extra rows a test needs are inserted before the fixture is built. Messages the screen raises
 * go to the MensajesDePrueba recorder, so tests assert on m.mostrados instead of real dialogs.
 */
#include "BaseDePrueba.h"
#include "Contexto.h"
#include "MensajesDePrueba.h"
#include "Prueba.h"
#include "administration/ABMServicios.h"
#include "controls/Grilla.h"
#include "startup/Consulta.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The single text the screen shows for any missing or blank input, whichever field is at fault.
const char* const kVacios = "No se puede cargar datos vacios o no seleccionados";

struct PantallaServicios {
    BaseDePrueba& b;
    MensajesDePrueba m;
    // Built from b and m, so it relies on those members being declared, and therefore initialised,
    // before it.
    Ventanas v{b.sesion(), m};
    ABMServicios* w = nullptr;

    explicit PantallaServicios(BaseDePrueba& base) : b(base)
    {
        // Sector code 3 is listed padded to three digits ("003 TERMINAL") but appears unpadded in
        // the grid ("3 TERMINAL").
        b.Sql("INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES (3, 3, 'TERMINAL', 1, 0)");
        // Completar picks row 1 of the route list, which cargaYAgrega then expects stored as ruta
        // 6.
        b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (5, 'NORTE'), (6, 'SUR')");
        // Form 999 is inactive, and the screen lists only the one active form.
        b.Sql(
            "INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (1, '1234', 'x', 1), "
            "(2, '999', 'y', 0)");
        // Level 2 gets past the access check that level 1 fails in nivelRequerido.
        b.sesion().estado.NivelUsuario = 2;
        // Opened only after seeding, since the screen fills its lists and proposed number when it
        // is shown.
        w = v.Mostrar<ABMServicios>();
    }
    // findChild returns nullptr when no child has that object name.
    template <class T> T* C(const char* nombre) const { return w->findChild<T*>(nombre); }
    // Day boxes are named CHD(0) to CHD(6); the HabilitServ checks map 0 to Lun, 1 to Mar, 4 to
    // Vie and 6 to Dom, so Dia(4) looks up "CHD(4)" for Friday.
    QCheckBox* Dia(int k) const { return C<QCheckBox>(qPrintable(QString("CHD(%1)").arg(k))); }
    Grilla* Grid() const { return C<Grilla>("Servicios"); }
    QString Pid() const { return C<QLabel>("PID")->text(); }
    void Click(const char* boton) { QTest::mouseClick(C<QPushButton>(boton), Qt::LeftButton); }
    void DobleClick(int fila)
    {
        // Grid row 0 is the header, so DobleClick(0) acts on the header and DobleClick(1) on the
        // first service.
        Grid()->setRow(fila);
        // Emits the grid's signal directly instead of simulating a mouse double-click.
        emit Grid()->DblClick();
    }
    // Fills the boxes and picks the lists' first lines.
    void Completar(const QString& hora, const QString& origen, const QString& destino)
    {
        C<QLineEdit>("Hora")->setText(hora);
        C<QLineEdit>("Origen")->setText(origen);
        C<QLineEdit>("Destino")->setText(destino);
        // The sector must be chosen before the route: the route list stays empty until a sector is
        // selected.
        C<QListWidget>("Sector")->setCurrentRow(0);
        C<QListWidget>("Ruta")->setCurrentRow(1);
        C<QListWidget>("Formularios")->setCurrentRow(0);
    }
    // Counts stored services directly, independent of what the grid shows.
    int Servicios() { return Escalar(b.sesion(), "SELECT count(*) FROM Servicios")->toInt(); }
};

}  // namespace

class TstABMServicios : public QObject {
    Q_OBJECT

private slots:
    void cargaYAgrega()
    {
        BASE_DE_PRUEBA(b);
        PantallaServicios p(b);
        QCOMPARE(p.w->windowTitle(), QString("ABM de Servicios"));
        // With no services stored the proposed number starts at 1, shown as "001".
        QCOMPARE(p.Pid(), QString("001"));
        // The weekday frame stays disabled for a service that is not yet stored.
        QVERIFY(!p.C<QGroupBox>("Frame1")->isEnabled());
        QCOMPARE(p.C<QListWidget>("Sector")->item(0)->text(), QString("003 TERMINAL"));
        QCOMPARE(p.C<QListWidget>("Formularios")->count(), 1);
        QCOMPARE(p.C<QListWidget>("Ruta")->count(), 0);

        // A single and a double quote check that origin and destination are stored exactly as
        // typed.
        p.Completar("06:30", "O'Higgins", "Mar del \"Plata\"");
        QCOMPARE(p.C<QListWidget>("Ruta")->count(), 2);  // every route, whatever the sector
        p.Click("Agrega");
        QVERIFY(p.m.mostrados.isEmpty());
        QVERIFY(Escalar(b.sesion(),
                        "SELECT PID FROM Servicios WHERE PID = 1 AND numero = 1 AND codigo = 3 AND "
                        "ruta = 6 AND formula = '1234' AND origen = ? AND destino = ?",
                        {"O'Higgins", "Mar del \"Plata\""}));
        // Header plus the one added service.
        QCOMPARE(p.Grid()->Rows(), 2);
        QCOMPARE(p.Grid()->TextMatrix(1, 5), QString("3 TERMINAL"));
        QCOMPARE(p.Grid()->TextMatrix(1, 2), QString("O'Higgins"));
        // After adding, the next number is proposed, the boxes are cleared and the route list is
        // emptied again.
        QCOMPARE(p.Pid(), QString("002"));
        QVERIFY(p.C<QLineEdit>("Hora")->text().isEmpty());
        QCOMPARE(p.C<QListWidget>("Ruta")->count(), 0);
    }

    void agregarSinDatos_data()
    {
        QTest::addColumn<QString>("falta");
        // Each row names the widget to leave empty after a full Completar.
        for (const char* f : {"Hora", "Origen", "Destino"})
            QTest::newRow(f) << f;
        // "blancos" matches no widget, so it takes the last branch and sets the origin to spaces
        // only.
        QTest::newRow("blanks only") << "blancos";
        for (const char* f : {"Sector", "Ruta", "Formularios"})
            QTest::newRow(f) << f;
    }
    void agregarSinDatos()
    {
        QFETCH(QString, falta);
        BASE_DE_PRUEBA(b);
        PantallaServicios p(b);
        p.Completar("06:30", "A", "B");
        // The fetched name decides the branch: a QLineEdit is cleared, a QListWidget loses its
        // selection.
        if (auto* e = p.w->findChild<QLineEdit*>(falta))
            e->clear();
        else if (auto* l = p.w->findChild<QListWidget*>(falta))
            l->clearSelection();
        else
            p.C<QLineEdit>("Origen")->setText("   ");
        p.Click("Agrega");
        QCOMPARE(p.m.textos(), QStringList{kVacios});
        QCOMPARE(p.m.mostrados[0].icono, Mensajes::Icono::Ninguno);
        QCOMPARE(p.Servicios(), 0);
    }

    // The weekday boxes and "Desactivar servicio" follow each other without looping.
    void diasYDesactiva()
    {
        BASE_DE_PRUEBA(b);
        PantallaServicios p(b);
        auto* desactiva = p.C<QCheckBox>("Desactiva");
        // Six days checked is not yet the whole week, so "Desactiva" must stay off.
        for (int k = 0; k < 6; ++k)
            p.Dia(k)->setChecked(true);
        QVERIFY(!desactiva->isChecked());
        p.Dia(6)->setChecked(true);
        QVERIFY(desactiva->isChecked());
        // Unchecking any one day clears "Desactiva" but leaves the other days as they were.
        p.Dia(3)->setChecked(false);
        QVERIFY(!desactiva->isChecked());
        QVERIFY(p.Dia(6)->isChecked());
        // Checking "Desactiva" checks all seven days, and unchecking it clears all seven.
        desactiva->setChecked(true);
        for (int k = 0; k < 7; ++k)
            QVERIFY(p.Dia(k)->isChecked());
        desactiva->setChecked(false);
        for (int k = 0; k < 7; ++k)
            QVERIFY(!p.Dia(k)->isChecked());
    }

    void modificarDias()
    {
        BASE_DE_PRUEBA(b);
        b.Sql(
            "INSERT INTO Servicios (PID, codigo, numero, horario, origen, destino, formula, ruta) VALUES "
            "(1, 3, 1, '06:00', 'A', 'B', '1234', 5), (2, 3, 2, '07:00', 'C', 'D', '1234', 5)");
        // IDServ 3 has no service yet: it is the number the screen will propose, so its row is
        // what the header loads.
        b.Sql("INSERT INTO HabilitServ (IDServ, Lun) VALUES (2, 1)");
        b.Sql("INSERT INTO HabilitServ (IDServ, Mar) VALUES (3, 1)");
        PantallaServicios p(b);
        // The highest stored PID is 2, so 3 is proposed as "003".
        QCOMPARE(p.Pid(), QString("003"));

        // The header loads the boxes of the proposed number and leaves the frame disabled.
        p.DobleClick(0);
        QVERIFY(p.Dia(1)->isChecked());
        QVERIFY(!p.C<QGroupBox>("Frame1")->isEnabled());

        p.DobleClick(2);
        QVERIFY(p.C<QGroupBox>("Frame1")->isEnabled());
        // A chosen service shows its number in two digits ("02"), unlike the three-digit proposed
        // one.
        QCOMPARE(p.Pid(), QString("02"));
        QCOMPARE(p.C<QLineEdit>("Origen")->text(), QString("C"));
        QVERIFY(p.Dia(0)->isChecked());
        QVERIFY(!p.Dia(1)->isChecked());

        // Monday off, Tuesday and Friday on; unchecked days are expected as NULL, not 0, in
        // HabilitServ.
        p.Dia(0)->setChecked(false);
        p.Dia(1)->setChecked(true);
        p.Dia(4)->setChecked(true);
        p.Click("Modd");
        QVERIFY(Escalar(b.sesion(),
                        "SELECT IDServ FROM HabilitServ WHERE IDServ = 2 AND Mar = 1 AND Vie = 1 "
                        "AND Lun IS NULL AND Dom IS NULL"));

        // All seven days ticks "Desactiva", and saving then marks the service Deshabilitado = 1.
        for (int k = 0; k < 7; ++k)
            p.Dia(k)->setChecked(true);
        p.Click("Modd");
        QCOMPARE(Escalar(b.sesion(), "SELECT Deshabilitado FROM Servicios WHERE PID = 2")->toInt(), 1);
        QVERIFY(p.m.mostrados.isEmpty());
    }

    // Adding after choosing a service neither reuses its number nor leaves the days of the
    // proposed (not yet existing) service open for writing.
    void agregarTrasElegir()
    {
        BASE_DE_PRUEBA(b);
        b.Sql(
            "INSERT INTO Servicios (PID, codigo, numero, horario, origen, destino, formula, ruta) VALUES "
            "(1, 3, 1, '06:00', 'A', 'B', '1234', 5)");
        PantallaServicios p(b);
        // Row 1 is service 1; adding afterwards must still take the next free number, 2.
        p.DobleClick(1);
        p.Completar("08:00", "E", "F");
        p.Click("Agrega");
        QVERIFY(Escalar(b.sesion(), "SELECT PID FROM Servicios WHERE PID = 2 AND numero = 2"));
        // After the add the frame is disabled again, so the day box toggled below writes no
        // HabilitServ row.
        QVERIFY(!p.C<QGroupBox>("Frame1")->isEnabled());
        p.Dia(2)->setChecked(true);
        p.Click("Modd");
        QVERIFY(!Escalar(b.sesion(), "SELECT IDServ FROM HabilitServ"));
    }

    void nivelRequerido()
    {
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        // Level 1 is below what the screen requires, so Mostrar returns nullptr after one denial
        // message.
        b.sesion().estado.NivelUsuario = 1;
        QVERIFY(!v.Mostrar<ABMServicios>());
        QCOMPARE(m.mostrados.size(), 1);
    }
};

PRUEBA_MAIN(TstABMServicios)
#include "tst_abmservicios.moc"
