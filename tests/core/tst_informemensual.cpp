/*
 * Checks the sheet that informe_mensual::Armar builds for a monthly sales report, first as a Hoja
 * in memory and then as the .xlsx that escritor_xlsx::Guardar writes. The in-memory tests address
 * cells by 0-based row and column. The file test reads raw parts of the saved package, where cells
 * use A1 names, so row index 8 shows as row 9. The service header fills rows 0 to 2, the runs grid
 * starts at index 4, and the total follows the grid's last row.
 */
#include "LectorXlsx.h"
#include "Prueba.h"
#include "report/EscritorXlsx.h"
#include "report/InformeMensual.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// The grid's title row, passed as the first of the rows and read back at row index 4.
const QStringList kEncabezado{"Fecha", "Formula", "Cantidad"};

QVector<QStringList> TresRuns()
{
    // Header plus three runs whose quantities add up to 10 + 5 + 7 = 22, the total the tests pass
    // in.
    return {kEncabezado, {"03/12/2026", "12", "10"}, {"20/12/2026", "12", "5"}, {"20/12/2026", "12", "7"}};
}

Hoja Informe(const QVector<QStringList>& filas, const QString& total)
{
    return informe_mensual::Armar("08:30", "Norte", "Sur", filas, total);
}

// Two ranges count as equal only when all four corners match, so a merge or frame that merely
// contains the range does not qualify.
bool Igual(const Rango& a, const Rango& b)
{
    return a.fila1 == b.fila1 && a.col1 == b.col1 && a.fila2 == b.fila2 && a.col2 == b.col2;
}

bool EstaCombinada(const Hoja& h, const Rango& r)
{
    return std::any_of(h.combinadas().cbegin(), h.combinadas().cend(),
                       [&](const Combinada& c) { return Igual(c.rango, r); });
}

// The weight of the border drawn on every edge of exactly that range; Ninguno when none is.
Grosor GrosorDe(const Hoja& h, const Rango& r)
{
    for (const Bordes& b : h.bordes()) {
        if (b.bordes == Todos && Igual(b.rango, r))
            return b.grosor;
    }
    return Grosor::Ninguno;
}

}  // namespace

class TstInformeMensual : public QObject {
    Q_OBJECT

private slots:
    void encabezadoDelServicio()
    {
        const Hoja h = Informe(TresRuns(), "22");
        QCOMPARE(h.papel, Hoja::Papel::A4);
        QCOMPARE(h.orientacion, Hoja::Orientacion::Vertical);
        QCOMPARE(h.texto(0, 1), QString("INFORME MENSUAL DE VENTAS"));
        QVERIFY(EstaCombinada(h, {0, 1, 0, 4}));
        QCOMPARE((QStringList{h.texto(1, 1), h.texto(1, 2), h.texto(1, 3)}),
                 (QStringList{"Hora", "Origen", "Destino"}));
        QCOMPARE((QStringList{h.texto(2, 1), h.texto(2, 2), h.texto(2, 3)}), (QStringList{"08:30", "Norte", "Sur"}));
        for (int f = 0; f <= 2; ++f) {
            for (int c = 1; c <= 3; ++c) {
                QVERIFY(h.buscar(f, c)->negrita);
                QCOMPARE(h.buscar(f, c)->tamano, 14.0);
            }
        }
        // One thin frame wraps the three header rows over columns 1 to 4, the same width as the
        // title's merge.
        QCOMPARE(GrosorDe(h, {0, 1, 2, 4}), Grosor::Fino);
    }

    // The grid from row 5, its header first; the total merged over B:D right after it.
    void filasYTotal_data()
    {
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("filaTotal");  // 1-based, as the sheet shows it
        QTest::newRow("three runs") << 3 << "22" << 9;
        QTest::newRow("no query yet") << 0 << "" << 6;
    }

    void filasYTotal()
    {
        QFETCH(int, runs);
        QFETCH(QString, total);
        QFETCH(int, filaTotal);
        // mid keeps the header and the first runs rows. With 0 runs the grid is only its header at
        // index 4, so the total lands at index 5, which is sheet row 6.
        const QVector<QStringList> filas = TresRuns().mid(0, runs + 1);
        const Hoja h = Informe(filas, total);
        for (int i = 0; i < filas.size(); ++i) {
            const int f = 4 + i;
            QCOMPARE((QStringList{h.texto(f, 1), h.texto(f, 2), h.texto(f, 3)}), filas[i]);
            // The header row of the runs is framed thin, the runs with a hairline.
            QCOMPARE(GrosorDe(h, {f, 1, f, 3}), i == 0 ? Grosor::Fino : Grosor::Pelo);
            // The date stays day-first text; form and tickets are numbers, as typed into a sheet.
            QCOMPARE(h.buscar(f, 1)->valor.typeId(), QMetaType::QString);
            if (i > 0)
                QVERIFY(h.buscar(f, 3)->valor.typeId() != QMetaType::QString);
        }
        const int t = filaTotal - 1;
        QCOMPARE(h.texto(t, 1), "CANTIDAD TOTAL: " + total);
        QVERIFY(h.buscar(t, 1)->negrita);
        QCOMPARE(h.buscar(t, 1)->tamano, 14.0);
        QVERIFY(EstaCombinada(h, {t, 1, t, 3}));
        // The total is the last row, so the sheet's row count equals its 1-based row number.
        QCOMPARE(h.filas(), filaTotal);
        QCOMPARE(h.columnas(), 4);
    }

    void xlsxSeLeeDeVuelta()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("informe.xlsx");
        QString error;
        QVERIFY2(escritor_xlsx::Guardar(Informe(TresRuns(), "22"), ruta, &error), qPrintable(error));

        // Text cells keep their strings in the shared table, so texts are looked for there and not
        // in the worksheet XML.
        const QString hoja = QString::fromUtf8(ParteDeXlsx(ruta, "xl/worksheets/sheet1.xml"));
        const QByteArray textos = ParteDeXlsx(ruta, "xl/sharedStrings.xml");
        const QByteArray estilos = ParteDeXlsx(ruta, "xl/styles.xml");
        for (const char* t :
             {"INFORME MENSUAL DE VENTAS", "Hora", "08:30", "Fecha", "03/12/2026", "CANTIDAD TOTAL: 22"})
            QVERIFY2(textos.contains(t), t);
        QVERIFY(hoja.contains("<mergeCell ref=\"B1:E1\"/>"));
        QVERIFY(hoja.contains("<mergeCell ref=\"B9:D9\"/>"));
        // B6 holds the first run's date and must be a shared-string cell. D8 holds the third run's
        // quantity as a plain value 7 with no type attribute.
        QVERIFY(QRegularExpression(R"(<c r="B6" s="\d+" t="s">)").match(hoja).hasMatch());
        QVERIFY(QRegularExpression(R"(<c r="D8" s="\d+"><v>7</v>)").match(hoja).hasMatch());
        // Nothing may follow the total in row 9.
        QVERIFY(!hoja.contains("<row r=\"10\""));
        QVERIFY(hoja.contains("paperSize=\"9\""));
        QVERIFY(!hoja.contains("landscape"));
        QVERIFY(estilos.contains("<b/>"));
        QVERIFY(estilos.contains("<sz val=\"14\"/>"));
        QVERIFY(estilos.contains("style=\"thin\""));
    }
};

PRUEBA_GUILESS_MAIN(TstInformeMensual)
#include "tst_informemensual.moc"
