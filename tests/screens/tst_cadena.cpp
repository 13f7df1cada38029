/*
 * Runs the whole daily flow from log-in through the sector, route and date choice, the services
 * grid and the assignment screen to a stored booklet. The fixture holds one enabled sector, one
 * route with two services of form 12, an older assignment and two free ranges. One slot reaches
 * every screen only with Tab, typing and Enter sent to whatever has the focus. The other drives
 * the same chain by clicks and direct calls and also checks which windows close, minimize and
 * return. Both end by reading Librecos, ServiciosAsig and BOLETOS.
 */
#include "BaseDePrueba.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "codec/Contrasenas.h"
#include "controls/Grilla.h"
#include "services/Asignacion.h"
#include "services/SelRutF.h"
#include "services/Serv.h"
#include "session/Isesion.h"
#include "session/Sectores.h"
#include "startup/Consulta.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

// The whole daily chain, from a sector button to a stored booklet, through the screens.
class TstCadena : public QObject {
    Q_OBJECT

    static void Fixture(BaseDePrueba& b)
    {
        b.Sql("INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES (1, 1, 'Terminal', 1, 0)");
        b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (7, 'MAR DEL PLATA')");
        // Service 4 has Deshabilitado NULL instead of 0, and both services are listed, so NULL
        // counts as enabled.
        b.Sql(
            "INSERT INTO Servicios (PID, codigo, numero, horario, origen, destino, formula, ruta, Deshabilitado) "
            "VALUES (3, 1, 3, '06:30', 'Retiro', 'Mar del Plata', '12', 7, 0), "
            "(4, 1, 4, '09:15', 'Retiro', 'Mar del Plata', '12', 7, NULL)");
        // An older assignment of the route, so the day's list applies its date and weekday rules.
        b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (1, ?, 4, 0, 0)",
              {QDate(2020, 1, 1)});
        // Two free ranges of form 12: 12000001-12000050 and 12000051-12000100. Both slots pick the
        // second.
        b.Sql(
            "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) VALUES "
            "(1, 12000001, 12000050, '12', 0, ?, 0), (2, 12000051, 12000100, '12', 0, ?, 0)",
            {QDate(2026, 1, 1), QDate(2026, 1, 1)});
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'eva', ?, 'Eva Sol', 1)",
              {contrasenas::Hash("x")});
    }

    // Deletes the objects queued by deleteLater, so windows the screens closed are gone before
    // Cargada is asked for them.
    static void Descargas() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Starts at grid row 1 and reads column 0, giving the listed service numbers in order.
    static QStringList Numeros(Grilla* g)
    {
        QStringList n;
        for (int f = 1; f < g->Rows(); ++f)
            n << g->TextMatrix(f, 0);
        return n;
    }

    static QWidget* Foco() { return QApplication::focusWidget(); }

    // Presses Tab until the control named nombre has the focus, as a clerk would.
    static bool TabHasta(const char* nombre)
    {
        // Bounded to 30 presses, so a control outside the tab chain fails the check instead of
        // looping forever.
        for (int i = 0; i < 30; ++i) {
            if (Foco() && Foco()->objectName() == QLatin1String(nombre))
                return true;
            // With no focus widget, the key goes to the active window.
            QTest::keyClick(Foco() ? Foco() : QApplication::activeWindow(), Qt::Key_Tab);
        }
        return false;
    }

    static void Teclear(const QString& texto) { QTest::keyClicks(Foco(), texto); }
    static void Enter() { QTest::keyClick(Foco(), Qt::Key_Return); }

