/*
 * Checks the printed lists of impresion_listas: the booklets list laid out in page frames with
 * group headers, the free-range rows and the sheet built from them. The helpers turn a Hoja into
 * 1-based row lists, so each data row states where headers, column titles, frames and each booklet
 * must fall. Page placement is the least obvious part: groups of the same date and time share a
 * header, and a new group never starts where its header, titles and first booklet would reach the
 * frame's last row.
 */
#include "EjemplosDeHojas.h"
#include "LectorXlsx.h"
#include "Prueba.h"
#include "report/EscritorXlsx.h"
#include "report/ImpresionListas.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Zero-based column indexes of B and C.
constexpr int B = 1, C = 2;

using ejemplos::Librecos;

// Sheet rows (from 1) with a cell written in column col.
QList<int> FilasEscritas(const Hoja& h, int col)
{
    QList<int> filas;
    for (int f = 0; f < h.filas(); ++f)
        if (h.buscar(f, col))
            filas << f + 1;
    return filas;
}

// Sheet rows (from 1) whose column col holds texto.
QList<int> FilasCon(const Hoja& h, int col, const QString& texto)
{
    QList<int> filas;
    for (int f = 0; f < h.filas(); ++f)
        if (h.texto(f, col) == texto)
            filas << f + 1;
    return filas;
}

// First sheet rows of the page frames.
QList<int> Marcos(const Hoja& h)
{
    QList<int> filas;
    for (const Bordes& b : h.bordes())
        if (b.bordes == Contorno)
            filas << b.rango.fila1 + 1;
    return filas;
}

// The sheet row (from 1) holding booklet nro, 0 when it is not printed.
int FilaDe(const Hoja& h, int nro)
{
    for (int f = 0; f < h.filas(); ++f)
        if (h.buscar(f, C) && h.buscar(f, C)->valor == QVariant(qint64(nro)))
            return f + 1;
    return 0;
}

// Two times on one day and one time on the next day, to tell a change of time from a change of
// date.
const QString k0830 = QStringLiteral("05/12/2026 08:30");
const QString k0900 = QStringLiteral("05/12/2026 09:00");
const QString kOtroDia = QStringLiteral("06/12/2026 08:30");

}  // namespace

using Grupos = QList<QPair<QString, int>>;
using Ubicaciones = QMap<int, int>;

