/*
 * Checks ticket counts from the ventas module over a fixture written row by row: each Run inserts
 * a settlement into DatosLibrecos and one run into BoletosUtilizados, and adds the same quantity
 * to the day totals through totales::Sumar, keeping tables and totals in step. CantidadBoletos is
 * checked for modes 1 to 6, where odd modes count one date and even ones its month, pairwise over
 * all forms, one form or one service. VentasDelMes splits a month by day and must total the same
 * as the matching even mode. Further tests cover settlements without a form, month lengths and
 * totals past 16 bits.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/TotalesVentas.h"
#include "data/Ventas.h"

#include <QTest>

using namespace ventas;

namespace {

// A service as the settlement row names it: time, origin, destination and form; kSinDatos has a
// form but empty service fields.
struct Servicio {
    QString hora, origen, destino, formula;
};

const Servicio kA{"08:30", "Norte", "Sur", "12"};
// The origin holds a quote, so the service filter must pass it as data; the row "6 month, quote in
// origin" counts B's 8 and 2.
const Servicio kB{"09:00", "O'Higgins", "Oeste", "13"};
const Servicio kSinDatos{"", "", "", "14"};

const QDate kDia20(2026, 12, 20);

// One settled run: its settlement (key pid) for the service on fecha, the run itself and the day's
// total, as a settlement writes them. A null formula is a settlement stored without one.
void Run(BaseDePrueba& b, int pid, const QDate& fecha, const Servicio& s, const QString& codigo, int cantidad,
         const QVariant& formula)
{
    // The same pid keys the settlement and its run, which is how a run is tied to its service and
    // form; the ticket number only needs to differ per pid.
    b.Sql("INSERT INTO DatosLibrecos (Pid, Fecha, Hora, Origen, Destino, FORMULA) VALUES (?, ?, ?, ?, ?, ?)",
          {pid, fecha, s.hora, s.origen, s.destino, formula});
    b.Sql(
        "INSERT INTO BoletosUtilizados (PID, Numero, NroBoleto, Codigo, Cantidad, fechacarga) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {pid, pid, 12000000 + 50 * pid, codigo, cantidad, fecha});
    // The totals get the same date, form, code and quantity as the rows, so totales::Comprobar
    // finds nothing to report for this fixture.
    totales::Sumar(b.sesion(), fecha, formula, codigo, cantidad);
}

void Run(BaseDePrueba& b, int pid, const QDate& fecha, const Servicio& s, const QString& codigo, int cantidad)
{
    // The usual case: the settlement carries its service's own form.
    Run(b, pid, fecha, s, codigo, cantidad, s.formula);
}

// December 2026. Service A sells 5 and 7 on the 20th, recorded before the 10 of the 3rd; the 20th
// also holds a voided and an unsold run of A, 8 of B and 3 of a settlement stored without service.
// B sells 2 on the 31st; A sells outside the month on 30/11 and 01/01.
void Diciembre(BaseDePrueba& b)
{
    // Tally for code "V": the 20th holds 5 + 7 of A, 8 of B and 3 without service, 23 in all; the
    // month adds 10 on the 3rd and 2 on the 31st for 35, while 100 and 1000 fall outside. Codes
    // "A" and "N" are counted apart.
    Run(b, 1, kDia20, kA, "V", 5);
    Run(b, 2, kDia20, kA, "V", 7);
    Run(b, 3, QDate(2026, 12, 3), kA, "V", 10);
    Run(b, 4, kDia20, kB, "V", 8);
    Run(b, 5, kDia20, kA, "A", 9);
    Run(b, 6, kDia20, kA, "N", 6);
    Run(b, 7, QDate(2026, 11, 30), kA, "V", 100);
    Run(b, 8, QDate(2027, 1, 1), kA, "V", 1000);
    Run(b, 9, QDate(2026, 12, 31), kB, "V", 2);
    Run(b, 10, kDia20, kSinDatos, "V", 3);
}

// Filter fields go form, time, origin, destination, the order cantidadBoletos builds by hand.
Filtro De(const Servicio& s)
{
    return {s.formula, s.hora, s.origen, s.destino};
}

// One listed run as a value; the defaulted == lets QCOMPARE compare whole lists.
struct Fila {
    QString fecha, formula;
    int cantidad;
    bool operator==(const Fila&) const = default;
};

QList<Fila> Filas(const ListaLibrecos& l)
{
    QList<Fila> f;
    for (const LibrecoReg& r : l.Reg)
        f << Fila{r.Fecha, r.Formula, r.CantBoletos};
    return f;
}

}  // namespace

namespace QTest {
// Lets QCOMPARE print a mismatching Fila; QTest releases the returned string with delete[], which
// is why it is a qstrdup copy.
template <> char* toString(const Fila& f)
{
    return qstrdup(qPrintable(QStringLiteral("(%1, %2, %3)").arg(f.fecha, f.formula).arg(f.cantidad)));
}
}  // namespace QTest

class TstVentas : public QObject {
    Q_OBJECT

private slots:
    // Counts on 20/12/2026 over the December fixture.
    void cantidadBoletos_data()
    {
        // Worked rows: form 12 on the 20th is 5 + 7 = 12, over the month it is 12 + 10 = 22; form
        // 13 over the month is 8 + 2 = 10; an unknown form and any mode outside 1 to 6 give 0;
        // voided code "A" on the 20th gives 9.
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("hora");
        QTest::addColumn<QString>("origen");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<qlonglong>("cantidad");
        const QString n;  // a filter never typed
        QTest::newRow("1 date, all forms") << 1 << "V" << n << n << n << n << 23LL;
        QTest::newRow("2 month, all forms") << 2 << "V" << n << n << n << n << 35LL;
        QTest::newRow("3 date, form 12") << 3 << "V"
                                         << "12" << n << n << n << 12LL;
        QTest::newRow("4 month, form 12") << 4 << "V"
                                          << "12" << n << n << n << 22LL;
        QTest::newRow("4 month, form 13") << 4 << "V"
                                          << "13" << n << n << n << 10LL;
        QTest::newRow("3 date, unknown form") << 3 << "V"
                                              << "99" << n << n << n << 0LL;
        QTest::newRow("5 date, service A") << 5 << "V" << n << "08:30"
                                           << "Norte"
                                           << "Sur" << 12LL;
        QTest::newRow("6 month, service A") << 6 << "V" << n << "08:30"
                                            << "Norte"
                                            << "Sur" << 22LL;
        QTest::newRow("6 month, quote in origin") << 6 << "V" << n << "09:00"
                                                  << "O'Higgins"
                                                  << "Oeste" << 10LL;
        // With no service typed, mode 5 counts only the settlement whose service fields are empty,
        // 3, not the day's 23.
        QTest::newRow("5 date, no service chosen") << 5 << "V" << n << n << n << n << 3LL;
        QTest::newRow("1 date, voided") << 1 << "A" << n << n << n << n << 9LL;
        QTest::newRow("no mode 0") << 0 << "V" << n << n << n << n << 0LL;
        QTest::newRow("no mode 7") << 7 << "V" << n << n << n << n << 0LL;
    }

    // A settlement stored without a form counts over all forms and for no form, not even an empty one.
    void sinFormula()
    {
        BASE_DE_PRUEBA(b);
        Run(b, 1, kDia20, kA, "V", 4, QVariant());
        Run(b, 2, kDia20, kA, "V", 6, QString(""));
        ListaLibrecos l;
        // Modes 1 and 2 count both the NULL-form and the empty-form settlement, 4 + 6 = 10; mode 3
        // asking for form "" counts only the empty-text one, 6.
        QCOMPARE(CantidadBoletos(b.sesion(), kDia20, 1, "V", {}, l), 10);
        QCOMPARE(CantidadBoletos(b.sesion(), kDia20, 2, "V", {}, l), 10);
        QCOMPARE(CantidadBoletos(b.sesion(), kDia20, 3, "V", {"", {}, {}, {}}, l), 6);
        // Comprobar reports nothing either for all forms or for the empty form.
        QVERIFY(totales::Comprobar(b.sesion()).isEmpty());
        QVERIFY(totales::Comprobar(b.sesion(), QString("")).isEmpty());
    }

    void cantidadBoletos()
    {
        QFETCH(int, modo);
        QFETCH(QString, codigo);
        QFETCH(QString, formula);
        QFETCH(QString, hora);
        QFETCH(QString, origen);
        QFETCH(QString, destino);
        QFETCH(qlonglong, cantidad);
        BASE_DE_PRUEBA(b);
        Diciembre(b);
        ListaLibrecos l;
        const Filtro f{formula, hora, origen, destino};
        QCOMPARE(CantidadBoletos(b.sesion(), kDia20, qint16(modo), codigo, f, l), cantidad);
        // Only month modes 2, 4 and 6 have a by-day counterpart; its Total must equal the single
        // count under the same filter, so both paths agree.
        if (modo % 2 == 0 && modo >= 2 && modo <= 6) {
            ListaLibrecos otra;
            QCOMPARE(VentasDelMes(b.sesion(), kDia20, qint16(modo), codigo, f, otra).Total(), cantidad);
        }
    }

    // The month day by day: the date figure is its day's share, and the days outside stay out.
    void porDia()
    {
        BASE_DE_PRUEBA(b);
        Diciembre(b);
        ListaLibrecos l;
        // PorDia is indexed from zero by day of month, so index 2 is the 3rd and 19 the 20th;
        // Primero is the first of the month whatever date is passed.
        const VentasMes mes = VentasDelMes(b.sesion(), QDate(2026, 12, 3), 2, "V", {}, l);
        QCOMPARE(mes.Primero, QDate(2026, 12, 1));
        QVector<qint64> esperado(31, 0);
        esperado[2] = 10;
        esperado[19] = 23;
        esperado[30] = 2;
        QCOMPARE(mes.PorDia, esperado);
        // Mode 1 on the 3rd gives that day's 10, which is PorDia[2], and lists no runs in l.
        QCOMPARE(CantidadBoletos(b.sesion(), QDate(2026, 12, 3), 1, "V", {}, l), 10);
        QCOMPARE(l.Reg.size(), 0);
    }

    // Mode 6 lists the service's sold runs by day, then as recorded: 03, 20, 20.
    void runsDelServicio()
    {
        BASE_DE_PRUEBA(b);
        Diciembre(b);
        ListaLibrecos l;
        // After mode 6, Cantidad holds the number of listed runs; rows come by date, then in
        // recorded order: pid 3 on the 3rd, then pids 1 and 2, dates as dd/MM/yyyy text.
        l.Cantidad = 0;
        QCOMPARE(CantidadBoletos(b.sesion(), kDia20, 6, "V", De(kA), l), 22);
        QCOMPARE(l.Cantidad, 3);
        QCOMPARE(Filas(l), (QList<Fila>{{"03/12/2026", "12", 10}, {"20/12/2026", "12", 5}, {"20/12/2026", "12", 7}}));

        ListaLibrecos vacia;
        // October has no runs of A, so the count and Cantidad are both 0.
        QCOMPARE(CantidadBoletos(b.sesion(), QDate(2026, 10, 1), 6, "V", De(kA), vacia), 0);
        QCOMPARE(vacia.Cantidad, 0);
    }

    // Runs on the first and last day count; the days just outside the month do not.
    void diasDelMes_data()
    {
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<int>("dias");
        QTest::newRow("February of a leap year") << QDate(2028, 2, 15) << 29;
        QTest::newRow("February") << QDate(2026, 2, 28) << 28;
        QTest::newRow("April") << QDate(2026, 4, 1) << 30;
        QTest::newRow("December into January") << QDate(2026, 12, 9) << 31;
    }

    void diasDelMes()
    {
        QFETCH(QDate, fecha);
        QFETCH(int, dias);
        // The 2028 row checks a leap February of 29 days.
        QCOMPARE(DiasDelMes(fecha), dias);
        BASE_DE_PRUEBA(b);
        const QDate primero(fecha.year(), fecha.month(), 1);
        const QDate ultimo = primero.addDays(dias - 1);
        // One run on the first and one on the last day, plus 100 the day before and 1000 the day
        // after; every month mode must give a vector of exactly DiasDelMes entries that opens with
        // 1, closes with 2 and totals 3.
        Run(b, 1, primero, kA, "V", 1);
        Run(b, 2, ultimo, kA, "V", 2);
        Run(b, 3, primero.addDays(-1), kA, "V", 100);
        Run(b, 4, ultimo.addDays(1), kA, "V", 1000);
        for (const qint16 modo : {2, 4, 6}) {
            ListaLibrecos l;
            const VentasMes mes = VentasDelMes(b.sesion(), fecha, modo, "V", De(kA), l);
            QCOMPARE(mes.PorDia.size(), dias);
            QCOMPARE(mes.PorDia.first(), 1);
            QCOMPARE(mes.PorDia.last(), 2);
            QCOMPARE(mes.Total(), 3);
        }
    }

    void totalMayorQue16Bits()
    {
        BASE_DE_PRUEBA(b);
        // Three runs of 30000 sum to 90000, past qint16's 32767, so the date count and the form
        // count of mode 4 must both keep the full sum.
        for (int pid = 1; pid <= 3; ++pid)
            Run(b, pid, kDia20, kA, "V", 30000);
        ListaLibrecos l;
        QCOMPARE(CantidadBoletos(b.sesion(), kDia20, 1, "V", {}, l), 90000);
        QCOMPARE(CantidadBoletos(b.sesion(), kDia20, 4, "V", De(kA), l), 90000);
    }
};

PRUEBA_GUILESS_MAIN(TstVentas)
#include "tst_ventas.moc"
