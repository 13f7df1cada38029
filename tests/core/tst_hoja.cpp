/*
 * Tests Hoja as an in-memory grid and its export through escritor_xlsx::Guardar. The model test
 * reads cells back with texto and buscar; the export test saves a sheet into a temporary folder
 * and searches the raw XML parts that ParteDeXlsx pulls out of the file. Two further cases cover a
 * save into a missing folder and the temporary paths RutaTemporal hands out.
 */
#include "LectorXlsx.h"
#include "Prueba.h"
#include "report/EscritorXlsx.h"
#include "report/Hoja.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

}  // namespace

class TstHoja : public QObject {
    Q_OBJECT

private slots:
    void modeloDevuelveLoEscrito()
    {
        Hoja h;
        // Cells are zero-based; writing at row 2, column 3 makes the sheet 3 rows by 4 columns.
        h.escribir(2, 3, 42);
        h.escribir(0, 0, "Título", true, 14);
        QCOMPARE(h.texto(2, 3), QString("42"));
        // A cell never written gives a null QString.
        QCOMPARE(h.texto(5, 5), QString());
        QCOMPARE(h.filas(), 3);
        QCOMPARE(h.columnas(), 4);
        // buscar returns the written cell, which keeps the bold flag it was written with.
        QVERIFY(h.buscar(0, 0)->negrita);
    }

    void xlsxSeLeeDeVuelta()
    {
        Hoja h;
        h.nombre = "Ventas";
        h.orientacion = Hoja::Orientacion::Horizontal;
        h.escribir(0, 0, QString::fromUtf8("Planilla de Ventas - Diciembre"), true, 14);
        // Rango {0, 0, 0, 3} covers the first row from column 0 to 3, exported as A1:D1.
        h.combinar({0, 0, 0, 3});
        h.escribir(1, 0, "Servicio");
        h.escribir(1, 1, 1234);
        h.celda(1, 1).formatoNumero = "0";
        h.bordear({1, 0, 2, 3}, Todos, Grosor::Medio);
        h.anchoColumna(0, 25);

        QTemporaryDir dir;
        const QString ruta = dir.filePath("ventas.xlsx");
        QString error;
        QVERIFY2(escritor_xlsx::Guardar(h, ruta, &error), qPrintable(error));

        const QByteArray hoja = ParteDeXlsx(ruta, "xl/worksheets/sheet1.xml");
        const QByteArray textos = ParteDeXlsx(ruta, "xl/sharedStrings.xml");
        const QByteArray estilos = ParteDeXlsx(ruta, "xl/styles.xml");
        QVERIFY(textos.contains("Planilla de Ventas - Diciembre"));
        QVERIFY(textos.contains("Servicio"));
        QVERIFY(hoja.contains("<mergeCell ref=\"A1:D1\"/>"));
        QVERIFY(hoja.contains("orientation=\"landscape\""));
        // paperSize 9 is A4 in the spreadsheet format, written although papel is never set here.
        QVERIFY(hoja.contains("paperSize=\"9\""));
        QVERIFY(hoja.contains("<v>1234</v>"));
        // Only the start is matched, as the width may be written with decimals.
        QVERIFY(hoja.contains("width=\"25"));
        QVERIFY(estilos.contains("style=\"medium\""));
        QVERIFY(ParteDeXlsx(ruta, "xl/workbook.xml").contains("name=\"Ventas\""));
    }

    void carpetaInexistenteNoSeGuarda()
    {
        Hoja h;
        h.escribir(0, 0, "x");
        QString error;
        // The folder does not exist, so Guardar returns false and fills the error text.
        QVERIFY(!escritor_xlsx::Guardar(h, "/nonexistent/folder/x.xlsx", &error));
        QVERIFY(!error.isEmpty());
    }

    void rutaTemporalEnCarpetaNueva()
    {
        // Two calls with the same name give different paths ending in that name; both folders are
        // removed afterwards.
        const QString a = escritor_xlsx::RutaTemporal("lista.xlsx");
        const QString b = escritor_xlsx::RutaTemporal("lista.xlsx");
        QVERIFY(a.endsWith("/lista.xlsx"));
        QVERIFY(a != b);
        QDir(QFileInfo(a).path()).removeRecursively();
        QDir(QFileInfo(b).path()).removeRecursively();
    }
};

PRUEBA_GUILESS_MAIN(TstHoja)
#include "tst_hoja.moc"
