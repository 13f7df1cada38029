/*
 * Checks the reconciliation sheet hoja_conciliacion::Armar builds from per-form counts and a
 * moment. The sheet opens with a title and the moment, then a summary table with one row per form,
 * then a FALTANTES and a DUPLICADOS section, each listing its ranges with counts or "Ninguno".
 * Filas reads a block of cells as text for comparison, and the last case saves the sheet and
 * searches the xlsx parts.
 */
#include "LectorXlsx.h"
#include "Prueba.h"
#include "report/EscritorXlsx.h"
#include "report/HojaConciliacion.h"

#include <QTemporaryDir>
#include <QTest>

using conciliacion::PorFormula;

namespace {

// The moment is printed as the second row, "05/03/2026 09:30".
const QDateTime kMomento(QDate(2026, 3, 5), QTime(9, 30));

// In both forms Diferencia equals recibidos minus the other five counts: 150−40−45−0−20−40 = 5 and
// 50−0−40−12−0−0 = −2.
conciliacion::Conciliacion DosFormulas()
{
    PorFormula f12;
    f12.formula = 12;
    f12.recibidos = 150;
    f12.retirados = 40;
    f12.libres = 45;
    f12.vendidos = 20;
    f12.anulados = 40;
    // One missing range, 12000101 to 12000105, counted inclusively as 5.
    f12.faltantes = {{12000101, 12000105}};
    PorFormula f13;
    f13.formula = 13;
    f13.recibidos = 50;
    f13.libres = 40;
    f13.enLibrecos = 12;
    // One duplicate range of two tickets.
    f13.duplicados = {{13000001, 13000002}};
    return {{}, {f12, f13}, {}};
}

// Texts of rows desde to hasta, inclusive, over the first columnas columns.
QList<QStringList> Filas(const Hoja& h, int desde, int hasta, int columnas)
{
    QList<QStringList> filas;
    for (int f = desde; f <= hasta; ++f) {
        QStringList fila;
        for (int c = 0; c < columnas; ++c)
            fila << h.texto(f, c);
        filas << fila;
    }
    return filas;
}

}  // namespace

class TstHojaConciliacion : public QObject {
    Q_OBJECT

private slots:
    void dosFormulas()
    {
        const Hoja h = hoja_conciliacion::Armar(DosFormulas(), kMomento);
        QCOMPARE(h.texto(0, 0), QString("CONCILIACIÓN DE BOLETOS"));
        QCOMPARE(h.texto(1, 0), QString("05/03/2026 09:30"));
        // Headers at row 3, then one row per form in list order; counts left unset print 0.
        QCOMPARE(Filas(h, 3, 5, 8), (QList<QStringList>{{"Formulario", "Recibidos", "Retirados", "Libres",
                                                         "En librecos", "Vendidos", "Anulados", "Diferencia"},
                                                        {"12", "150", "40", "45", "0", "20", "40", "5"},
                                                        {"13", "50", "0", "40", "12", "0", "0", "-2"}}));
        // Each section has a title row, a column header row and one row per range; rows 6 and 10
        // between the blocks are not compared.
        QCOMPARE(Filas(h, 7, 9, 4), (QList<QStringList>{{"FALTANTES", "", "", ""},
                                                        {"Formulario", "Desde", "Hasta", "Cantidad"},
                                                        {"12", "12000101", "12000105", "5"}}));
        QCOMPARE(Filas(h, 11, 13, 4), (QList<QStringList>{{"DUPLICADOS", "", "", ""},
                                                          {"Formulario", "Desde", "Hasta", "Cantidad"},
                                                          {"13", "13000001", "13000002", "2"}}));
        QCOMPARE(h.filas(), 14);
        // Figures stay numbers; the totals are framed.
        QCOMPARE(h.buscar(4, 1)->valor.typeId(), QMetaType::LongLong);
        QCOMPARE(h.buscar(9, 1)->valor.typeId(), QMetaType::Int);
        // A single border, framing the summary table, which ends at row 5.
        QCOMPARE(h.bordes().size(), 1);
        QCOMPARE(h.bordes().first().rango.fila2, 5);
    }

    void sinDiferencias()
    {
        conciliacion::Conciliacion c = DosFormulas();
        c.formulas[0].faltantes.clear();
        c.formulas[1].duplicados.clear();
        const Hoja h = hoja_conciliacion::Armar(c, kMomento);
        // An empty section prints "Ninguno" where its first range would go, and the next section
        // keeps its place at row 11.
        QCOMPARE(h.texto(9, 0), QString("Ninguno"));
        QCOMPARE(h.texto(11, 0), QString("DUPLICADOS"));
        QCOMPARE(h.texto(13, 0), QString("Ninguno"));
    }

    void xlsxSeLeeDeVuelta()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("conciliacion.xlsx");
        QString error;
        QVERIFY2(escritor_xlsx::Guardar(hoja_conciliacion::Armar(DosFormulas(), kMomento), ruta, &error),
                 qPrintable(error));
        const QByteArray textos = ParteDeXlsx(ruta, "xl/sharedStrings.xml");
        for (const char* t : {"FALTANTES", "DUPLICADOS", "En librecos"})
            QVERIFY2(textos.contains(t), t);
        // The range start is kept as the number 12000101.
        QVERIFY(ParteDeXlsx(ruta, "xl/worksheets/sheet1.xml").contains("<v>12000101</v>"));
    }
};

PRUEBA_GUILESS_MAIN(TstHojaConciliacion)
#include "tst_hojaconciliacion.moc"
