/*
 * Qt Test cases for the ticket-query screen, Consultas. Each test builds a fresh database with
 * BASE_DE_PRUEBA and usually fills it through ExistenciasDeConsulta. It then opens the screen
 * through PantallasDePrueba at a chosen user level and drives it by mouse, keys or accessibility
 * actions. The checks find widgets by object name and look at the grid, the thirteen value labels
 * and the messages recorded in p.m. The helpers in the anonymous namespace read a grid column with
 * its header, the value labels, and the names and labels assistive tools get. kRunRendido is the
 * expected reading of the settled run that kBoletoRendido falls in.
 */
#include "BaseDePrueba.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "controls/Grilla.h"
#include "controls/VistaPrevia.h"
#include "data/Librecos.h"
#include "data/Usuarios.h"
#include "queries/AnularRendicion.h"
#include "queries/Consultas.h"
#include "queries/PanelVentas.h"
#include "startup/Consulta.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// A ticket settled in the run 3001..3010 of booklet 2.
constexpr qint64 kBoletoRendido = 3005;
// Two to the 32nd. Added to kBoletoRendido it gives 4294970301, whose low 32 bits still name
// ticket 3005.
constexpr qint64 k2ALa32 = 4294967296;

// Forms 1234 and 555 (777 inactive); free ranges 9 (9 tickets) and 7 (50) of 1234 and 3 (100) of 555. Booklet 1 (range
// 2001..2050) is assigned and untouched; booklet 2 (3001..3050) has its first ten tickets settled.
void ExistenciasDeConsulta(BaseDePrueba& b)
{
    b.Sql(
        "INSERT INTO formularios (pid, formulario, detalle, activado) VALUES (1, '1234', 'Larga', 1), "
        "(2, '555', 'Corta', 1), (3, '777', 'Vieja', 0)");
    // Each row holds PID, Desde, Hasta and form. The counts the tests expect come from these
    // bounds: 1001..1009 holds 9 tickets, 1051..1100 holds 50 and 900..999 holds 100. PIDs 5 and 6
    // are the ranges assigned as booklets below.
    const QList<QVariantList> rangos{{9, 1001, 1009, "1234"},
                                     {7, 1051, 1100, "1234"},
                                     {3, 900, 999, "555"},
                                     {5, 2001, 2050, "1234"},
                                     {6, 3001, 3050, "1234"}};
    // Every range starts unassigned, with NroLibreco 0 and the same date.
    for (const QVariantList& r : rangos)
        b.Sql(
            "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) VALUES (?, ?, ?, ?, 0, ?, "
            "0)",
            {r[0], r[1], r[2], r[3], QDate(2026, 1, 10)});
    // One set of assignment data serves both booklets; only the serial number changes between the
    // two calls.
    librecos::DatosAsignacion d;
    d.fecha = QDate(2026, 12, 5);
    d.hora = "08:30";
    d.origen = "Retiro";
    d.destino = "Mar del Plata";
    d.servicio = 17;
    d.formula = 1234;
    d.nrSerie = 9000042;
    // The tests later see this booklet listed as 000001 with serial 9000042, and the second one as
    // 000002 with serial 9000043.
    QVERIFY(librecos::AsignarLibreco(b.sesion(), d, {5, 2001, 2050}));
    d.nrSerie = 9000043;
    QVERIFY(librecos::AsignarLibreco(b.sesion(), d, {6, 3001, 3050}));
    // Moving DESDE to 3011 marks 3001..3010 as used. The separate date is the one the partly
    // settled list shows, 30/11/2026. anularPorTeclado expects DESDE back at 3001 after the undo.
    b.Sql("UPDATE Librecos SET DESDE = 3011, FECHA = ? WHERE PID = 2", {QDate(2026, 11, 30)});
    // The trip data of booklet 2, matched by NrSerie 9000043. Its fields fill most of kRunRendido:
    // the route, form, date, hour, vehicle number 44 and drivers 301 and 302.
    b.Sql(
        "INSERT INTO DatosLibrecos (Pid, Fecha, Hora, Origen, Destino, FORMULA, NroInterno, conductor1, conductor2, "
        "NrSerie) VALUES (1, ?, '08:30', 'Retiro', 'Mar del Plata', '1234', 44, 301, 302, 9000043)",
        {QDate(2026, 12, 5)});
    // The settled run starts at 3001 with Cantidad 10, so it ends at 3001 + 10 - 1 = 3010. Code
    // 'V' reads as "Vendido" and the load date as 06/12/2026, as kRunRendido expects.
    b.Sql(
        "INSERT INTO BoletosUtilizados (PID, Numero, NroBoleto, Codigo, Cantidad, fechacarga) "
        "VALUES (1, 1, 3001, 'V', 10, ?)",
        {QDate(2026, 12, 6)});
}

// Row 0 is the header row, so an empty grid still gives one item, the title.
QStringList ColumnaConTitulo(const Grilla* g, int c)
{
    QStringList l;
    for (int f = 0; f < g->Rows(); ++f)
        l << g->TextMatrix(f, c);
    return l;
}

// Reads the thirteen value labels DataX(0) to DataX(12) in order. After an empty result they
// compare equal to QStringList(13), thirteen empty strings.
QStringList Valores(QWidget* w)
{
    QStringList l;
    for (int i = 0; i < 13; ++i)
        l << Control<QLabel>(w, QString("DataX(%1)").arg(i))->text();
    return l;
}

