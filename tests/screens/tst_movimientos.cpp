/*
 * Drives the ledger screen FrmMovimientos through its filter fields and checks what lands in its
 * grid, its count label, its messages and its exported sheet. TresDias writes three ledger rows
 * through real stock and user operations and then moves each row to a fixed day. Consultar fills
 * the date, user and operation filters and clicks the query button. Listados turns each grid row
 * into a short "user operation first-ticket" string, so that whole result sets compare as string
 * lists. Each test builds its own database, and refusals are read from the recorded messages in
 * p.m rather than from dialogs.
 */
#include "BaseDePrueba.h"
#include "LectorXlsx.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "accountability/Movimientos.h"
#include "controls/Grilla.h"
#include "data/Formularios.h"
#include "data/Stock.h"
#include "data/Usuarios.h"
#include "startup/Consulta.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The name carries markup and a %1 placeholder, so the detail test can show that neither is
// interpreted on its way from the user record to the grid.
const QString kNombre = QString::fromUtf8("José <b>%1 Ñúñez</b>");

// Three days of the ledger: "ana" receives tickets on 01/03/2026, "beto" on 02/03/2026 and "ana"
// adds a user, named as typed, on 03/03/2026. The days are moved back on the rows the real
// operations wrote, as the server clock would have stamped them.
void TresDias(BaseDePrueba& b)
{
    Sesion& s = b.sesion();
    b.LibroEditable();
    const auto Dia = [&](const char* momento) {
        // This targets the row with the highest PID, so Dia must run right after each operation
        // and before the next one writes another ledger row.
        b.Sql("UPDATE Movimientos SET Momento = ? WHERE PID = (SELECT MAX(PID) FROM Movimientos)", {momento});
    };
    // The current user is set before each operation because the ledger row records whoever is
    // current when it is written.
    s.estado.UsuarioActual = "ana";
    QVERIFY(stock::GuardarRango(s, 12000001, 12000050, "12"));
    Dia("2026-03-01 09:00:00");
    s.estado.UsuarioActual = "beto";
    QVERIFY(stock::GuardarRango(s, 12000051, 12000100, "12"));
    Dia("2026-03-02 10:30:00");
    s.estado.UsuarioActual = "ana";
    usuarios::AgregarUsuario(s, {2, kNombre, "jose", 5, "clave", false, {}});
    // The last second of the day checks that a range ending on 03/03/2026 includes the whole day
    // and does not stop at midnight.
    Dia("2026-03-03 23:59:59");
}

// User, operation and first ticket of each row listed.
QStringList Listados(const Grilla* g)
{
    // Row 0 of the grid is the header, so listing starts at row 1.
    QStringList l;
    for (int f = 1; f < g->Rows(); ++f)
        l << QStringList{g->TextMatrix(f, 1), g->TextMatrix(f, 3), g->TextMatrix(f, 5)}.join(' ').trimmed();
    return l;
}

void Consultar(FrmMovimientos* w, const QString& desde, const QString& hasta, const QString& usuario = {},
               const QString& operacion = "Todas")
{
    Control<QLineEdit>(w, "txtDesde")->setText(desde);
    Control<QLineEdit>(w, "txtHasta")->setText(hasta);
    Control<QLineEdit>(w, "txtUsuario")->setText(usuario);
    auto* cbo = Control<QComboBox>(w, "cboOperacion");
    // For a name not in the list, findText returns -1. The check stops a misspelt data row from
    // querying with no operation selected, though QVERIFY returns only from this helper.
    cbo->setCurrentIndex(cbo->findText(operacion));
    QVERIFY(cbo->currentIndex() >= 0);
    Control<QPushButton>(w, "cmdConsultar")->click();
}

}  // namespace

// The ledger view: its filters, the refusals of what cannot be asked, and the export.
class TstMovimientos : public QObject {
    Q_OBJECT

private slots:
    void abreConHoy()
    {
        BASE_DE_PRUEBA(b);
        PantallasDePrueba p(b.sesion(), 2);
        auto* w = p.v.Mostrar<FrmMovimientos>();
        QCOMPARE(w->windowTitle(), QString("Movimientos de boletos"));
        // The default range is the server's date, not the local clock's.
        const QString hoy = b.sesion().FechaServidor().toString("dd/MM/yyyy");
        QCOMPARE(Control<QLineEdit>(w, "txtDesde")->text(), hoy);
        QCOMPARE(Control<QLineEdit>(w, "txtHasta")->text(), hoy);
        // Export starts disabled because no query has been made yet.
        QVERIFY(!Control<QPushButton>(w, "cmdExportar")->isEnabled());
    }