class TstImpresionListas : public QObject {
    Q_OBJECT

private slots:
    void paginasDeLibrecos_data()
    {
        QTest::addColumn<Grupos>("grupos");
        QTest::addColumn<QList<int>>("encabezados");  // rows holding a group's date and time
        QTest::addColumn<QList<int>>("titulos");      // rows holding the column titles
        QTest::addColumn<QList<int>>("marcos");       // first rows of the page frames
        QTest::addColumn<Ubicaciones>("filasDe");     // booklet number -> its row

        // The first frame starts at row 2, the group header at 2, the titles at 3 and booklets at
        // 4; the frame runs to row 32.
        QTest::newRow("28 rows of one group fill rows 4 to 31")
            << Grupos{{k0830, 28}} << QList<int>{2} << QList<int>{3} << QList<int>{2} << Ubicaciones{{1, 4}, {28, 31}};
        // A continuing group may fill the frame's last row: booklet 29 lands at row 32.
        QTest::newRow("the 29th takes the frame's last row")
            << Grupos{{k0830, 29}} << QList<int>{2} << QList<int>{3} << QList<int>{2} << Ubicaciones{{29, 32}};
        // The next frame starts 33 rows later, at 35; its header and titles take 35 and 36, so
        // booklet 30 lands at 37.
        QTest::newRow("the 30th opens a page at row 35, its group repeated")
            << Grupos{{k0830, 31}} << QList<int>{2, 35} << QList<int>{3, 36} << QList<int>{2, 35}
            << Ubicaciones{{29, 32}, {30, 37}, {31, 38}};
        // After 26 booklets end at row 29, the new group would take rows 30 to 32; it moves to the
        // page at 35 instead, putting booklet 27 at 37.
        QTest::newRow("a group with 2 lines left starts the next page")
            << Grupos{{k0830, 26}, {k0900, 1}} << QList<int>{2, 35} << QList<int>{3, 36} << QList<int>{2, 35}
            << Ubicaciones{{26, 29}, {27, 37}};
        // After 25 booklets end at 28, the new group's header, titles and booklet fit at 29, 30
        // and 31.
        QTest::newRow("a group with 3 lines left stays on the page")
            << Grupos{{k0830, 25}, {k0900, 1}} << QList<int>{2, 29} << QList<int>{3, 30} << QList<int>{2}
            << Ubicaciones{{25, 28}, {26, 31}};
        // Pages hold 29 booklets each, so 58 ends at row 65 on the second page; the next group
        // opens the third page at 68, putting booklet 59 at 70.
        QTest::newRow("a group arriving on a full page starts the next one")
            << Grupos{{k0830, 58}, {k0900, 1}} << QList<int>{2, 35, 68} << QList<int>{3, 36, 69}
            << QList<int>{2, 35, 68} << Ubicaciones{{58, 65}, {59, 70}};
        QTest::newRow("same date and time share one header")
            << Grupos{{k0830, 2}} << QList<int>{2} << QList<int>{3} << QList<int>{2} << Ubicaciones{{1, 4}, {2, 5}};
        QTest::newRow("a change of time starts a group")
            << Grupos{{k0830, 1}, {k0900, 1}} << QList<int>{2, 5} << QList<int>{3, 6} << QList<int>{2}
            << Ubicaciones{{1, 4}, {2, 7}};
        QTest::newRow("a change of date starts a group")
            << Grupos{{k0830, 1}, {kOtroDia, 1}} << QList<int>{2, 5} << QList<int>{3, 6} << QList<int>{2}
            << Ubicaciones{{1, 4}, {2, 7}};
        // A blank date and time still writes a group header in column B.
        QTest::newRow("a first row without date or time still opens a group")
            << Grupos{{QString(), 1}} << QList<int>{2} << QList<int>{3} << QList<int>{2} << Ubicaciones{{1, 4}};
        // An empty list still draws one frame at row 2, with no headers.
        QTest::newRow("empty list: the first frame only")
            << Grupos{} << QList<int>{} << QList<int>{} << QList<int>{2} << Ubicaciones{};
    }

    void paginasDeLibrecos()
    {
        QFETCH(Grupos, grupos);
        QFETCH(QList<int>, encabezados);
        QFETCH(QList<int>, titulos);
        QFETCH(QList<int>, marcos);
        QFETCH(Ubicaciones, filasDe);
        const Hoja h = impresion_listas::Librecos(Librecos(grupos));
        QCOMPARE(FilasEscritas(h, B), encabezados);
        QCOMPARE(FilasCon(h, C, "Nro"), titulos);
        QCOMPARE(Marcos(h), marcos);
        for (auto it = filasDe.cbegin(); it != filasDe.cend(); ++it)
            QCOMPARE(FilaDe(h, it.key()), it.value());
        // Every printed row lies inside a frame.
        QVERIFY(h.filas() <= (marcos.isEmpty() ? 0 : marcos.last() + 30));
    }