// The thirteen values of the run holding ticket 3005, in DataX order, each traced to a row that
// ExistenciasDeConsulta writes.
const QStringList kRunRendido{"Retiro", "Mar del Plata", "1234", "05/12/2026", "08:30",   "06/12/2026", "44",
                              "301",    "302",           "3001", "3010",       "Vendido", "9000043"};

// The name an assistive tool reads for w, which the tests expect to be the value itself.
QString Leido(QWidget* w)
{
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
}

// What assistive tools give as the labels of w.
QStringList Leyendas(QWidget* w)
{
    QStringList l;
    // Collects the Name text of each widget that stands in a Label relation to w.
    for (const auto& [otra, relacion] : QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label))
        l << otra->text(QAccessible::Name);
    return l;
}

// The middle of the cell, in the grid's viewport.
QPoint Centro(const Grilla* g, int fila, int col)
{
    // fila counts the header as row 0, as TextMatrix does, so the model row is one less. For
    // example, fila 2 and column 2 is the Hasta cell of the second data row, "1009" in the
    // unfiltered free list.
    return g->visualRect(g->model()->index(fila - 1, col)).center();
}

QPoint CentroDeCabecera(const Grilla* g, int col)
{
    const QHeaderView* h = g->horizontalHeader();
    // Half the section width is added to the section's viewport position, so the point stays
    // correct when the header is scrolled. The y coordinate is half the header height.
    return {h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2};
}

}  // namespace

// Each test builds its own database and screen, so no state passes between tests. Rows given by
// the _data slots run their test once each.
class TstConsultas : public QObject {
    Q_OBJECT

    // The screen shown, at the size it opens with.
    static Consultas* Abrir(PantallasDePrueba& p)
    {
        Consultas* w = p.v.Mostrar<Consultas>();
        // Resizing to the size hint fixes the opening width that ventasEnLugarDeLosLibrecos
        // measures against.
        w->resize(w->sizeHint());
        return w;
    }

private slots:
    // With no forms the screen reports a critical error and arms tmrsalir at 10 ms. QTRY_VERIFY
    // then waits until that timer has unloaded the screen.
    void sinFormulasSeCierraSola()
    {
        BASE_DE_PRUEBA(b);
        PantallasDePrueba p(b.sesion());
        Consultas* w = Abrir(p);
        QCOMPARE(p.m.textos(), QStringList{"No hay formulas en existencias."});
        QCOMPARE(p.m.mostrados.last().titulo, QString("No se puede cargar"));
        QCOMPARE(p.m.mostrados.last().icono, Mensajes::Icono::Critico);
        QCOMPARE(Control<QTimer>(w, "tmrsalir")->interval(), 10);
        QTRY_VERIFY(!p.v.Cargada<Consultas>());
    }

    // Level 1 must not see the sales panel; level 2 must see it.
    void apertura_data()
    {
        QTest::addColumn<int>("nivel");
        QTest::addColumn<bool>("ventas");
        QTest::newRow("user: booklets only") << 1 << false;
        QTest::newRow("administrator: with the sales half") << 2 << true;
    }

    void apertura()
    {
        QFETCH(int, nivel);
        QFETCH(bool, ventas);
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        PantallasDePrueba p(b.sesion(), qint16(nivel));
        Consultas* w = Abrir(p);
        QCOMPARE(w->windowTitle(), QString("Consulta de boletos por formula"));
        QCOMPARE(Control<QRadioButton>(w, "Seleccion(0)")->text(), QString("1234 - Larga"));
        QCOMPARE(Control<QRadioButton>(w, "Seleccion(1)")->text(), QString("555 - Corta"));
        QCOMPARE(Control<QRadioButton>(w, "Seleccion(2)")->text(), QString("Todos"));
        QVERIFY(Control<QRadioButton>(w, "Seleccion(2)")->isChecked());
        QVERIFY(!Control<QRadioButton>(w, "Seleccion(3)"));
        const auto* msf = Control<Grilla>(w, "msf");
        QCOMPARE(ColumnaConTitulo(msf, 0), QStringList{"Nro"});
        QCOMPARE(msf->Cols(), 3);
        QVERIFY(!Control<QPushButton>(w, "CmdImprimir")->isEnabled());
        QVERIFY(!Control<QLineEdit>(w, "TxtCnsBol")->isEnabled());
        QCOMPARE(Control<PanelVentas>(w, "PanelVentas")->isVisible(), ventas);
        QVERIFY(p.m.mostrados.isEmpty());
    }

