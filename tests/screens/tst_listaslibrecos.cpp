/*
 * Tests how listas_librecos::Diseno and Llenar build the three booklet lists on a Grilla. Diseno
 * writes the header in row 0 for an option (0 for free ranges, 1 and 2 for booklet lists), and
 * Llenar adds one row per record below it. The Pantalla argument changes how the number is written
 * and how wide the Cantidad column is.
 */
#include "Prueba.h"
#include "controls/Grilla.h"
#include "queries/ListasLibrecos.h"

#include <QHeaderView>
#include <QTest>

using listas_librecos::Pantalla;

namespace {

// Builds one range from 12001001 to 12001050, which the list shows as a quantity of 50 (12001050 −
// 12001001 + 1).
ListaLibrecos Rangos()
{
    ListaLibrecos l;
    l.Reg.resize(1);
    l.Reg[0].PID = 7;
    l.Reg[0].Desde = "12001001";
    l.Reg[0].Hasta = "12001050";
    l.Reg[0].FechaAux = "10/01/2026";
    l.Cantidad = 1;  // number of ranges
    return l;
}

// Builds two records, PID 12 then PID 4. Here Cantidad is the index of the last one, so 1 covers
// both rows.
ListaLibrecos Librecos()
{
    ListaLibrecos l;
    for (int pid : {12, 4}) {
        LibrecoReg r;
        r.PID = pid;
        r.Fecha = "05/12/2026";
        r.Hora = "08:30";
        r.NrSerie = "9000042";
        l.Reg.append(r);
    }
    l.Cantidad = 1;  // index of the last booklet
    return l;
}

// Returns the texts of every column of row f.
QStringList Fila(const Grilla& g, int f)
{
    QStringList l;
    for (int c = 0; c < g.Cols(); ++c)
        l << g.TextMatrix(f, c);
    return l;
}

}  // namespace

// The layouts and rows of the three booklet lists, as both screens that show them use them.
class TstListasLibrecos : public QObject {
    Q_OBJECT

private slots:
    void rangosLibres_data()
    {
        QTest::addColumn<Pantalla>("pantalla");
        QTest::addColumn<QString>("nro");
        QTest::addColumn<int>("anchoCantidadAntes");  // 0: the grid's default
        QTest::addColumn<int>("anchoCantidadDespues");
        // Consultas pads the number to six digits and sets Cantidad to 2500 twips, then narrows it
        // to 1800 after filling. Mantenimiento writes the plain number and keeps the default
        // width.
        QTest::newRow("queries") << Pantalla::Consultas << "000007" << 2500 << 1800;
        QTest::newRow("maintenance") << Pantalla::Mantenimiento << "7" << 0 << 0;
    }

    void rangosLibres()
    {
        QFETCH(Pantalla, pantalla);
        QFETCH(QString, nro);
        QFETCH(int, anchoCantidadAntes);
        QFETCH(int, anchoCantidadDespues);
        Grilla g;
        // Widths in pixels, as twips turn into pixels on this screen.
        const auto ancho = [&](int twips) {
            // A zero in the table stands for the grid's default section size.
            return twips ? TwipsAPixeles(&g, twips) : g.horizontalHeader()->defaultSectionSize();
        };
        listas_librecos::Diseno(g, 1, pantalla);  // a wider layout first: its widths must not stay
        listas_librecos::Diseno(g, 0, pantalla);
        QCOMPARE(Fila(g, 0), (QStringList{"Nro", "Desde (boleto)", "Hasta (boleto)", "Fecha (carga)", "Cantidad"}));
        QCOMPARE(g.Rows(), 1);
        QCOMPARE(g.columnWidth(4), ancho(anchoCantidadAntes));

        listas_librecos::Llenar(g, 0, Rangos(), pantalla);
        QCOMPARE(Fila(g, 1), (QStringList{nro, "12001001", "12001050", "10/01/2026", "50"}));
        QCOMPARE(g.columnWidth(4), ancho(anchoCantidadDespues));
        // Row 0 is the header, so this checks that the Cantidad header cell is aligned
        // horizontally to the left.
        const QVariant alineacion = g.model()->index(0, 4).data(Qt::TextAlignmentRole);
        QCOMPARE(alineacion.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    void librecos_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::addColumn<QString>("ultimaColumna");
        QTest::newRow("assigned unused") << 1 << "NroSerie";
        QTest::newRow("partly settled") << 2 << "NrSerie";
    }

    void librecos()
    {
        QFETCH(int, opcion);
        QFETCH(QString, ultimaColumna);
        Grilla g;
        listas_librecos::Diseno(g, opcion, Pantalla::Consultas);
        QCOMPARE(Fila(g, 0), (QStringList{"Nro", "Fecha", "Hora", "Origen", "Destino", "Formula", "Desde (boleto)",
                                          "Hasta (boleto)", "Interno", "Conductor", "Conductor 2", ultimaColumna}));
        // 800 twips, or wider where "Formula" would not fit whole.
        QCOMPARE(g.columnWidth(5), std::max(TwipsAPixeles(&g, 800), g.horizontalHeader()->sectionSizeHint(5)));
        listas_librecos::Llenar(g, opcion, Librecos(), Pantalla::Consultas);
        // The header plus two records gives 3 rows, kept in the order given: 000012, then 000004.
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(Fila(g, 1).mid(0, 3), (QStringList{"000012", "05/12/2026", "08:30"}));
        QCOMPARE(g.TextMatrix(2, 0), QString("000004"));
        // The last column, index 11, holds the serial number.
        QCOMPARE(g.TextMatrix(2, 11), QString("9000042"));
    }

    void listaVaciaSoloCabecera_data()
    {
        QTest::addColumn<int>("opcion");
        QTest::newRow("free stock") << 0;
        QTest::newRow("booklets") << 1;
    }

    void listaVaciaSoloCabecera()
    {
        QFETCH(int, opcion);
        Grilla g;
        listas_librecos::Diseno(g, opcion, Pantalla::Consultas);
        listas_librecos::Llenar(g, opcion, ListaLibrecos{}, Pantalla::Consultas);
        // An empty list leaves only the header row.
        QCOMPARE(g.Rows(), 1);
    }
};

PRUEBA_MAIN(TstListasLibrecos)
#include "tst_listaslibrecos.moc"
