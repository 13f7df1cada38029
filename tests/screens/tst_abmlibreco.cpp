/*
 * Drives the ABMLIBRECO screen through its widgets against a fresh test database, and checks both
 * what the grid shows and what the BOLETOS, Librecos and ServiciosAsig tables hold afterwards.
 * Most slots fill the database with Existencias and open the screen through Abrir as a level-2
 * user. Every message the screen shows is recorded in MensajesDePrueba; when a confirmation is
 * expected, its answer is queued in m.respuestas before the action that asks. The option
 * oSelCon(0) lists free ticket ranges filtered by form, oSelCon(1) untouched assigned booklets and
 * oSelCon(2) booklets with settled tickets, and BorrarDesasignar acts on whichever list is shown.
 */
#include "BaseDePrueba.h"
#include "Contexto.h"
#include "MensajesDePrueba.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "administration/ABMLIBRECO.h"
#include "controls/Grilla.h"
#include "data/Librecos.h"
#include "startup/Consulta.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Forms 1234 and 555, free ranges 9 and 7 of 1234 and 3 of 555; range 5 of 1234 is booklet 1 of
// service 17 on 05/12/2026.
void Existencias(BaseDePrueba& b)
{
    b.Sql(
        "INSERT INTO formularios (pid, formulario, detalle, activado) VALUES (1, '1234', 'Larga', 1), "
        "(2, '555', 'Corta', 1), (3, '777', 'Vieja', 0)");
    // Each row is PID, Desde, Hasta, formula, and each range holds 50 numbers (1001 to 1050 is
    // 50), which is the Cantidad the grid shows. Range 5 starts free like the others.
    const QList<QVariantList> rangos{
        {9, 1001, 1050, "1234"}, {7, 1051, 1100, "1234"}, {3, 900, 949, "555"}, {5, 2001, 2050, "1234"}};
    for (const QVariantList& r : rangos)
        b.Sql(
            "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) VALUES (?, ?, ?, ?, 0, ?, "
            "0)",
            {r[0], r[1], r[2], r[3], QDate(2026, 1, 10)});
    librecos::DatosAsignacion d;
    d.fecha = QDate(2026, 12, 5);
    d.hora = "08:30";
    d.servicio = 17;
    d.formula = 1234;
    d.nrSerie = 9000042;
    // Assigning range 5 takes it out of free stock (desasignarLibreco later reads Asignado = 1 for
    // it), so free-range lists hold only 9, 7 and 3, and the booklet appears as 000001 in the
    // untouched list.
    QVERIFY(librecos::AsignarLibreco(b.sesion(), d, {5, 2001, 2050}));
}

ABMLIBRECO* Abrir(BaseDePrueba& b, Ventanas& v)
{
    // Set before Mostrar so the screen is opened by a user of level 2.
    b.sesion().estado.NivelUsuario = 2;
    return v.Mostrar<ABMLIBRECO>();
}

// "Borrar / Desasignar" on data row fila of the grid.
void BorrarDesasignar(ABMLIBRECO* w, int fila)
{
    // Row 0 is the header row, so data rows start at 1; column 0 is marked as well, the same cell
    // the keyboard path in borrarRangoLibre marks.
    auto* msf = Control<Grilla>(w, "msf");
    msf->setRow(fila);
    msf->setCol(0);
    Control<QAction>(w, "BRRDEs")->trigger();
}

int Contar(BaseDePrueba& b, const QString& sql)
{
    // Reads the single value sql returns as an int; used for COUNT(*) and one-column checks.
    return Escalar(b.sesion(), sql)->toInt();
}

}  // namespace

class TstAbmLibreco : public QObject {
    Q_OBJECT

private slots:
    void sinFormulasSeCierraSola()
    {
        // No Existencias here, so formularios is empty and the screen refuses to load.
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        ABMLIBRECO* w = Abrir(b, v);
        QCOMPARE(m.ultimo(), QString("No hay formulas en existencias."));
        QCOMPARE(m.mostrados.last().titulo, QString("No se puede cargar"));
        QCOMPARE(m.mostrados.last().icono, Mensajes::Icono::Critico);
        // The screen closes itself through the tmrsalir timer rather than at once, so QTRY_VERIFY
        // polls until the window is no longer loaded.
        QVERIFY(Control<QTimer>(w, "tmrsalir")->isActive());
        QTRY_VERIFY(!v.Cargada<ABMLIBRECO>());
    }