    // Option 3 is the single-ticket view, so it has no list to check. Option 0 lists nothing until
    // CONSULTAR is pressed.
    void opciones_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QStringList>("nros");  // column 0, header included; empty: the grid is hidden
        QTest::addColumn<QString>("ultimaCabecera");
        QTest::addColumn<QString>("fecha");  // column 1 of the first data row
        QTest::addColumn<QString>("serie");  // last column of the first data row
        QTest::addColumn<bool>("filtro");
        QTest::addColumn<bool>("imprimir");
        QTest::newRow("free stock: nothing read before CONSULTAR") << 0 << QStringList{"Nro"} << "Cantidad"
                                                                   << ""
                                                                   << "" << true << true;
        QTest::newRow("assigned and unused") << 1 << QStringList{"Nro", "000001"} << "NroSerie"
                                             << "05/12/2026"
                                             << "9000042" << false << true;
        QTest::newRow("partly settled, with the booklet's own date") << 2 << QStringList{"Nro", "000002"} << "NrSerie"
                                                                     << "30/11/2026"
                                                                     << "9000043" << false << true;
        QTest::newRow("one ticket") << 3 << QStringList{} << ""
                                    << ""
                                    << "" << false << false;
    }

    // The screen is opened at level 2, as some tests need the sales panel.
    void opciones()
    {
        QFETCH(int, opcion);
        QFETCH(QStringList, nros);
        QFETCH(QString, ultimaCabecera);
        QFETCH(QString, fecha);
        QFETCH(QString, serie);
        QFETCH(bool, filtro);
        QFETCH(bool, imprimir);
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        PantallasDePrueba p(b.sesion(), 2);
        Consultas* w = Abrir(p);
        // For the "one ticket" row the second click lands on an option that is already chosen,
        // which does no further work, as opcionUnaVezPorCambio shows.
        Control<QRadioButton>(w, "oSelCon(3)")->click();  // a previous option leaves nothing behind
        Control<QRadioButton>(w, QString("oSelCon(%1)").arg(opcion))->click();

        const auto* msf = Control<Grilla>(w, "msf");
        // An empty list of numbers stands for the single-ticket layout. There, DataLibreco
        // replaces FrmCon and the ticket box is enabled.
        const bool lista = !nros.isEmpty();
        QCOMPARE(Control<QGroupBox>(w, "FrmCon")->isVisible(), lista);
        QCOMPARE(Control<QGroupBox>(w, "DataLibreco")->isVisible(), !lista);
        QCOMPARE(Control<QGroupBox>(w, "FrmFormula")->isVisible(), filtro);
        QCOMPARE(Control<QLineEdit>(w, "TxtCnsBol")->isEnabled(), !lista);
        QCOMPARE(Control<QPushButton>(w, "CmdImprimir")->isEnabled(), imprimir);
        QVERIFY(!Control<QProgressBar>(w, "PB1")->isVisible());
        // One booklet leaves the progress bar's maximum as it was.
        QCOMPARE(Control<QProgressBar>(w, "PB1")->maximum(), 100);
        // The count label gives the data rows, the grid rows minus the header.
        QCOMPARE(Control<QLabel>(w, "LblCntReg(1)")->text(), QString::number(msf->Rows() - 1));
        if (!lista)
            return;
        QCOMPARE(ColumnaConTitulo(msf, 0), nros);
        QCOMPARE(msf->TextMatrix(0, msf->Cols() - 1), ultimaCabecera);
        QCOMPARE(msf->TextMatrix(1, 1), fecha);
        QCOMPARE(msf->TextMatrix(1, msf->Cols() - 1), serie);
    }

    void consultarRangosLibres_data()
    {
        QTest::addColumn<int>("filtro");      // -1: none chosen
        QTest::addColumn<bool>("accesible");  // the options chosen through their accessibility action
        QTest::addColumn<QStringList>("nros");
        QTest::addColumn<QStringList>("cantidades");
        const QStringList todos{"000003", "000009", "000007"};
        // Each quantity is the range size from ExistenciasDeConsulta: 100 for range 3, 9 for range
        // 9 and 50 for range 7.
        QTest::newRow("no filter chosen lists every form") << -1 << false << todos << QStringList{"100", "9", "50"};
        QTest::newRow("one form") << 0 << false << QStringList{"000009", "000007"} << QStringList{"9", "50"};
        QTest::newRow("one form, chosen by an assistive tool")
            << 0 << true << QStringList{"000009", "000007"} << QStringList{"9", "50"};
        QTest::newRow("Todos") << 2 << false << todos << QStringList{"100", "9", "50"};
    }

    // The screen is opened at level 1, a plain user.
    void consultarRangosLibres()
    {
        QFETCH(int, filtro);
        QFETCH(bool, accesible);
        QFETCH(QStringList, nros);
        QFETCH(QStringList, cantidades);
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        PantallasDePrueba p(b.sesion(), 1);
        Consultas* w = Abrir(p);
        // Elegir chooses either by click or through accessibility, as the row asks; the filter
        // appears only for the free-stock option.
        QVERIFY(Elegir(Control<QRadioButton>(w, "oSelCon(0)"), accesible));
        QVERIFY(Control<QGroupBox>(w, "FrmFormula")->isVisible());
        if (filtro >= 0)
            QVERIFY(Elegir(Control<QRadioButton>(w, QString("Seleccion(%1)").arg(filtro)), accesible));
        Control<QPushButton>(w, "CMDCONSULTA")->click();

        const auto* msf = Control<Grilla>(w, "msf");
        QCOMPARE(ColumnaConTitulo(msf, 0), QStringList{"Nro"} + nros);
        QCOMPARE(ColumnaConTitulo(msf, 4), QStringList{"Cantidad"} + cantidades);
        QCOMPARE(msf->ColWidth(4), 1800);
        QCOMPARE(Control<QLabel>(w, "LblCntReg(1)")->text(), QString::number(nros.size()));
        // CONSULTAR hides the filter again.
        QVERIFY(!Control<QGroupBox>(w, "FrmFormula")->isVisible());
        QVERIFY(Control<QRadioButton>(w, QString("Seleccion(%1)").arg(filtro >= 0 ? filtro : 2))->isChecked());

        // The picture brings the filter back for another form.
        QTest::mouseClick(Control<QWidget>(w, "Picture1"), Qt::LeftButton);
        QVERIFY(Control<QGroupBox>(w, "FrmFormula")->isVisible());
    }

    // Voice control and switch access choose an option through its Toggle action, with no click:
    // the ticket box answers and the booklet frame goes. Each value is read as itself, under its
    // caption; so is the count of a list.
    void boletoPorAccesibilidad()
    {
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        PantallasDePrueba p(b.sesion(), 1);
        Consultas* w = Abrir(p);
        QVERIFY(ElegirPorAccesibilidad(Control<QRadioButton>(w, "oSelCon(0)")));
        QVERIFY(Control<QGroupBox>(w, "FrmCon")->isVisible());
        QVERIFY(ElegirPorAccesibilidad(Control<QRadioButton>(w, "oSelCon(3)")));
        QVERIFY(Control<QRadioButton>(w, "oSelCon(3)")->isChecked());
        QVERIFY(Control<QLineEdit>(w, "TxtCnsBol")->isEnabled());
        QVERIFY(!Control<QGroupBox>(w, "FrmCon")->isVisible());
        QVERIFY(Control<QGroupBox>(w, "DataLibreco")->isVisible());

        // Typing alone fills nothing; the Return key runs the lookup.
        Escribir(w, "TxtCnsBol", QString::number(kBoletoRendido));
        QTest::keyClick(Control<QLineEdit>(w, "TxtCnsBol"), Qt::Key_Return);
        QCOMPARE(Valores(w), kRunRendido);
        QStringList leidos;
        for (int i = 0; i < 13; ++i) {
            auto* valor = Control<QLabel>(w, QString("DataX(%1)").arg(i));
            leidos << Leido(valor);
            // On failure the message lists the labels that were actually found.
            QVERIFY2(Leyendas(valor).contains(Control<QLabel>(w, QString("descripcion(%1)").arg(i))->text()),
                     qPrintable(Leyendas(valor).join(", ")));
        }
        QCOMPARE(leidos, kRunRendido);

        QVERIFY(ElegirPorAccesibilidad(Control<QRadioButton>(w, "oSelCon(2)")));
        QVERIFY(!Control<QLineEdit>(w, "TxtCnsBol")->isEnabled());
        QVERIFY(Control<QGroupBox>(w, "FrmCon")->isVisible());
        auto* cuenta = Control<QLabel>(w, "LblCntReg(1)");
        // Only booklet 2 is partly settled, so the list for option 2 has one row.
        QCOMPARE(Leido(cuenta), QString("1"));
        QVERIFY(Leyendas(cuenta).contains("Cantidad de registros:"));
    }

    // However an option is chosen, its work runs once for the change and not again for choosing
    // it once more: a list read from a missing table shows its error once.
    void opcionUnaVezPorCambio_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("Space") << "Space";
        QTest::newRow("arrow from the chosen option") << "arrow";
        QTest::newRow("accessibility Toggle") << "Toggle";
        QTest::newRow("accessibility Press") << "Press";
    }

    // The window must be active for focus and key events to reach the option buttons.
    void opcionUnaVezPorCambio()
    {
        QFETCH(QString, como);
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        PantallasDePrueba p(b.sesion(), 1);
        Consultas* w = Abrir(p);
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* libres = Control<QRadioButton>(w, "oSelCon(0)");
        auto* asignados = Control<QRadioButton>(w, "oSelCon(1)");
        libres->click();
        // The table is dropped after the free list is shown. Reading the assigned list then fails,
        // and each failed reading adds one error message, which counts the runs.
        b.Sql("DROP TABLE Librecos");
        const auto elegir = [&] {
            if (como == "mouse") {
                QTest::mouseClick(asignados, Qt::LeftButton);
            } else if (como == "Space") {
                asignados->setFocus();
                // Foco() is the focused widget, so keys go where a user's would.
                QTest::keyClick(Foco(), Qt::Key_Space);
            } else if (como == "arrow") {
                libres->setFocus();
                // Right from the chosen free-stock option moves to and checks the assigned option.
                QTest::keyClick(Foco(), Qt::Key_Right);
            } else {
                QAccessibleActionInterface* a = QAccessible::queryAccessibleInterface(asignados)->actionInterface();
                a->doAction(como == "Toggle" ? QAccessibleActionInterface::toggleAction()
                                             : QAccessibleActionInterface::pressAction());
                // A Press action holds the button down for a moment, so the test waits for the
                // release before checking.
                QTRY_VERIFY(!asignados->isDown());
            }
        };
        elegir();
        QVERIFY(asignados->isChecked());
        // Exactly one message proves the option's work ran only once for the change.
        QCOMPARE(p.m.mostrados.size(), 1);
        QCOMPARE(p.m.mostrados.last().titulo, QString("Error de base de datos"));
        QVERIFY(!Control<QGroupBox>(w, "FrmFormula")->isVisible());
        if (como == "arrow")
            return;  // from the chosen option the arrow goes on to the next
        elegir();
        // Choosing the already checked option again adds no message.
        QCOMPARE(p.m.mostrados.size(), 1);
    }

    // Fifty forms, one with a long detail, scroll inside the filter frame; Tab and the arrows reach
    // each one, and each shows from its mark as it takes the focus.
    void filtroLargoSeRecorreConElTeclado()
    {
        // No booklet ranges are inserted here, only fifty active forms.
        BASE_DE_PRUEBA(b);
        // Forms 101 to 150 get PIDs 1 to 50. PID 7 gets a detail twelve phrases long, so its line
        // is much wider than the rest.
        b.Sql(
            "INSERT INTO formularios (pid, formulario, detalle, activado) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
            "SELECT i, CAST(100 + i AS VARCHAR(10)), CASE WHEN i = 7 THEN ? ELSE 'Ida' END, 1 FROM n",
            {QString("Terminal de Omnibus ").repeated(12).trimmed()});
        PantallasDePrueba p(b.sesion(), 1);
        Consultas* w = Abrir(p);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Space on the initially focused free-stock option shows the filter.
        QTest::keyClick(Foco(), Qt::Key_Space);
        auto* lista = Control<QScrollArea>(w, "ListaSeleccion");
        // A positive maximum proves that the fifty options overflow the scroll area.
        QVERIFY(lista->verticalScrollBar()->maximum() > 0);
        // Tab moves from the option row into the filter list, onto Seleccion(0).
        QTest::keyClick(Foco(), Qt::Key_Tab);

        for (int k = 0; k <= 50; ++k) {
            if (k > 0)
                QTest::keyClick(Foco(), Qt::Key_Down);
            auto* opcion = Control<QRadioButton>(w, QString("Seleccion(%1)").arg(k));
            QCOMPARE(Foco(), opcion);
            // The option's top-left corner, mapped into the viewport, must lie inside it, and its
            // bottom edge must not pass the viewport's height.
            const QPoint donde = opcion->mapTo(lista->viewport(), QPoint());
            QVERIFY2(donde.x() >= 0 && donde.y() >= 0 && donde.y() + opcion->height() <= lista->viewport()->height(),
                     qPrintable(opcion->text()));
        }
        QVERIFY(Control<QRadioButton>(w, "Seleccion(50)")->isChecked());
        Control<QPushButton>(w, "CMDCONSULTA")->click();
        // With no ranges in BOLETOS the query finds 0 rows.
        QCOMPARE(Control<QLabel>(w, "LblCntReg(1)")->text(), QString("0"));
    }

    // Keys only, each sent where the focus is: arrows and Space choose the option, Tab reaches the
    // ticket box, then the number and Enter.
    void boletoPorTeclado()
    {
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        PantallasDePrueba p(b.sesion(), 1);
        Consultas* w = Abrir(p);
        // The screen opens with focus on the free-stock option, so three Right presses reach
        // option 3.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(Foco()->objectName(), QString("oSelCon(0)"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(Foco(), Qt::Key_Right);
        QCOMPARE(Foco()->objectName(), QString("oSelCon(3)"));
        QTest::keyClick(Foco(), Qt::Key_Space);
        QVERIFY(Control<QGroupBox>(w, "DataLibreco")->isVisible());
        QTest::keyClick(Foco(), Qt::Key_Tab);
        QCOMPARE(Foco()->objectName(), QString("TxtCnsBol"));
        QTest::keyClicks(Foco(), QString::number(kBoletoRendido));
        // Before Return all thirteen values are still empty.
        QCOMPARE(Valores(w), QStringList(13));
        QTest::keyClick(Foco(), Qt::Key_Return);
        QCOMPARE(Valores(w), kRunRendido);
        QVERIFY(p.m.mostrados.isEmpty());

        // Any key but Enter leaves the values as they are.
        QTest::keyClicks(Foco(), "9");
        QTest::keyClick(Foco(), Qt::Key_Backspace);
        QTest::keyClick(Foco(), Qt::Key_Escape);
        QCOMPARE(Valores(w), kRunRendido);
    }

    // Whatever is typed, the values are emptied first; only a ticket in a settled run fills them.
    void boletoNoHallado_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("aviso");
        // 3011 is the first ticket after the settled run 3001..3010, so the lookup finds nothing
        // and the notice shows.
        QTest::newRow("a ticket in no settled run") << "3011" << true;
        // Text that is not a plain number empties the values without any notice.
        QTest::newRow("letters") << "30O5" << false;
        QTest::newRow("negative") << "-3005" << false;
        // The notice shows, so the number is not cut to its low 32 bits, which would find 3005.
        QTest::newRow("past 32 bits, whose low bits name a settled ticket")
            << QString::number(kBoletoRendido + k2ALa32) << true;
        QTest::newRow("far past 64 bits") << "123456789012345678901234567890" << true;
    }

    // The values are filled first with the settled ticket, so the emptying can be seen.
    void boletoNoHallado()
    {
        QFETCH(QString, texto);
        QFETCH(bool, aviso);
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        PantallasDePrueba p(b.sesion(), 1);
        Consultas* w = Abrir(p);
        Control<QRadioButton>(w, "oSelCon(3)")->click();
        auto* caja = Control<QLineEdit>(w, "TxtCnsBol");
        Escribir(w, "TxtCnsBol", QString::number(kBoletoRendido));
        QTest::keyClick(caja, Qt::Key_Return);
        QCOMPARE(Valores(w), kRunRendido);

        Escribir(w, "TxtCnsBol", texto);
        QTest::keyClick(caja, Qt::Key_Return);
        // Each case empties all thirteen values before anything else.
        QCOMPARE(Valores(w), QStringList(13));
        QCOMPARE(p.m.textos(), aviso ? QStringList{"Boleto no asignado o vacio"} : QStringList{});
        if (aviso) {
            QCOMPARE(p.m.mostrados.last().icono, Mensajes::Icono::Informacion);
            QCOMPARE(p.m.mostrados.last().titulo, Mensajes::TituloPorDefecto());
        }
    }

    // Text order would put "100" before "50" and "9". The numeric order 9, 50, 100 gives the forms
    // 000009, 000007, 000003.
    void dobleClicEnCabeceraOrdena_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("orden");  // column 0 after the sort
        QTest::newRow("Nro, numbers with leading zeros") << 0 << QStringList{"000003", "000007", "000009"};
        QTest::newRow("Cantidad, as numbers") << 4 << QStringList{"000009", "000007", "000003"};
    }

    // The header row stays first after the sort.
    void dobleClicEnCabeceraOrdena()
    {
        QFETCH(int, col);
        QFETCH(QStringList, orden);
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        PantallasDePrueba p(b.sesion(), 1);
        Consultas* w = Abrir(p);
        // The header must be laid out on screen before the point to double-click can be computed.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Control<QRadioButton>(w, "oSelCon(0)")->click();
        Control<QPushButton>(w, "CMDCONSULTA")->click();
        auto* msf = Control<Grilla>(w, "msf");
        QTest::mouseDClick(msf->horizontalHeader()->viewport(), Qt::LeftButton, {}, CentroDeCabecera(msf, col));
        QCOMPARE(ColumnaConTitulo(msf, 0).mid(1), orden);
        QCOMPARE(msf->TextMatrix(0, 0), QString("Nro"));
    }

    // Row 2, column 2 is the Hasta of range 9, 1001..1009.
    void copiarAlPortapapeles_data()
    {
        QTest::addColumn<int>("fila");  // 0: the header row
        QTest::addColumn<QString>("copiado");
        QTest::newRow("a data cell") << 2 << "1009";
        QTest::newRow("the header row copies nothing") << 0 << "antes";
    }

    // The clipboard is set to "antes" so a copy that does nothing can be told apart.
    void copiarAlPortapapeles()
    {
        QFETCH(int, fila);
        QFETCH(QString, copiado);
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        PantallasDePrueba p(b.sesion(), 1);
        Consultas* w = Abrir(p);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Control<QRadioButton>(w, "oSelCon(0)")->click();
        Control<QPushButton>(w, "CMDCONSULTA")->click();
        auto* msf = Control<Grilla>(w, "msf");
        QGuiApplication::clipboard()->setText("antes");
        auto* mnu = Control<QMenu>(w, "mnu");
        // A left click on the header must not open the menu; a right click on a cell must open it.
        if (fila == 0)
            QTest::mouseClick(msf->horizontalHeader()->viewport(), Qt::LeftButton, {}, CentroDeCabecera(msf, 2));
        else
            QTest::mouseClick(msf->viewport(), Qt::RightButton, {}, Centro(msf, fila, 2));
        QCOMPARE(mnu->isVisible(), fila != 0);
        QCOMPARE(mnu->title(), QString("Menu"));
        // CP is triggered in both cases; after a header click it leaves the clipboard unchanged.
        Control<QAction>(w, "CP")->trigger();
        // The menu is closed so no popup stays open after the test.
        mnu->close();
        QCOMPARE(QGuiApplication::clipboard()->text(), copiado);
    }

    // "Anular rendición" answers only for a run shown, and only from level 2; level 1 sees it disabled.
    void anularSoloDesdeNivel2_data()
    {
        QTest::addColumn<int>("nivel");
        QTest::newRow("nivel 1") << 1;
        QTest::newRow("nivel 2") << 2;
        QTest::newRow("nivel 3") << 3;
    }

    // The button is always visible on the ticket view but enabled only while a run is shown.
    void anularSoloDesdeNivel2()
    {
        QFETCH(int, nivel);
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        PantallasDePrueba p(b.sesion(), static_cast<qint16>(nivel));
        Consultas* w = Abrir(p);
        Control<QRadioButton>(w, "oSelCon(3)")->click();
        auto* anular = Control<QPushButton>(w, "CmdAnularRendicion");
        QVERIFY(anular->isVisible());
        QVERIFY(!anular->isEnabled());
        Escribir(w, "TxtCnsBol", QString::number(kBoletoRendido));
        QTest::keyClick(Control<QLineEdit>(w, "TxtCnsBol"), Qt::Key_Return);
        QCOMPARE(anular->isEnabled(), nivel >= 2);
        // 3011 is in no settled run, so the button goes back to disabled.
        Escribir(w, "TxtCnsBol", "3011");
        QTest::keyClick(Control<QLineEdit>(w, "TxtCnsBol"), Qt::Key_Return);
        QVERIFY(!anular->isEnabled());
    }

    // By keyboard alone: the ticket, Tab to the button, Enter; in the dialog the reason, the
    // approving user and a wrong password are refused with the dialog kept, the right one undoes.
    void anularPorTeclado()
    {
        // Dora, at level 3, approves the undo; the screen runs at level 2 for the user "ana".
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        Sesion& s = b.sesion();
        UsuarioReg dora;
        dora.PID = 1;
        dora.Nusuario = "dora";
        dora.Nombre = "Dora";
        dora.Nivel = 3;
        dora.Contra = "clave-dora";
        usuarios::AgregarUsuario(s, dora);
        s.estado.UsuarioActual = "ana";
        PantallasDePrueba p(s, 2);
        Consultas* w = Abrir(p);
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Three Right presses reach option 3, Space chooses it and Tab enters the ticket box.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(Foco(), Qt::Key_Right);
        QTest::keyClick(Foco(), Qt::Key_Space);
        QTest::keyClick(Foco(), Qt::Key_Tab);
        QTest::keyClicks(Foco(), QString::number(kBoletoRendido));
        QTest::keyClick(Foco(), Qt::Key_Return);
        QCOMPARE(Valores(w), kRunRendido);
        // Tab from the ticket box reaches CmdAnularRendicion only because the button is enabled at
        // level 2.
        QTest::keyClick(Foco(), Qt::Key_Tab);
        QCOMPARE(Foco()->objectName(), QString("CmdAnularRendicion"));
        QTest::keyClick(Foco(), Qt::Key_Return);

        // The dialog is created as a child of the screen.
        auto* d = w->findChild<AnularRendicion*>();
        QVERIFY(d);
        // The test waits until the dialog is active, so the keys that follow reach it.
        QTRY_COMPARE(QApplication::activeWindow(), d);
        QCOMPARE(d->windowTitle(), QString("Anular rendición"));
        QCOMPARE(Leido(Control<QLabel>(d, "Dato(0)")), QString("3001"));
        QCOMPARE(Leyendas(Control<QLabel>(d, "Dato(0)")), QStringList{"Desde (Nro Boleto)"});
        QCOMPARE(Leido(Control<QLabel>(d, "Dato(1)")), QString("3010"));
        // The code letter is read together with its meaning.
        QCOMPARE(Leido(Control<QLabel>(d, "Dato(2)")), QString("V (Vendido)"));
        QCOMPARE(Leido(Control<QLabel>(d, "Dato(3)")), QString("05/12/2026"));
        QCOMPARE(Leido(Control<QLabel>(d, "Dato(4)")), QString("08:30 Retiro - Mar del Plata"));
        QCOMPARE(Foco()->objectName(), QString("TxtMotivo"));
        QCOMPARE(Leyendas(Foco()), QStringList{"Motivo"});
        // Enter without a reason: refused, nothing written, the dialog stays.
        QTest::keyClick(Foco(), Qt::Key_Tab);
        QTest::keyClicks(Foco(), "dora");
        QTest::keyClick(Foco(), Qt::Key_Tab);
        QCOMPARE(Leyendas(Foco()), QStringList{"Contraseña"});
        QTest::keyClicks(Foco(), "clave-dora");
        QTest::keyClick(Foco(), Qt::Key_Return);
        // p.m.ultimo() is the most recent message shown.
        QCOMPARE(p.m.ultimo(), QString("El motivo es obligatorio"));
        // After the refusal, focus returns to the reason box.
        QCOMPARE(Foco()->objectName(), QString("TxtMotivo"));
        QVERIFY(d->isVisible());
        QTest::keyClicks(Foco(), "Era \"A\", no \"V\"");
        // Two Tabs move past the user box, which still holds "dora", to the password box.
        QTest::keyClick(Foco(), Qt::Key_Tab);
        QTest::keyClick(Foco(), Qt::Key_Tab);
        QCOMPARE(Foco()->objectName(), QString("TxtContra"));
        // The refused password was cleared.
        QVERIFY(Control<QLineEdit>(d, "TxtContra")->text().isEmpty());
        QTest::keyClicks(Foco(), "otra-clave");
        QTest::keyClick(Foco(), Qt::Key_Return);
        QCOMPARE(p.m.ultimo(), QString("El usuario que autoriza no existe o la contraseña no es correcta"));
        QCOMPARE(Foco()->objectName(), QString("TxtContra"));
        // A wrong password changes nothing: the one settlement row is still there.
        QCOMPARE(Escalar(s, "SELECT COUNT(*) FROM BoletosUtilizados")->toInt(), 1);
        QTest::keyClicks(Foco(), "clave-dora");
        QTest::keyClick(Foco(), Qt::Key_Tab);
        QCOMPARE(Foco()->objectName(), QString("CmdAnular"));
        QTest::keyClick(Foco(), Qt::Key_Return);

        // The undo deletes the settlement, puts booklet 2's DESDE back from 3011 to 3001 and
        // records the reason, quotes included, as a RENDICION_ANULADA movement.
        QCOMPARE(p.m.ultimo(), QString("La rendición se anuló.-"));
        QTRY_VERIFY(!w->findChild<AnularRendicion*>());
        // The shown run is gone, so the values are empty and the undo button is disabled.
        QCOMPARE(Valores(w), QStringList(13));
        QVERIFY(!Control<QPushButton>(w, "CmdAnularRendicion")->isEnabled());
        QCOMPARE(Escalar(s, "SELECT COUNT(*) FROM BoletosUtilizados")->toInt(), 0);
        QCOMPARE(Escalar(s, "SELECT DESDE FROM Librecos WHERE PID = 2")->toInt(), 3001);
        QCOMPARE(Escalar(s, "SELECT Motivo FROM Movimientos WHERE Operacion = 'RENDICION_ANULADA'")->toString(),
                 QString("Era \"A\", no \"V\""));
    }

    // The sales results take the place of the booklet results without widening the window; a
    // booklet option, or Enter in the ticket box, brings these back.
    void ventasEnLugarDeLosLibrecos()
    {
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        // Level 2 is needed for the sales panel with the calendar MV.
        PantallasDePrueba p(b.sesion(), 2);
        Consultas* w = Abrir(p);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Control<QRadioButton>(w, "oSelCon(3)")->click();
        const int ancho = w->width();
        auto* mv = Control<QCalendarWidget>(w, "MV");
        auto* ventas = Control<QWidget>(w, "ConsultasV");
        auto* boleto = Control<QWidget>(w, "DataLibreco");
        // Emitting clicked stands in for picking the selected date in the calendar.
        emit mv->clicked(mv->selectedDate());
        QVERIFY(ventas->isVisible());
        QVERIFY(!boleto->isVisible());
        // The width may grow only as far as the window's minimum width, never because of the sales
        // results.
        QCOMPARE(w->width(), std::max(ancho, w->minimumWidth()));

        Escribir(w, "TxtCnsBol", QString::number(kBoletoRendido));
        QTest::keyClick(Control<QLineEdit>(w, "TxtCnsBol"), Qt::Key_Return);
        QVERIFY(!ventas->isVisible());
        QVERIFY(boleto->isVisible());
        QCOMPARE(Valores(w), kRunRendido);

        // The sales results are brought back before a booklet option replaces them.
        emit mv->clicked(mv->selectedDate());
        Control<QRadioButton>(w, "oSelCon(1)")->click();
        QVERIFY(!ventas->isVisible());
        QVERIFY(Control<QWidget>(w, "FrmCon")->isVisible());
        QCOMPARE(w->width(), std::max(ancho, w->minimumWidth()));
    }

    // The list is read again, laid out and shown in the print preview, whose "Exportar excel" hands
    // the workbook over; the list frame is back afterwards.
    // A list longer than a first reading shows its first rows at once and counts the rest as they
    // come in; the print waits for the whole of it.
    void listaLargaSeCompletaAlImprimir()
    {
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        // PIDs 101 to 3100 add 3000 ranges of form 555, each ten tickets long, starting at 100000
        // + 10 * i. With the three free ranges already present the list has 3003 rows.
        const int mas = 3000;
        b.Sql(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) "
            "SELECT 100 + i, 100000 + 10 * i, 100009 + 10 * i, '555', 0, ?, 0 FROM n",
            {mas, QDate(2026, 1, 10)});
        PantallasDePrueba p(b.sesion(), 1);
        // The stub reports success without opening anything.
        p.v.contexto().abrirArchivo = [](const QString&) { return true; };
        Consultas* w = Abrir(p);
        Control<QRadioButton>(w, "oSelCon(0)")->click();
        Control<QPushButton>(w, "CMDCONSULTA")->click();
        auto* msf = Control<Grilla>(w, "msf");
        auto* cuenta = Control<QLabel>(w, "LblCntReg(1)");
        // Right after CONSULTAR the model is still reading and shows only part of the list.
        QVERIFY(msf->modelo()->leyendo());
        QVERIFY(msf->Rows() - 1 < mas + 3);
        // The count follows the rows read so far, not the final total.
        QCOMPARE(cuenta->text(), QString::number(msf->Rows() - 1));
        QCOMPARE(msf->TextMatrix(1, 0), QString("000003"));
        // QTRY_COMPARE waits until the reading reaches all 3003 rows.
        QTRY_COMPARE(cuenta->text(), QString::number(mas + 3));
        // Row 3003 is the last inserted range, i = 3000, whose Desde is 100000 + 30000 = 130000.
        QCOMPARE(msf->TextMatrix(mas + 3, 1), QString::number(100000 + 10 * mas));

        // Print finishes the reading before it shows the preview.
        Control<QPushButton>(w, "CmdImprimir")->click();
        QVERIFY(w->findChild<VistaPrevia*>());
        QVERIFY(!msf->modelo()->leyendo());
        QCOMPARE(msf->Rows() - 1, mas + 3);
        QCOMPARE(cuenta->text(), QString::number(mas + 3));
    }

    void vistaDeImpresion_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("archivo");
        QTest::newRow("free stock") << 0 << "Librecos sin asignar.xlsx";
        QTest::newRow("assigned and unused") << 1 << "Librecos asignados sin usar.xlsx";
    }

    // The stub records the path that export asks to open.
    void vistaDeImpresion()
    {
        QFETCH(int, opcion);
        QFETCH(QString, archivo);
        BASE_DE_PRUEBA(b);
        ExistenciasDeConsulta(b);
        PantallasDePrueba p(b.sesion(), 1);
        QString abierta;
        p.v.contexto().abrirArchivo = [&](const QString& ruta) {
            abierta = ruta;
            return true;
        };
        Consultas* w = Abrir(p);
        Control<QRadioButton>(w, QString("oSelCon(%1)").arg(opcion))->click();
        // Range 9 is deleted after the list was read. Its absence after printing proves that
        // printing reads the list again.
        b.Sql("DELETE FROM BOLETOS WHERE PID = 9");
        Control<QPushButton>(w, "CmdImprimir")->click();

        auto* vista = w->findChild<VistaPrevia*>();
        QVERIFY(vista && vista->isVisible());
        QCOMPARE(vista->windowTitle(), QString("Vista previa de impresión"));
        // The preview alone opens no file.
        QVERIFY(abierta.isEmpty());
        Control<QPushButton>(vista, "cmdExportarExcel")->click();
        QVERIFY(abierta.endsWith("/" + archivo));
        QFile f(abierta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An .xlsx workbook is a zip archive, and such archives begin with "PK".
        QCOMPARE(f.read(2), QByteArray("PK"));
        // The message shows the path with the platform's native separators.
        QCOMPARE(p.m.textos(), QStringList{"Planilla guardada en " + QDir::toNativeSeparators(abierta)});
        QVERIFY(Control<QGroupBox>(w, "FrmCon")->isVisible());
        QVERIFY(!Control<QProgressBar>(w, "PB1")->isVisible());
        const auto* msf = Control<Grilla>(w, "msf");
        QVERIFY(!ColumnaConTitulo(msf, 0).contains("000009"));
        if (opcion == 0)
            QCOMPARE(ColumnaConTitulo(msf, 0), (QStringList{"Nro", "000003", "000007"}));
    }
};

PRUEBA_MAIN(TstConsultas)
#include "tst_consultas.moc"