    void filtros_data()
    {
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QStringList>("filas");
        const QString alta = "ana Alta de usuario";
        QTest::newRow("los tres dias") << "01/03/2026"
                                       << "03/03/2026"
                                       << ""
                                       << "Todas"
                                       << QStringList{"ana Carga de stock 12000001", "beto Carga de stock 12000051",
                                                      alta};
        QTest::newRow("un dia") << "02/03/2026"
                                << "02/03/2026"
                                << ""
                                << "Todas" << QStringList{"beto Carga de stock 12000051"};
        // Only the row stamped 23:59:59 falls on 03/03/2026, so it is found only if the end date
        // covers the full day.
        QTest::newRow("el ultimo segundo del dia") << "03/03/2026"
                                                   << "03/03/2026"
                                                   << ""
                                                   << "Todas" << QStringList{alta};
        // Dates typed without slashes are read as ddMMyyyy: "02032026" is 02/03/2026, so the range
        // covers the second and third days.
        QTest::newRow("fecha corta") << "02032026"
                                     << "03032026"
                                     << ""
                                     << "Todas" << QStringList{"beto Carga de stock 12000051", alta};
        // The user filter ignores case, so "ANA" matches the rows written as "ana".
        QTest::newRow("usuario sin mayusculas") << "01/03/2026"
                                                << "03/03/2026"
                                                << "ANA"
                                                << "Todas" << QStringList{"ana Carga de stock 12000001", alta};
        // Both dates are empty, which leaves the range open on both ends, so only the operation
        // filter applies.
        QTest::newRow("operacion") << ""
                                   << ""
                                   << ""
                                   << "Carga de stock"
                                   << QStringList{"ana Carga de stock 12000001", "beto Carga de stock 12000051"};
        // With only an end date, every row up to that day qualifies.
        QTest::newRow("desde abierto") << ""
                                       << "01/03/2026"
                                       << ""
                                       << "Todas" << QStringList{"ana Carga de stock 12000001"};
        // Filters combine: beto never added a user, so the list is empty and the label reads "0
        // movimientos.".
        QTest::newRow("usuario y operacion") << ""
                                             << ""
                                             << "beto"
                                             << "Alta de usuario" << QStringList{};
    }

