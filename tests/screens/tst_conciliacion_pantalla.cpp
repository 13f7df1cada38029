/*
 * Exercises the ticket reconciliation screen on form 12 after Historia has run real stock,
 * assignment and settlement operations, so its figures come from the tables those operations
 * write. Each test opens the screen, fills the form or ticket box and presses a button or key,
 * then reads the grids through Fila and Columna, the result label and the recorded messages. Some
 * tests alter tables with direct SQL first, to check that a missing range or a changed sales total
 * is reported. The history tab is checked for its rows, for bad input and for keyboard access, and
 * the export cases capture the saved file's path instead of opening it and read the sheet's
 * strings back.
 */
#include "BaseDePrueba.h"
#include "LectorXlsx.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "accountability/Conciliacion.h"
#include "controls/Grilla.h"
#include "data/Librecos.h"
#include "data/Rendicion.h"
#include "data/Stock.h"
#include "startup/Consulta.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Full ticket number of form 12.
constexpr qint32 N(qint32 serie)
{
    // N(51) is 12000051: the form times a million plus the six-digit serial.
    return 12000000 + serie;
}

// Form 12 as the offices leave it: 100 tickets received as two booklets by "ana"; "beto"
// assigns 1-50 to service 17 and settles 1-10 as sold.
void Historia(Sesion& s)
{
    s.estado.UsuarioActual = "ana";
    // The 100 tickets are cut into two booklets of 50, each saved as its own stock row.
    for (const stock::Rango& r : stock::CortarEnLibrecos(12, 1, 100).rangos)
        QVERIFY(stock::GuardarRango(s, r.desde, r.hasta, "12"));
    s.estado.UsuarioActual = "beto";
    librecos::DatosAsignacion d;
    d.fecha = QDate(2026, 3, 5);
    d.hora = "08:30";
    d.origen = "Norte";
    d.destino = "Sur";
    d.servicio = 17;
    d.formula = 12;
    d.nrSerie = 9000001;
    // The first free range is 1-50; its PID names the stock row the assignment takes from.
    const LibrecoReg primero = librecos::ListarRangosLibresFormula(s, "12").Reg.value(0);
    QCOMPARE(primero.Desde.toInt(), N(1));
    // A false result counts as success here.
    QVERIFY(!librecos::AsignarLibrecos(s, d, {{primero.PID, N(1), N(50)}}));
    RendicionReg r;
    // Fills the LibrecoReg part of the settlement record from the booklet holding ticket 12000001,
    // leaving the settlement fields to be set below.
    static_cast<LibrecoReg&>(r) = rendicion::BuscarLibreco(s, N(1), 0);
    r.FechaAux = "16/03/2026";
    r.Codigo = "V";
    r.NroBoleto = N(1);
    // Ten tickets from 12000001 sold leaves 11-50 in the booklet, giving the expected 100
    // received, 50 free, 40 in booklets and 10 sold.
    r.Cantidad = 10;
    QCOMPARE(rendicion::GuardarRendicion(s, r), rendicion::Rendicion::Guardada);
}

QStringList Fila(const Grilla* g, int f)
{
    QStringList celdas;
    // Text of every column of row f; the header when f is 0.
    for (int c = 0; c < g->Cols(); ++c)
        celdas << g->TextMatrix(f, c);
    return celdas;
}

int Movimientos(Sesion& s)
{
    // Used to show that refused input writes no movement.
    return Escalar(s, "SELECT COUNT(*) FROM Movimientos")->toInt();
}

void Conciliar(FrmConciliacion* w, const QString& formula)
{
    Control<QLineEdit>(w, "txtFormula")->setText(formula);
    Control<QPushButton>(w, "cmdConciliar")->click();
}

}  // namespace

