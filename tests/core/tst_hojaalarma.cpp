/*
 * Checks the sheet hoja_alarma::Armar builds from a booklet list and a final date, both in memory
 * and once saved as xlsx. Booklet keys, ranges and dates are written as numbers and date serials
 * rather than text, in the order the list holds them. Textos reads the C:F block a reader sees,
 * and the saved file is searched part by part through ParteDeXlsx.
 */
#include "LectorXlsx.h"
#include "Prueba.h"
#include "report/EscritorXlsx.h"
#include "report/HojaAlarma.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 05/03/2026 as a spreadsheet keeps it: days since 30/12/1899.
constexpr double kCincoDeMarzo = 46086;

// Builds one booklet record from its key, first and last numbers, and its date as dd/MM/yyyy text.
LibrecoReg Libreco(qint32 pid, const QString& desde, const QString& hasta, const QString& fecha)
{
    LibrecoReg r;
    r.PID = pid;
    r.Desde = desde;
    r.Hasta = hasta;
    r.FechaAux = fecha;
    return r;
}

// Three booklets kept out of key and date order, so the sheet is seen to keep the list's order;
// Cantidad matches the number of records.
ListaLibrecos TresLibrecos()
{
    ListaLibrecos l;
    l.Reg = {Libreco(12, "12000101", "12000150", "05/03/2026"), Libreco(3, "12000161", "12000200", "01/02/2026"),
             Libreco(40, "13000001", "13000050", "28/02/2026")};
    l.Cantidad = 3;
    return l;
}

// What a reader sees in C3:F(ultima+1), row by row.
QList<QStringList> Textos(const Hoja& h, int ultima)
{
    QList<QStringList> filas;
    // Row indexes from 2 up to ultima, columns 2 to 5, which are C to F.
    for (int f = 2; f <= ultima; ++f)
        filas << QStringList{h.texto(f, 2), h.texto(f, 3), h.texto(f, 4), h.texto(f, 5)};
    return filas;
}

}  // namespace

class TstHojaAlarma : public QObject {
    Q_OBJECT

private slots:
    void tresLibrecos()
    {
        const Hoja h = hoja_alarma::Armar(TresLibrecos(), QDate(2026, 3, 5));
        QCOMPARE(h.orientacion, Hoja::Orientacion::Horizontal);
        QCOMPARE(h.papel, Hoja::Papel::A4);
        // Only C, D and E get a width; F keeps the default.
        QCOMPARE(h.anchos(), (QMap<int, double>{{2, 5}, {3, 11}, {4, 11}}));
        // Dates become serials counted from 5 March: 1 February is 32 days earlier, 46054, and 28
        // February is 5 days earlier, 46081.
        QCOMPARE(Textos(h, 5), (QList<QStringList>{{"Nro", "Desde", "Hasta", "Fecha"},
                                                   {"12", "12000101", "12000150", "46086"},
                                                   {"3", "12000161", "12000200", "46054"},
                                                   {"40", "13000001", "13000050", "46081"}}));
        // Header at row index 2 and three booklets at 3 to 5 give 6 rows; columns run to index 5.
        QCOMPARE(h.filas(), 6);
        QCOMPARE(h.columnas(), 6);
        for (int c = 2; c <= 5; ++c) {
            // The header row is plain and every booklet row bold.
            QVERIFY(!h.buscar(2, c)->negrita);
            for (int f = 3; f <= 5; ++f) {
                QVERIFY(h.buscar(f, c)->negrita);
                // Numbers stay numbers; the travel date is a real date shown day first.
                QVERIFY(h.buscar(f, c)->valor.typeId() != QMetaType::QString);
                QCOMPARE(h.buscar(f, c)->formatoNumero, c == 5 ? QString("dd/mm/yyyy") : QString());
            }
        }
        // The first row carries the label in C and the final date in E, as a serial shown day
        // first.
        QCOMPARE(h.texto(0, 2), QString("FECHA FINAL:"));
        QCOMPARE(h.buscar(0, 4)->valor.toDouble(), kCincoDeMarzo);
        QCOMPARE(h.buscar(0, 4)->formatoNumero, QString("dd/mm/yyyy"));
    }

    void sinLibrecos()
    {
        const Hoja h = hoja_alarma::Armar(ListaLibrecos(), QDate(2026, 3, 5));
        // An empty list leaves only the header, so the sheet ends at row index 2.
        QCOMPARE(Textos(h, 2), (QList<QStringList>{{"Nro", "Desde", "Hasta", "Fecha"}}));
        QCOMPARE(h.filas(), 3);
    }

    void xlsxSeLeeDeVuelta()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("alarma.xlsx");
        QString error;
        QVERIFY2(escritor_xlsx::Guardar(hoja_alarma::Armar(TresLibrecos(), QDate(2026, 3, 5)), ruta, &error),
                 qPrintable(error));

        const QByteArray hoja = ParteDeXlsx(ruta, "xl/worksheets/sheet1.xml");
        const QByteArray textos = ParteDeXlsx(ruta, "xl/sharedStrings.xml");
        const QByteArray estilos = ParteDeXlsx(ruta, "xl/styles.xml");
        for (const char* t : {"Nro", "Desde", "Hasta", "Fecha", "FECHA FINAL:"})
            QVERIFY2(textos.contains(t), t);
        // Cells keep numbers, not texts; F4 is 05/03/2026 with a day-first date format.
        QVERIFY(QRegularExpression(R"(<c r="C4" s="\d+"><v>12</v>)").match(QString::fromUtf8(hoja)).hasMatch());
        QVERIFY(QRegularExpression(R"(<c r="F4" s="\d+"><v>46086</v>)").match(QString::fromUtf8(hoja)).hasMatch());
        // F6 is the last booklet's date, and nothing is written at row 7.
        QVERIFY(hoja.contains("<c r=\"F6\""));
        QVERIFY(!hoja.contains("<row r=\"7\""));
        QVERIFY(estilos.contains("formatCode=\"dd/mm/yyyy\""));
        QVERIFY(estilos.contains("<b/>"));
        QVERIFY(hoja.contains("orientation=\"landscape\""));
        QVERIFY(hoja.contains("paperSize=\"9\""));
        // Column C is min 3 in the file, which counts from 1; the widths are matched up to their
        // decimal point.
        QVERIFY(hoja.contains("<col min=\"3\" max=\"3\" width=\"5."));
        QVERIFY(hoja.contains("<col min=\"4\" max=\"4\" width=\"11."));
        QVERIFY(hoja.contains("<col min=\"5\" max=\"5\" width=\"11."));
    }
};

PRUEBA_GUILESS_MAIN(TstHojaAlarma)
#include "tst_hojaalarma.moc"