    void filtros()
    {
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QString, usuario);
        QFETCH(QString, operacion);
        QFETCH(QStringList, filas);
        BASE_DE_PRUEBA(b);
        TresDias(b);
        PantallasDePrueba p(b.sesion(), 2);
        auto* w = p.v.Mostrar<FrmMovimientos>();
        Consultar(w, desde, hasta, usuario, operacion);
        // A valid request shows no message; ultimo() prints the last one if any was shown.
        QVERIFY2(p.m.mostrados.isEmpty(), qPrintable(p.m.ultimo()));
        QCOMPARE(Listados(Control<Grilla>(w, "msf")), filas);
        // Exactly one row takes the singular form: 1 gives "1 movimiento.", while 0 or 2 gives "0
        // movimientos." or "2 movimientos.".
        QCOMPARE(Control<QLabel>(w, "lblCantidad")->text(),
                 filas.size() == 1 ? QString("1 movimiento.") : QString("%1 movimientos.").arg(filas.size()));
    }

    // What a user typed comes back as typed, markup and percent signs included.
    void detalleComoSeEscribio()
    {
        BASE_DE_PRUEBA(b);
        TresDias(b);
        PantallasDePrueba p(b.sesion(), 2);
        auto* w = p.v.Mostrar<FrmMovimientos>();
        Consultar(w, "03/03/2026", "03/03/2026");
        const auto* msf = Control<Grilla>(w, "msf");
        // Column 0 keeps the full timestamp, seconds included, in day-first form.
        QCOMPARE(msf->TextMatrix(1, 0), QString("03/03/2026 23:59:59"));
        // Column 10 holds the detail, which must contain the typed name unchanged.
        QVERIFY2(msf->TextMatrix(1, 10).contains(kNombre), qPrintable(msf->TextMatrix(1, 10)));
    }

    void pedidoRechazado_data()
    {
        QTest::addColumn<QString>("desde");
        QTest::addColumn<QString>("hasta");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("al reves") << "03/03/2026"
                                  << "01/03/2026"
                                  << "La fecha inicial es posterior a la final.";
        // A day that does not exist is refused with the text quoted back as typed, not silently
        // rolled into March.
        QTest::newRow("dia inexistente") << "31/02/2026"
                                         << "03/03/2026"
                                         << "La fecha inicial \"31/02/2026\" no es válida: escríbala como dd/mm/aaaa.";
        QTest::newRow("letras") << "01/03/2026"
                                << "ayer"
                                << "La fecha final \"ayer\" no es válida: escríbala como dd/mm/aaaa.";
    }

    void pedidoRechazado()
    {
        QFETCH(QString, desde);
        QFETCH(QString, hasta);
        QFETCH(QString, mensaje);
        BASE_DE_PRUEBA(b);
        TresDias(b);
        PantallasDePrueba p(b.sesion(), 2);
        auto* w = p.v.Mostrar<FrmMovimientos>();
        // A valid query first puts rows in the grid, so the test can show that a refused request
        // leaves them in place.
        Consultar(w, "02/03/2026", "02/03/2026");
        // The ledger is counted before the refused request, so any row that request might write
        // would show up.
        const int movimientos = Escalar(b.sesion(), "SELECT COUNT(*) FROM Movimientos")->toInt();
        Consultar(w, desde, hasta);
        // Exactly one message is shown, with the expected wording.
        QCOMPARE(p.m.textos(), QStringList{mensaje});
        // The list asked for before stays, and nothing was written.
        QCOMPARE(Listados(Control<Grilla>(w, "msf")), QStringList{"beto Carga de stock 12000051"});
        QCOMPARE(Escalar(b.sesion(), "SELECT COUNT(*) FROM Movimientos")->toInt(), movimientos);
    }

    void exportar()
    {
        BASE_DE_PRUEBA(b);
        TresDias(b);
        PantallasDePrueba p(b.sesion(), 2);
        QString abierta;
        // Returning false tells the screen that no program opened the file, so it reports where
        // the sheet was saved instead.
        p.v.contexto().abrirArchivo = [&](const QString& ruta) {
            abierta = ruta;
            return false;
        };
        auto* w = p.v.Mostrar<FrmMovimientos>();
        Consultar(w, "01/03/2026", "03/03/2026", "ana");
        Control<QPushButton>(w, "cmdExportar")->click();

        QCOMPARE(QFileInfo(abierta).fileName(), QString("Movimientos de boletos.xlsx"));
        QCOMPARE(p.m.textos(), QStringList{"No hay un programa de planillas para abrirla. Planilla guardada en "
                                           + QDir::toNativeSeparators(abierta)});
        // The shared-strings part of the workbook holds the sheet's texts, so a plain search there
        // finds titles, filter lines and cell values.
        const QString cadenas = QString::fromUtf8(ParteDeXlsx(abierta, "xl/sharedStrings.xml"));
        const QStringList textos{"MOVIMIENTOS DE BOLETOS",
                                 "Movimientos desde el 01/03/2026, hasta el 03/03/2026, usuario ana", "Carga de stock",
                                 "Alta de usuario", "Fecha y hora"};
        for (const QString& t : textos)
            QVERIFY2(cadenas.contains(t), qPrintable(t));
        // The user filter carries into the export, so no row of beto appears.
        QVERIFY(!cadenas.contains("beto"));
        // The print preview beside it prints the same rows.
        const QString impreso = TextoDeLaVista(p, w, "cmdVista");
        for (const QString& t : textos)
            QVERIFY2(impreso.contains(t), qPrintable(t + " not in: " + impreso));
        QVERIFY(!impreso.contains("beto"));
        // The folder holding the exported file is removed so that test runs leave nothing behind.
        QDir(QFileInfo(abierta).path()).removeRecursively();
    }
};

PRUEBA_MAIN(TstMovimientos)
#include "tst_movimientos.moc"