// The reconciliation per form and the history of one ticket, on a form moved through the real
// data operations.
class TstConciliacionPantalla : public QObject {
    Q_OBJECT

private slots:
    void cuadra_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::newRow("todos los formularios") << "";
        // Spaces around the form must be ignored; an empty box reconciles all forms, here only
        // form 12.
        QTest::newRow("solo el 12") << " 12 ";
    }

    void cuadra()
    {
        QFETCH(QString, formula);
        BASE_DE_PRUEBA(b);
        Historia(b.sesion());
        PantallasDePrueba p(b.sesion(), 2);
        auto* w = p.v.Mostrar<FrmConciliacion>();
        QCOMPARE(w->windowTitle(), QString("Conciliación de boletos"));
        Conciliar(w, formula);

        const auto* msf = Control<Grilla>(w, "msf");
        QCOMPARE(Fila(msf, 0), (QStringList{"Formulario", "Recibidos", "Retirados", "Libres", "En librecos", "Vendidos",
                                            "Anulados", "Diferencia", "Estado"}));
        QCOMPARE(msf->Rows(), 2);
        // 100 received minus 0 withdrawn equals 50 free plus 40 in booklets plus 10 sold, so the
        // difference is 0.
        QCOMPARE(Fila(msf, 1), (QStringList{"12", "100", "0", "50", "40", "10", "0", "0", "Cuadra"}));
        QVERIFY(Control<QLabel>(w, "lblResultado")->text().startsWith("Cuadra: recibidos - retirados = "));
        // Only the header: with nothing missing or duplicated, no ranges are listed.
        QCOMPARE(Control<Grilla>(w, "msfTramos")->Rows(), 1);
        QVERIFY(p.m.mostrados.isEmpty());
    }

    // A free range deleted by a statement run behind the program's back: the balance is short
    // by it, the range is listed as missing, and the range leads to its first ticket's history.
    void faltanteAEspaldasDelPrograma()
    {
        BASE_DE_PRUEBA(b);
        Historia(b.sesion());
        // Removes the free booklet 51-100 directly, with no movement recorded for it.
        b.Sql("DELETE FROM BOLETOS WHERE Desde = 12000051");
        PantallasDePrueba p(b.sesion(), 2);
        auto* w = p.v.Mostrar<FrmConciliacion>();
        Conciliar(w, "");

        // Free drops to 0 and the 50 removed tickets show up as the difference.
        QCOMPARE(Fila(Control<Grilla>(w, "msf"), 1),
                 (QStringList{"12", "100", "0", "0", "40", "10", "0", "50", "No cuadra"}));
        QCOMPARE(Control<QLabel>(w, "lblResultado")->text(),
                 QString("No cuadra: 50 boletos faltantes y 0 duplicados, listados abajo."));
        auto* tramos = Control<Grilla>(w, "msfTramos");
        QCOMPARE(tramos->Rows(), 2);
        QCOMPARE(Fila(tramos, 1), (QStringList{"Faltante", "12", "12000051", "12000100", "50"}));

        tramos->setFocus();
        tramos->setCurrentIndex(tramos->model()->index(0, 0));  // the first range listed
        // Enter on a listed range opens the history tab for its first ticket, whose only movement
        // is the stock load.
        QTest::keyClick(tramos, Qt::Key_Return);
        QCOMPARE(Control<QTabWidget>(w, "Pestanas")->currentIndex(), 1);
        QCOMPARE(Control<QLineEdit>(w, "txtBoleto")->text(), QString("12000051"));
        QCOMPARE(Columna(Control<Grilla>(w, "msfHistoria"), 3), QStringList{"Carga de stock"});
    }

    // A kept sales total changed behind the program's back: the tickets balance, the result says
    // which total is not what its runs sum to, in red.
    void totalDeVentasAEspaldasDelPrograma()
    {
        BASE_DE_PRUEBA(b);
        Historia(b.sesion());
        // Adds one to each stored V sales total, so the kept totals no longer equal what was
        // settled while the tickets themselves still balance.
        b.Sql("UPDATE VentasDiarias SET Cantidad = Cantidad + 1 WHERE Codigo = 'V'");
        PantallasDePrueba p(b.sesion(), 2);
        auto* w = p.v.Mostrar<FrmConciliacion>();
        Conciliar(w, "");

        auto* resultado = Control<QLabel>(w, "lblResultado");
        QVERIFY2(resultado->text().startsWith("No cuadra: 0 boletos faltantes y 0 duplicados, listados abajo. Un "
                                              "total de ventas no es lo rendido: Ventas del "),
                 qPrintable(resultado->text()));
        QVERIFY2(resultado->text().contains(", formulario 12, código V: guardadas "), qPrintable(resultado->text()));
        QCOMPARE(resultado->palette().color(QPalette::WindowText), QColor(Qt::red));
        // Its wrapped lines have room: a tab page would give it one line's height.
        QVERIFY(resultado->minimumHeight() >= resultado->heightForWidth(resultado->width()));
    }

    void formularioMalEscrito_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("letras") << "12a"
                                << "El formulario debe ser un número: \"12a\".";
        QTest::newRow("desconocido") << "99"
                                     << "Formulario desconocido: 99";
        // Both out-of-range inputs share one message, even the one too long for 32 bits.
        QTest::newRow("pasa de 32767") << "40000"
                                       << "El formulario debe ser un número de 0 a 32767";
        QTest::newRow("pasa de 32 bits") << "99999999999"
                                         << "El formulario debe ser un número de 0 a 32767";
    }

    void formularioMalEscrito()
    {
        QFETCH(QString, formula);
        QFETCH(QString, mensaje);
        BASE_DE_PRUEBA(b);
        Historia(b.sesion());
        PantallasDePrueba p(b.sesion(), 2);
        auto* w = p.v.Mostrar<FrmConciliacion>();
        // A valid reconciliation first, so the test can see that the bad input leaves its results
        // on screen.
        Conciliar(w, "12");
        // Counted after the valid run, so only what the bad input might write is compared.
        const int antes = Movimientos(b.sesion());
        Conciliar(w, formula);
        QCOMPARE(p.m.textos(), QStringList{mensaje});
        // What was shown before stays, and nothing was written.
        QCOMPARE(Fila(Control<Grilla>(w, "msf"), 1).first(), QString("12"));
        QCOMPARE(Control<QLineEdit>(w, "txtFormula")->text(), formula);
        QCOMPARE(Movimientos(b.sesion()), antes);
    }

    // Only keys, each sent where the focus is: to the history part, the number, Enter.
    void historiaPorTeclado()
    {
        BASE_DE_PRUEBA(b);
        Historia(b.sesion());
        PantallasDePrueba p(b.sesion(), 2);
        auto* w = p.v.Mostrar<FrmConciliacion>();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(Foco(), Control<QLineEdit>(w, "txtFormula"));
        // Ctrl+Tab moves from the form box to the ticket box of the history part.
        QTest::keyClick(Foco(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(Foco(), Control<QLineEdit>(w, "txtBoleto"));
        // 12000005 lies in the loaded booklet 1-50, the assigned 1-50 and the sold 1-10, so all
        // three movements include it.
        QTest::keyClicks(Foco(), "12000005");
        QTest::keyClick(Foco(), Qt::Key_Return);

        const auto* h = Control<Grilla>(w, "msfHistoria");
        QCOMPARE(Columna(h, 3), (QStringList{"Carga de stock", "Asignación de libreco", "Rendición: vendidos"}));
        QCOMPARE(Columna(h, 1), (QStringList{"ana", "beto", "beto"}));
        // Columns 5 and 6 give each movement's range; columns 7 and 8 are blank for the stock
        // load, which has no serial or service.
        QCOMPARE(Columna(h, 5), (QStringList{"12000001", "12000001", "12000001"}));
        QCOMPARE(Columna(h, 6), (QStringList{"12000050", "12000050", "12000010"}));
        QCOMPARE(Columna(h, 7), (QStringList{"", "9000001", "9000001"}));
        QCOMPARE(Columna(h, 8), (QStringList{"", "17", "17"}));
        // The assignment row carries the date given to it in Historia.
        QCOMPARE(h->TextMatrix(2, 9), QString("05/03/2026"));
        QCOMPARE(Control<QLabel>(w, "lblHistoria")->text(), QString("Boleto 12000005: 3 movimientos."));
        QVERIFY(p.m.mostrados.isEmpty());
    }

    void boletoMalEscrito_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::newRow("letras") << "12000a05";
        // One above the largest signed 32-bit value.
        QTest::newRow("pasa de 32 bits") << "2147483648";
        QTest::newRow("con signo") << "-12000005";
        QTest::newRow("vacio") << "";
    }

    void boletoMalEscrito()
    {
        QFETCH(QString, numero);
        BASE_DE_PRUEBA(b);
        Historia(b.sesion());
        PantallasDePrueba p(b.sesion(), 2);
        auto* w = p.v.Mostrar<FrmConciliacion>();
        auto* txtBoleto = Control<QLineEdit>(w, "txtBoleto");
        // A valid history first: 12000060 lies only in the free booklet 51-100, so one movement
        // plus the header.
        txtBoleto->setText("12000060");
        Control<QPushButton>(w, "cmdHistoria")->click();
        QCOMPARE(Control<Grilla>(w, "msfHistoria")->Rows(), 2);

        txtBoleto->setText(numero);
        Control<QPushButton>(w, "cmdHistoria")->click();
        // The message quotes the text as typed, including an empty one.
        QCOMPARE(p.m.textos(), QStringList{"El número de boleto debe tener solo cifras y no pasar de 2147483647. "
                                           "Se escribió: \""
                                           + numero + "\"."});
        // The earlier history stays on screen after the refusal.
        QCOMPARE(Control<Grilla>(w, "msfHistoria")->Rows(), 2);
        QCOMPARE(Control<QLabel>(w, "lblHistoria")->text(), QString("Boleto 12000060: 1 movimiento."));
    }

    void exportar_data()
    {
        // Each row names the button that builds the result, its export button, its preview button,
        // the expected file name and texts that must appear in both the sheet and the preview.
        QTest::addColumn<QByteArray>("pedir");
        QTest::addColumn<QByteArray>("exportar");
        QTest::addColumn<QByteArray>("vista");
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QStringList>("textos");
        QTest::newRow("conciliacion") << QByteArray("cmdConciliar") << QByteArray("cmdExportar")
                                      << QByteArray("cmdVistaConciliacion") << "Conciliacion de boletos.xlsx"
                                      << QStringList{"CONCILIACIÓN DE BOLETOS", "En librecos", "FALTANTES", "Ninguno"};
        QTest::newRow("historia") << QByteArray("cmdHistoria") << QByteArray("cmdExportarHistoria")
                                  << QByteArray("cmdVistaHistoria") << "Historia del boleto 12000005.xlsx"
                                  << QStringList{"HISTORIA DEL BOLETO 12000005", "Rendición: vendidos", "beto"};
    }

    void exportar()
    {
        QFETCH(QByteArray, pedir);
        QFETCH(QByteArray, exportar);
        QFETCH(QByteArray, vista);
        QFETCH(QString, archivo);
        QFETCH(QStringList, textos);
        BASE_DE_PRUEBA(b);
        Historia(b.sesion());
        PantallasDePrueba p(b.sesion(), 2);
        QString abierta;
        // Opening the saved file is replaced by capturing its path, so the test reads the workbook
        // itself; returning true reports the open as done.
        p.v.contexto().abrirArchivo = [&](const QString& ruta) {
            abierta = ruta;
            return true;
        };
        auto* w = p.v.Mostrar<FrmConciliacion>();
        auto* boton = Control<QPushButton>(w, exportar.constData());
        // Export and preview stay disabled until a result exists.
        QVERIFY(!boton->isEnabled());
        QVERIFY(!Control<QPushButton>(w, vista.constData())->isEnabled());
        // Only the history row needs the ticket number; both rows set it.
        Control<QLineEdit>(w, "txtBoleto")->setText("12000005");
        Control<QPushButton>(w, pedir.constData())->click();
        QVERIFY(boton->isEnabled());
        boton->click();

        QCOMPARE(QFileInfo(abierta).fileName(), archivo);
        QCOMPARE(p.m.textos(), QStringList{"Planilla guardada en " + QDir::toNativeSeparators(abierta)});
        // An xlsx file is a zip archive whose cell text sits in the shared strings part, so
        // searching that part finds each expected text whatever cell holds it.
        const QString cadenas = QString::fromUtf8(ParteDeXlsx(abierta, "xl/sharedStrings.xml"));
        for (const QString& t : textos)
            QVERIFY2(cadenas.contains(t), qPrintable(t));
        // Removes the export's whole directory once it has been read.
        QDir(QFileInfo(abierta).path()).removeRecursively();

        // The print preview beside it prints the same sheet.
        const QString impreso = TextoDeLaVista(p, w, vista.constData());
        for (const QString& t : textos)
            QVERIFY2(impreso.contains(t), qPrintable(t + " not in: " + impreso));
    }
};

PRUEBA_MAIN(TstConciliacionPantalla)
#include "tst_conciliacion_pantalla.moc"