    // Every frame is 31 rows over B:L; group and column headers are written where the page says.
    void contenidoDeLibrecos()
    {
        const Hoja h = impresion_listas::Librecos(Librecos({{k0830, 1}}));
        QCOMPARE(h.orientacion, Hoja::Orientacion::Horizontal);
        QCOMPARE(h.papel, Hoja::Papel::A4);
        // Widths for every column from A to M.
        QCOMPARE(h.anchos(), (QMap<int, double>{{0, 4},
                                                {1, 10.71},
                                                {2, 4.86},
                                                {3, 8.71},
                                                {4, 10.71},
                                                {5, 8},
                                                {6, 13},
                                                {7, 13},
                                                {8, 10},
                                                {9, 14},
                                                {10, 14},
                                                {11, 4},
                                                {12, 4}}));
        QCOMPARE(h.bordes().first().grosor, Grosor::Pelo);
        const Rango marco = h.bordes().first().rango;
        // Zero-based rows 1 to 31 and columns 1 to 11 make the frame B2:L32.
        QCOMPARE((QList<int>{marco.fila1, marco.col1, marco.fila2, marco.col2}), (QList<int>{1, 1, 31, 11}));

        // The group's date and time are split into B and C of the header row.
        QCOMPARE(h.texto(1, B), QString("05/12/2026"));
        QCOMPARE(h.texto(1, C), QString("08:30"));
        QVERIFY(h.buscar(1, B)->negrita && h.buscar(1, C)->negrita);
        QStringList fila3, fila4;
        for (int c = C; c <= 10; ++c) {
            fila3 << h.texto(2, c);
            fila4 << h.texto(3, c);
        }
        QCOMPARE(fila3, (QStringList{"Nro", "Origen", "Destino", "Formula", "Desde", "Hasta", "Interno", "Conductor",
                                     "Conductor 2"}));
        // The date, the time and the serial are not repeated in the row.
        QCOMPARE(fila4,
                 (QStringList{"1", "Retiro", "Mar del Plata", "12", "12000051", "12000100", "345", "1001", "1002"}));
        QCOMPARE(h.columnas(), 11);
        // The booklet number is stored as a number and printed plain.
        QVERIFY(h.buscar(3, C)->valor.typeId() != QMetaType::QString);
        QVERIFY(!h.buscar(3, C)->negrita);
        // Row indexes 2 and 3, the titles and the first booklet, each get a hairline border on all
        // sides across C to K.
        for (int f : {2, 3}) {
            const auto hay = std::any_of(h.bordes().cbegin(), h.bordes().cend(), [f](const Bordes& b) {
                return b.bordes == Todos && b.grosor == Grosor::Pelo && b.rango.fila1 == f && b.rango.fila2 == f
                       && b.rango.col1 == C && b.rango.col2 == 10;
            });
            QVERIFY2(hay, qPrintable(QString("row %1").arg(f + 1)));
        }
    }

    void avanceDeLibrecos()
    {
        QList<QPair<int, int>> visto;
        // The progress callback is called once per booklet with its 1-based position and the
        // total.
        impresion_listas::Librecos(Librecos({{k0830, 3}}), [&](int i, int n) { visto << qMakePair(i, n); });
        QCOMPARE(visto, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    }

    // The date is written as text, so the spreadsheet reads it day first and never as a number.
    void fechaQuedaComoTexto()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("librecos.xlsx");
        QString error;
        QVERIFY2(escritor_xlsx::Guardar(impresion_listas::Librecos(Librecos({{k0830, 1}})), ruta, &error),
                 qPrintable(error));
        const QString hoja = QString::fromUtf8(ParteDeXlsx(ruta, "xl/worksheets/sheet1.xml"));
        const QString textos = QString::fromUtf8(ParteDeXlsx(ruta, "xl/sharedStrings.xml"));
        // B2 carries t="s", a shared string, so the date stays text.
        QVERIFY(QRegularExpression(R"(<c r="B2" s="\d+" t="s">)").match(hoja).hasMatch());
        QVERIFY(textos.contains("<t>05/12/2026</t>"));
        // No apostrophe is used to force text.
        QVERIFY(!textos.contains("'"));
        QVERIFY(hoja.contains("orientation=\"landscape\""));
        QVERIFY(hoja.contains("paperSize=\"9\""));
        QVERIFY(ParteDeXlsx(ruta, "xl/styles.xml").contains("style=\"hair\""));
    }