    void consultarRangosLibres_data()
    {
        QTest::addColumn<int>("filtro");      // -1: none chosen
        QTest::addColumn<bool>("accesible");  // the options chosen through their accessibility action
        QTest::addColumn<QStringList>("nros");
        QTest::newRow("no filter chosen lists every form") << -1 << false << QStringList{"3", "9", "7"};
        QTest::newRow("one form") << 0 << false << QStringList{"9", "7"};
        QTest::newRow("one form, chosen by an assistive tool") << 0 << true << QStringList{"9", "7"};
        QTest::newRow("Todos") << 2 << false << QStringList{"3", "9", "7"};
    }

    void consultarRangosLibres()
    {
        QFETCH(int, filtro);
        QFETCH(bool, accesible);
        QFETCH(QStringList, nros);
        BASE_DE_PRUEBA(b);
        Existencias(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        ABMLIBRECO* w = Abrir(b, v);
        QCOMPARE(w->windowTitle(), QString("ABM DE LIBRECOS"));
        QCOMPARE(Control<QRadioButton>(w, "Seleccion(0)")->text(), QString("1234 - Larga"));
        QCOMPARE(Control<QRadioButton>(w, "Seleccion(1)")->text(), QString("555 - Corta"));
        QVERIFY(Control<QRadioButton>(w, "Seleccion(2)")->isChecked());
        QCOMPARE(Control<QRadioButton>(w, "Seleccion(2)")->text(), QString("Todos"));
        QVERIFY(!Control<QRadioButton>(w, "Seleccion(3)"));

        // oSelCon(0) is the free-range list; choosing it shows the FrmFormula filter frame, which
        // the query must leave visible.
        QVERIFY(Elegir(Control<QRadioButton>(w, "oSelCon(0)"), accesible));
        QVERIFY(Control<QWidget>(w, "FrmFormula")->isVisible());
        if (filtro >= 0)
            QVERIFY(Elegir(Control<QRadioButton>(w, QString("Seleccion(%1)").arg(filtro)), accesible));
        Control<QPushButton>(w, "CMDCONSULTA")->click();
        const auto* msf = Control<Grilla>(w, "msf");
        QCOMPARE(Columna(msf, 0), nros);
        QCOMPARE(msf->Cols(), 5);
        QCOMPARE(msf->TextMatrix(0, 4), QString("Cantidad"));
        QCOMPARE(msf->TextMatrix(1, 4), QString("50"));
        // Row nros.size() is the last data row because row 0 holds the headers; dates show as
        // dd/MM/yyyy.
        QCOMPARE(msf->TextMatrix(nros.size(), 3), QString("10/01/2026"));
        QVERIFY(Control<QWidget>(w, "FrmFormula")->isVisible());
    }

    void borrarRangoLibre_data()
    {
        QTest::addColumn<Mensajes::Respuesta>("respuesta");
        QTest::addColumn<int>("quedan");
        QTest::addColumn<int>("filasGrilla");
        // By keys alone, with the marked row: Supr, or the grid's menu by the menu key or Shift+F10.
        QTest::addColumn<QKeyCombination>("tecla");
        // Key_unknown marks the rows that trigger the action directly instead of pressing a key.
        const QKeyCombination menu(Qt::Key_unknown);
        // Deleting range 9 leaves 3 of the 4 BOLETOS rows and the grid with only its header row,
        // though range 7 is still free; cancelling keeps the header plus ranges 9 and 7.
        QTest::newRow("OK deletes and empties the list") << Mensajes::Respuesta::Aceptar << 3 << 1 << menu;
        QTest::newRow("Cancel keeps everything") << Mensajes::Respuesta::Cancelar << 4 << 3 << menu;
        QTest::newRow("Supr") << Mensajes::Respuesta::Aceptar << 3 << 1 << QKeyCombination(Qt::Key_Delete);
        QTest::newRow("menu key") << Mensajes::Respuesta::Aceptar << 3 << 1 << QKeyCombination(Qt::Key_Menu);
        QTest::newRow("Shift+F10") << Mensajes::Respuesta::Aceptar << 3 << 1
                                   << QKeyCombination(Qt::ShiftModifier, Qt::Key_F10);
    }

    void borrarRangoLibre()
    {
        QFETCH(Mensajes::Respuesta, respuesta);
        QFETCH(int, quedan);
        QFETCH(int, filasGrilla);
        QFETCH(QKeyCombination, tecla);
        BASE_DE_PRUEBA(b);
        Existencias(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        ABMLIBRECO* w = Abrir(b, v);
        // Key clicks go to QApplication::focusWidget, so the window must be active before the grid
        // takes the focus.
        QVERIFY(QTest::qWaitForWindowActive(w));
        Control<QRadioButton>(w, "oSelCon(0)")->click();
        Control<QRadioButton>(w, "Seleccion(0)")->click();
        Control<QPushButton>(w, "CMDCONSULTA")->click();
        // Queued before the action because the confirmation is asked while the action runs.
        m.respuestas.enqueue(respuesta);
        if (tecla.key() == Qt::Key_unknown) {
            BorrarDesasignar(w, 1);
        } else {
            auto* msf = Control<Grilla>(w, "msf");
            msf->setFocus();
            msf->setRow(1);
            msf->setCol(0);
            QTest::keyClick(QApplication::focusWidget(), tecla.key(), tecla.keyboardModifiers());
            // Supr asks for confirmation straight away; the other keys open the mnu context menu,
            // where Down then Return reaches Borrar / Desasignar, as the message checked below
            // shows.
            if (tecla.key() != Qt::Key_Delete) {
                auto* menu = Control<QMenu>(w, "mnu");
                QTRY_VERIFY(menu->isVisible());
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
            }
        }
        QCOMPARE(m.ultimo(), QString("Esta seguro que desea borrar el libreco?"));
        QCOMPARE(m.mostrados.last().titulo, QString("Borrar libreco"));
        QCOMPARE(m.mostrados.last().botones, Mensajes::Botones::AceptarCancelar);
        QCOMPARE(Contar(b, "SELECT COUNT(*) FROM BOLETOS"), quedan);
        // Confirmed, 3 - 3 = 0 rows remain for range 9; cancelled, 4 - 3 = 1.
        QCOMPARE(Contar(b, "SELECT COUNT(*) FROM BOLETOS WHERE PID = 9"), quedan - 3);
        const auto* msf = Control<Grilla>(w, "msf");
        QCOMPARE(msf->Rows(), filasGrilla);
        QCOMPARE(msf->Cols(), 5);
    }

    // An untouched booklet goes back to free stock whole; one settled meanwhile is refused.
    void desasignarLibreco_data()
    {
        QTest::addColumn<bool>("rendidoEntretanto");
        QTest::newRow("untouched") << false;
        QTest::newRow("settled meanwhile") << true;
    }

    void desasignarLibreco()
    {
        QFETCH(bool, rendidoEntretanto);
        BASE_DE_PRUEBA(b);
        Existencias(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        ABMLIBRECO* w = Abrir(b, v);
        Control<QRadioButton>(w, "oSelCon(1)")->click();
        const auto* msf = Control<Grilla>(w, "msf");
        // oSelCon(1) lists untouched booklets in 12 columns; the booklet number is zero-padded to
        // six digits.
        QCOMPARE(Columna(msf, 0), QStringList{"000001"});
        QCOMPARE(msf->TextMatrix(0, 11), QString("NroSerie"));
        QCOMPARE(msf->TextMatrix(1, 1), QString("05/12/2026"));
        // Moving DESDE from 2001 to 2011 after the list was read settles tickets meanwhile; the
        // screen must detect it when asked to unassign rather than trust the list it showed.
        if (rendidoEntretanto)
            b.Sql("UPDATE Librecos SET DESDE = 2011 WHERE PID = 1");

        BorrarDesasignar(w, 1);
        QCOMPARE(m.mostrados.first().texto, QString("Esta seguro que desea desasignar libreco?"));
        QCOMPARE(m.mostrados.first().titulo, QString("Borrar libreco"));
        // Either way the list is read again, and the booklet has left it.
        QCOMPARE(msf->Rows(), 1);
        QCOMPARE(msf->Cols(), 12);
        if (rendidoEntretanto) {
            QCOMPARE(m.ultimo(), QString("No se puede desasignar con boletos rendidos"));
            QCOMPARE(Contar(b, "SELECT COUNT(*) FROM Librecos"), 1);
            // Refused: the booklet row stays and range 5 keeps Asignado = 1; it left this list
            // because it now belongs to the settled one.
            QCOMPARE(Contar(b, "SELECT Asignado FROM BOLETOS WHERE PID = 5"), 1);
        } else {
            // Only the confirmation was shown; the booklet and its service link are gone, and
            // range 5 is free again with NroLibreco back to 0.
            QCOMPARE(m.mostrados.size(), 1);
            QCOMPARE(Contar(b, "SELECT COUNT(*) FROM Librecos"), 0);
            QCOMPARE(Contar(b, "SELECT COUNT(*) FROM ServiciosAsig"), 0);
            QCOMPARE(Contar(b, "SELECT COUNT(*) FROM BOLETOS WHERE PID = 5 AND Asignado = 0 AND NroLibreco = 0"), 1);
        }
    }

    void librecoConBoletosRendidosNoSeDesasigna()
    {
        BASE_DE_PRUEBA(b);
        Existencias(b);
        // Settled before the screen opens, with a new date, so the booklet starts in the settled
        // list under oSelCon(2).
        b.Sql("UPDATE Librecos SET DESDE = 2011, FECHA = ? WHERE PID = 1", {QDate(2026, 11, 30)});
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        ABMLIBRECO* w = Abrir(b, v);
        Control<QRadioButton>(w, "oSelCon(2)")->click();
        const auto* msf = Control<Grilla>(w, "msf");
        QCOMPARE(Columna(msf, 0), QStringList{"000001"});
        // The settled list's header reads NrSerie and the untouched list's NroSerie, which tells
        // the tests which list is shown.
        QCOMPARE(msf->TextMatrix(0, 11), QString("NrSerie"));
        QCOMPARE(msf->TextMatrix(1, 1), QString("30/11/2026"));
        QCOMPARE(msf->TextMatrix(1, 11), QString("9000042"));

        BorrarDesasignar(w, 1);
        // No confirmation is asked here: the refusal is the only message, with the information
        // icon, and the grid keeps the booklet.
        QCOMPARE(m.textos(), QStringList{"No se puede desasignar con boletos rendidos"});
        QCOMPARE(m.mostrados.last().icono, Mensajes::Icono::Informacion);
        QCOMPARE(Contar(b, "SELECT COUNT(*) FROM Librecos"), 1);
        QCOMPARE(msf->Rows(), 2);
    }

    // Voice control and switch access choose the lists through the options' Toggle action; the
    // list chosen already is not read again.
    void listasPorAccesibilidad()
    {
        BASE_DE_PRUEBA(b);
        Existencias(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        ABMLIBRECO* w = Abrir(b, v);
        const auto* msf = Control<Grilla>(w, "msf");
        // Choosing the untouched booklets hides the form filter frame used by the free-range list.
        QVERIFY(ElegirPorAccesibilidad(Control<QRadioButton>(w, "oSelCon(1)")));
        QCOMPARE(Columna(msf, 0), QStringList{"000001"});
        QVERIFY(!Control<QWidget>(w, "FrmFormula")->isVisible());
        QVERIFY(ElegirPorAccesibilidad(Control<QRadioButton>(w, "oSelCon(2)")));
        QCOMPARE(Columna(msf, 0), QStringList{});
        QCOMPARE(msf->TextMatrix(0, 11), QString("NrSerie"));

        // The booklet is settled after oSelCon(2) was read; choosing oSelCon(2) again does not
        // re-read, so it stays empty, while switching to oSelCon(1) re-reads and finds the booklet
        // gone.
        b.Sql("UPDATE Librecos SET DESDE = 2011 WHERE PID = 1");
        QVERIFY(ElegirPorAccesibilidad(Control<QRadioButton>(w, "oSelCon(2)")));
        QCOMPARE(Columna(msf, 0), QStringList{});
        QVERIFY(ElegirPorAccesibilidad(Control<QRadioButton>(w, "oSelCon(1)")));
        QCOMPARE(Columna(msf, 0), QStringList{});
        QCOMPARE(msf->TextMatrix(0, 11), QString("NroSerie"));
        // Switching lists shows no messages.
        QVERIFY(m.mostrados.isEmpty());
    }

    void cabeceraOListaVaciaNoHacenNada()
    {
        BASE_DE_PRUEBA(b);
        Existencias(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        ABMLIBRECO* w = Abrir(b, v);
        Control<QRadioButton>(w, "oSelCon(2)")->click();
        // With the settled list empty row 1 does not exist, and on the untouched list row 0 is the
        // header; neither asks anything or deletes.
        BorrarDesasignar(w, 1);  // empty list
        Control<QRadioButton>(w, "oSelCon(1)")->click();
        BorrarDesasignar(w, 0);  // header row
        QVERIFY(m.mostrados.isEmpty());
        QCOMPARE(Contar(b, "SELECT COUNT(*) FROM Librecos"), 1);
    }

    void dobleClicOrdenaPorLaColumna()
    {
        BASE_DE_PRUEBA(b);
        Existencias(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        ABMLIBRECO* w = Abrir(b, v);
        Control<QRadioButton>(w, "oSelCon(0)")->click();
        Control<QPushButton>(w, "CMDCONSULTA")->click();
        auto* msf = Control<Grilla>(w, "msf");
        msf->setRow(1);
        msf->setCol(0);
        // Before the double-click the rows read 3, 9, 7 by first number; double-clicking sorts by
        // the marked column, giving 3, 7, 9.
        emit msf->DblClick();
        QCOMPARE(Columna(msf, 0), (QStringList{"3", "7", "9"}));
    }
};

PRUEBA_MAIN(TstAbmLibreco)
#include "tst_abmlibreco.moc"