private slots:
    // Only keys, each sent where the focus is: a flow broken by focus, default buttons or window
    // activation fails here.
    void porTecladoDesdeElIngreso()
    {
        BASE_DE_PRUEBA(b);
        Fixture(b);
        PantallasDePrueba p(b.sesion());
        auto& [m, v] = p;
        Isesion* ingreso = v.Mostrar<Isesion>();
        QVERIFY(QTest::qWaitForWindowActive(ingreso));
        QVERIFY(TabHasta("Usr"));
        Teclear("eva");
        Enter();
        Teclear("x");
        Enter();
        // After the password's Enter the focus must be on the Ingreso button, and the next Enter
        // presses it.
        QCOMPARE(Foco()->objectName(), QString("Ingreso"));
        Enter();
        Sectores* principal = v.Cargada<Sectores>();
        QVERIFY2(principal && principal->isVisible(), qPrintable(m.textos().join('|')));
        QVERIFY(QTest::qWaitForWindowActive(principal));

        QVERIFY(TabHasta("BtnSector(0)"));
        Enter();
        SelRutF* sel = v.Cargada<SelRutF>();
        QVERIFY(sel && QTest::qWaitForWindowActive(sel));
        QVERIFY(TabHasta("Rutas"));
        // Down picks the route, the only one listed.
        QTest::keyClick(Foco(), Qt::Key_Down);
        QVERIFY(TabHasta("Fecha"));
        // The server's date is typed as ddMMyyyy digits with no separators.
        Teclear(b.sesion().FechaServidor().toString("ddMMyyyy"));
        Enter();
        // Enter in the date box moves the focus to CargarServ, so the next Enter loads the
        // services.
        QCOMPARE(Foco()->objectName(), QString("CargarServ"));
        Enter();
        Serv* serv = v.Cargada<Serv>();
        QVERIFY2(serv && QTest::qWaitForWindowActive(serv), qPrintable(m.textos().join('|')));

        QVERIFY(TabHasta("msf"));
        Enter();
        Asignacion* asig = v.Cargada<Asignacion>();
        QVERIFY(asig && QTest::qWaitForWindowActive(asig));
        // Enter on the grid opened its first row, service 3 at 06:30.
        QCOMPARE(asig->findChild<QLabel*>("DATO(1)")->text(), QString("06:30"));

        // Back in the grid, Enter on the next service brings the assignment screen up again for it.
        serv->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(serv));
        QCOMPARE(Foco()->objectName(), QString("msf"));
        QTest::keyClick(Foco(), Qt::Key_Down);
        Enter();
        QVERIFY(QTest::qWaitForWindowActive(asig));
        QCOMPARE(asig->findChild<QLabel*>("DATO(1)")->text(), QString("09:15"));

        QVERIFY(TabHasta("BASIGN"));
        // 12000051 starts the second range: the first Enter selects it and the second adds it.
        Teclear("12000051");
        Enter();
        Enter();
        QCOMPARE(asig->findChild<QListWidget*>("ListaSel")->count(), 1);
        QVERIFY(TabHasta("Nserie"));
        Teclear("42");
        QVERIFY(TabHasta("CmdGuardar"));
        Enter();
        Descargas();
        QVERIFY2(m.mostrados.isEmpty(), qPrintable(m.textos().join('|')));
        QVERIFY(!v.Cargada<Asignacion>());
        // Only service 4 has Asignado 1; its older fixture row has Asignado 0.
        QCOMPARE(Escalar(b.sesion(), "SELECT NroServicio FROM ServiciosAsig WHERE Asignado = 1")->toInt(), 4);
        QCOMPARE(Escalar(b.sesion(), "SELECT NRSERIE FROM Librecos WHERE DESDE = 12000051")->toInt(), 9000042);
    }

    void deUnSectorAUnLibrecoGuardado()
    {
        BASE_DE_PRUEBA(b);
        Fixture(b);
        PantallasDePrueba p(b.sesion());
        auto& [m, v] = p;
        IngresarComo(v.Mostrar<Isesion>(), "eva", "x");
        Sectores* principal = v.Cargada<Sectores>();
        QVERIFY(principal && principal->isVisible());

        principal->findChild<QPushButton*>("BtnSector(0)")->click();
        SelRutF* sel = v.Cargada<SelRutF>();
        QVERIFY(sel && sel->isVisible());
        QCOMPARE(sel->windowTitle(), QString("Sector: Terminal"));
        QCOMPARE(sel->Rutas->count(), 1);
        QCOMPARE(sel->Rutas->item(0)->text(), QString("007- MAR DEL PLATA"));
        // Opening the route choice minimizes the main window.
        QVERIFY(principal->windowState() & Qt::WindowMinimized);

        const QDate hoy = b.sesion().FechaServidor();
        Escribir(sel, "Fecha", hoy.toString("ddMMyyyy"));
        QTest::keyClick(sel->findChild<QLineEdit*>("Fecha"), Qt::Key_Return);
        sel->findChild<QPushButton*>("CargarServ")->click();
        Serv* serv = v.Cargada<Serv>();
        QVERIFY2(serv && serv->isVisible(), qPrintable(m.textos().join('|')));
        auto* msf = serv->findChild<Grilla*>("msf");
        QCOMPARE(Numeros(msf), (QStringList{"3", "4"}));
        // The date box is locked while the grid is open and is enabled again once saving closes
        // the grid, as checked below.
        QVERIFY(!sel->findChild<QLineEdit*>("Fecha")->isEnabled());

        // Row 1 is the first service listed, number 3.
        msf->setRow(1);
        emit msf->DblClick();
        Asignacion* asig = v.Cargada<Asignacion>();
        QVERIFY(asig && asig->isVisible());
        QCOMPARE(asig->findChild<QLabel*>("Fecha")->text(), FechaCorta(hoy));
        QCOMPARE(asig->findChild<QLabel*>("DATO(0)")->text(), QString("Terminal"));
        QCOMPARE(asig->findChild<QListWidget*>("ListaBoletos")->count(), 2);

        auto* buscar = asig->findChild<QLineEdit*>("BASIGN");
        Escribir(asig, "BASIGN", "12000051");
        QTest::keyClick(buscar, Qt::Key_Return);
        QTest::keyClick(buscar, Qt::Key_Return);
        Escribir(asig, "Nserie", "42");
        asig->findChild<QPushButton*>("CmdGuardar")->click();
        Descargas();
        QVERIFY2(m.mostrados.isEmpty(), qPrintable(m.textos().join('|')));

        QVERIFY(!v.Cargada<Asignacion>());
        QVERIFY(!v.Cargada<Serv>());
        // Saving closes both the assignment and the grid and restores the route window.
        QVERIFY(sel->isVisible() && !(sel->windowState() & Qt::WindowMinimized));
        QVERIFY(sel->findChild<QLineEdit*>("Fecha")->isEnabled());

        Consulta l(b.sesion(), "SELECT PID, DESDE, HASTA, NRSERIE, FECHA FROM Librecos");
        QVERIFY(l.Siguiente());
        QCOMPARE(l.Valor(1).toInt(), 12000051);
        QCOMPARE(l.Valor(3).toInt(), 9000042);
        QCOMPARE(l.Valor(4).toDate(), hoy);
        QVERIFY(!l.Siguiente());
        QCOMPARE(Escalar(b.sesion(), "SELECT NroServicio FROM ServiciosAsig WHERE FECHA = ?", {hoy})->toInt(), 3);
        // BOLETOS PID 2, the range 12000051-12000100, is now marked assigned.
        QCOMPARE(Escalar(b.sesion(), "SELECT Asignado FROM BOLETOS WHERE PID = 2")->toInt(), 1);

        // The service just served is no longer listed for that day.
        sel->findChild<QPushButton*>("CargarServ")->click();
        // Service 3 now has a stored assignment for today, so only service 4 remains.
        QCOMPARE(Numeros(v.Cargada<Serv>()->findChild<Grilla*>("msf")), QStringList{"4"});

        // Leaving the main window closes the chain and brings back the log-in.
        principal->findChild<QPushButton*>("salir")->click();
        // Flushes the deletions queued by leaving, so the closed chain windows no longer exist and
        // the log-in window is shown again.
        Descargas();
        QVERIFY(!v.Cargada<SelRutF>());
        QVERIFY(!v.Cargada<Serv>());
        QVERIFY(v.Cargada<Isesion>()->isVisible());
    }
};

PRUEBA_MAIN(TstCadena)
#include "tst_cadena.moc"