    // The cells of free ranges: the key with six digits on the queries screen, the count of tickets.
    void filasDeRangos_data()
    {
        QTest::addColumn<qint32>("pid");
        QTest::addColumn<bool>("seisCifras");
        QTest::addColumn<QString>("nro");
        // With seisCifras the key is padded to six digits, a longer key is kept whole, and without
        // it the key is plain.
        QTest::newRow("padded") << 7 << true << "000007";
        QTest::newRow("zero") << 0 << true << "000000";
        QTest::newRow("six digits") << 123456 << true << "123456";
        QTest::newRow("longer") << 1234567 << true << "1234567";
        QTest::newRow("largest") << 2147483647 << true << "2147483647";
        QTest::newRow("plain") << 7 << false << "7";
    }

    void filasDeRangos()
    {
        QFETCH(qint32, pid);
        QFETCH(bool, seisCifras);
        QFETCH(QString, nro);
        ListaLibrecos l;
        LibrecoReg& r = l.Reg.emplace_back();
        r.PID = pid;
        r.Desde = "555000001";
        r.Hasta = "555000010";
        r.FechaAux = "11/01/2026";
        l.Cantidad = 1;
        // The last column counts the tickets in the range: 555000010 − 555000001 + 1 = 10.
        QCOMPARE(impresion_listas::FilasDeRangos(l, seisCifras),
                 (QVector<QStringList>{{nro, "555000001", "555000010", "11/01/2026", "10"}}));
    }

    void rangosLibres_data()
    {
        QTest::addColumn<QVector<QStringList>>("filas");
        QTest::addColumn<QList<QStringList>>("impresas");  // C:F from row 4
        QTest::newRow("empty list: the title and the header row only")
            << QVector<QStringList>{} << QList<QStringList>{};
        // Keys lose their padding ("000007" prints as 7), and the fourth column, the loading date,
        // is not printed.
        QTest::newRow("two ranges, the loading date left out")
            << QVector<QStringList>{{"000007", "12001001", "12001050", "10/01/2026", "50"},
                                    {"000012", "555000001", "555000010", "11/01/2026", "10"}}
            << QList<QStringList>{{"7", "12001001", "12001050", "50"}, {"12", "555000001", "555000010", "10"}};
    }

    void rangosLibres()
    {
        QFETCH(QVector<QStringList>, filas);
        QFETCH(QList<QStringList>, impresas);
        QList<int> avance;
        const Hoja h = impresion_listas::RangosLibres(filas, "Todos", [&](int i, int) { avance << i; });
        QCOMPARE(h.orientacion, Hoja::Orientacion::Horizontal);
        QCOMPARE(h.papel, Hoja::Papel::A4);
        QCOMPARE(h.texto(1, C), QString("Formula: Todos"));
        QVERIFY(h.buscar(1, C)->negrita);
        // Widths only for C to F.
        QCOMPARE(h.anchos(), (QMap<int, double>{{2, 5}, {3, 11}, {4, 11}, {5, 12}}));
        QCOMPARE((QStringList{h.texto(2, 2), h.texto(2, 3), h.texto(2, 4), h.texto(2, 5)}),
                 (QStringList{"Nro", "Desde", "Hasta", "Cantidad"}));
        QList<QStringList> vistas;
        // Rows from index 3 on are ranges, each bold in every column.
        for (int f = 3; f < h.filas(); ++f) {
            QStringList l;
            for (int c = 2; c <= 5; ++c) {
                l << h.texto(f, c);
                QVERIFY(h.buscar(f, c)->negrita);
            }
            vistas << l;
        }
        QCOMPARE(vistas, impresas);
        QCOMPARE(h.columnas(), 6);
        // This sheet draws no borders.
        QVERIFY(h.bordes().isEmpty());
        // One progress call per range row.
        QCOMPARE(avance.size(), filas.size());
    }
};

PRUEBA_GUILESS_MAIN(TstImpresionListas)
#include "tst_impresionlistas.moc"
