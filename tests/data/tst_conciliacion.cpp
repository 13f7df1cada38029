/*
 * Checks that reconciling ticket stock balances: every ticket received for a form must be found
 * exactly once as free, in a booklet, sold, voided or removed. Helpers take form 12 through eight
 * steps in order: load, assign, settle, unassign, remove a free range, load again. Each step
 * relies on the state the earlier ones leave, so tests always replay steps from 1. The tests then
 * compare per-form totals and ledger histories, or change tables with raw SQL and check which runs
 * of tickets Conciliar reports as missing or counted twice.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Conciliacion.h"
#include "data/Librecos.h"
#include "data/Libro.h"
#include "data/Rendicion.h"
#include "data/Stock.h"
#include "startup/Consulta.h"

#include <QTest>

using conciliacion::PorFormula;
using conciliacion::Tramo;

// Needed so QVector<Tramo> can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QVector<Tramo>)

namespace {

const QDate kViaje(2026, 3, 5);

// Full ticket number of form 12.
constexpr qint32 N(qint32 serie)
{
    // For example, N(61) gives 12000061.
    return 12000000 + serie;
}

void Cargar(Sesion& s, qint64 ini, qint64 fin)
{
    // Each booklet-sized range is stored on its own. A QVERIFY failure here only returns from this
    // helper, so callers must check QTest::currentTestFailed.
    for (const stock::Rango& r : stock::CortarEnLibrecos(12, ini, fin).rangos)
        QVERIFY(stock::GuardarRango(s, r.desde, r.hasta, "12"));
}

// The free range of form 12 that starts at desde.
librecos::RangoElegido Libre(Sesion& s, qint32 desde)
{
    // Only a range whose first number equals desde exactly is taken.
    for (const LibrecoReg& r : librecos::ListarRangosLibresFormula(s, "12").Reg) {
        if (r.Desde.toInt() == desde)
            return {r.PID, desde, r.Hasta.toInt()};
    }
    // A default RangoElegido, whose pid 0 makes Asignar give up.
    return {};
}

qint32 Asignar(Sesion& s, qint32 desde)
{
    // The trip number comes from the last three digits. For example, N(61) gives 9000061, which
    // step 6 passes back when unassigning.
    const librecos::DatosAsignacion d = ViajeDePrueba(kViaje, 9000000 + desde % 1000);
    const librecos::RangoElegido r = Libre(s, desde);
    // A truthy result from AsignarLibrecos is treated as failure here. Like a missing range, it
    // yields 0, which callers check with QVERIFY.
    if (r.pid == 0 || librecos::AsignarLibrecos(s, d, {r}))
        return 0;
    // The PID of the booklet now open from desde, found through the settlement lookup.
    return rendicion::BuscarLibreco(s, desde, 0).PID;
}

// The life of form 12, one step after another.
void Paso(Sesion& s, int paso)
{
    // Cumulative state after each step. Step 3 sells 1-10, leaving 11-50 in the booklet. Step 4
    // voids 11-50. Step 5 sells 51-60 and returns 61-100. Step 6 assigns and unassigns 61-100.
    // Step 7 removes it (40 removed). Step 8 adds 101-150.
    switch (paso) {
        case 1:  // 100 tickets cut into two booklets: 1-50 and 51-100
            Cargar(s, 1, 100);
            break;
        case 2:
            QVERIFY(Asignar(s, N(1)));
            break;
        case 3:
            Rendir(s, "V", N(1), 10, false);
            break;
        case 4:  // voided to the last ticket: the stock row goes
            Rendir(s, "A", N(11), 40, true);
            break;
        case 5:  // sold in part, the rest back to stock as 61-100
            QVERIFY(Asignar(s, N(51)));
            Rendir(s, "V", N(51), 10, false);
            // An N run of 0 tickets with unassign set sends the unsold rest of the booklet back to
            // free stock.
            Rendir(s, "N", N(61), 0, true);
            break;
        case 6: {
            const qint32 pid = Asignar(s, N(61));
            QVERIFY(pid);
            QCOMPARE(librecos::DesasignarLibreco(s, {pid, N(61), N(100), 9000061}), librecos::Desasignacion::Hecha);
            break;
        }
        case 7:
            QVERIFY(librecos::BorrarRango(s, Libre(s, N(61))));
            break;
        case 8:
            Cargar(s, 101, 150);
            break;
    }
}

// Collects the movement codes in the order HistoriaBoleto lists them.
QStringList Historia(const Sesion& s, qint32 boleto)
{
    const libro::Listado l = libro::HistoriaBoleto(s, QString::number(boleto));
    QStringList codigos;
    for (const libro::Movimiento& m : l.movimientos)
        codigos << m.Codigo;
    return codigos;
}

PorFormula Formula12(const Sesion& s)
{
    const conciliacion::Conciliacion c = conciliacion::Conciliar(s, 12);
    // value(0) gives a default PorFormula when nothing comes back, so the later check on formula
    // fails instead of crashing.
    return c.formulas.value(0);
}

}  // namespace

// Where every ticket received went, on one form through its whole life and after statements run
// behind the program's back.
class TstConciliacion : public QObject {
    Q_OBJECT

private slots:
    void historiaDeVida_data()
    {
        QTest::addColumn<int>("pasos");
        QTest::addColumn<QList<qint64>>("totales");  // received, removed, free, in booklets, sold, voided
        QTest::addColumn<QStringList>("historia61");
        QTest::addColumn<QStringList>("historia11");
        // Each row expects a prefix of these histories. Ticket 61 stays at CARGA until step 5
        // settles its booklet.
        const QStringList h61 = {"CARGA", "ASIGNACION", "RENDICION_N", "ASIGNACION", "DESASIGNACION", "BAJA"};
        const QStringList h11 = {"CARGA", "ASIGNACION", "RENDICION_A"};
        QTest::newRow("carga cortada en librecos")
            << 1 << QList<qint64>{100, 0, 100, 0, 0, 0} << h61.mid(0, 1) << h11.mid(0, 1);
        QTest::newRow("asignacion") << 2 << QList<qint64>{100, 0, 50, 50, 0, 0} << h61.mid(0, 1) << h11.mid(0, 2);
        // After steps 1-3: 51-100 is free (50), 11-50 is still in the booklet (40), and 1-10 is
        // sold (10), making 100 received.
        QTest::newRow("V en parte") << 3 << QList<qint64>{100, 0, 50, 40, 10, 0} << h61.mid(0, 1) << h11.mid(0, 2);
        QTest::newRow("A hasta el final") << 4 << QList<qint64>{100, 0, 50, 0, 10, 40} << h61.mid(0, 1) << h11;
        QTest::newRow("N vuelve al stock") << 5 << QList<qint64>{100, 0, 40, 0, 20, 40} << h61.mid(0, 3) << h11;
        QTest::newRow("desasignacion") << 6 << QList<qint64>{100, 0, 40, 0, 20, 40} << h61.mid(0, 5) << h11;
        QTest::newRow("baja de un rango libre") << 7 << QList<qint64>{100, 40, 0, 0, 20, 40} << h61 << h11;
        QTest::newRow("segunda entrega") << 8 << QList<qint64>{150, 40, 50, 0, 20, 40} << h61 << h11;
    }

    // Runs steps 1 to pasos, then checks form 12's six totals against the row and the two ticket
    // histories.
    void historiaDeVida()
    {
        QFETCH(int, pasos);
        QFETCH(QList<qint64>, totales);
        QFETCH(QStringList, historia61);
        QFETCH(QStringList, historia11);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        for (int paso = 1; paso <= pasos; ++paso) {
            Paso(s, paso);
            // A failed QVERIFY inside a Paso helper does not end this test function, so the
            // failure is caught here before the balance check.
            if (QTest::currentTestFailed())
                return;
            // The balance holds after every step, for every form.
            QVERIFY2(conciliacion::Conciliar(s).cuadra(), qPrintable(QString("paso %1").arg(paso)));
        }
        const PorFormula p = Formula12(s);
        QCOMPARE(p.formula, 12);
        QCOMPARE((QList<qint64>{p.recibidos, p.retirados, p.libres, p.enLibrecos, p.vendidos, p.anulados}), totales);
        // The expected count, from what was received, must equal what was found across all places.
        QCOMPARE(p.esperados(), p.contados());
        QCOMPARE(Historia(s, N(61)), historia61);
        QCOMPARE(Historia(s, N(11)), historia11);
    }

    // Each row runs the given steps, then applies one statement that goes around the program and
    // lists the runs expected to be missing or doubled.
    void aEspaldasDelPrograma_data()
    {
        QTest::addColumn<int>("pasos");
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<int>("formula");
        QTest::addColumn<QVector<Tramo>>("faltantes");
        QTest::addColumn<QVector<Tramo>>("duplicados");
        QTest::newRow("rango libre borrado") << 8 << "DELETE FROM BOLETOS WHERE Desde = 12000101" << 12
                                             << QVector<Tramo>{{N(101), N(150)}} << QVector<Tramo>{};
        // With the free range 101-150 now starting at 106, tickets 101-105 are received but found
        // nowhere.
        QTest::newRow("rango libre recortado") << 8 << "UPDATE BOLETOS SET Desde = 12000106 WHERE Desde = 12000101"
                                               << 12 << QVector<Tramo>{{N(101), N(105)}} << QVector<Tramo>{};
        QTest::newRow("venta borrada") << 8 << "DELETE FROM BoletosUtilizados WHERE NroBoleto = 12000051" << 12
                                       << QVector<Tramo>{{N(51), N(60)}} << QVector<Tramo>{};
        QTest::newRow("libreco abierto borrado")
            << 3 << "DELETE FROM Librecos" << 12 << QVector<Tramo>{{N(11), N(50)}} << QVector<Tramo>{};
        // After step 3, 1-50 is an open booklet. Marking its stock row unassigned makes the whole
        // of 1-50 count as free as well.
        QTest::newRow("libreco abierto vuelto libre")
            << 3 << "UPDATE BOLETOS SET Asignado = 0" << 12 << QVector<Tramo>{} << QVector<Tramo>{{N(1), N(50)}};
        // Tickets 121-125 are still free, so a voided run over them counts them twice.
        QTest::newRow("libre anotado como anulado") << 8
                                                    << "INSERT INTO BoletosUtilizados (PID, Numero, NroBoleto, Codigo, "
                                                       "Cantidad) VALUES (99, 99, 12000121, 'A', 5)"
                                                    << 12 << QVector<Tramo>{} << QVector<Tramo>{{N(121), N(125)}};
        // Form 13 has no load in the ledger, so its whole range is found without having been
        // received.
        QTest::newRow("stock nunca recibido")
            << 1
            << "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado) VALUES (99, 13000001, 13000010, '13', 0)"
            << 13 << QVector<Tramo>{} << QVector<Tramo>{{13000001, 13000010}};
    }

    void aEspaldasDelPrograma()
    {
        QFETCH(int, pasos);
        QFETCH(QString, sentencia);
        QFETCH(int, formula);
        QFETCH(QVector<Tramo>, faltantes);
        QFETCH(QVector<Tramo>, duplicados);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        for (int paso = 1; paso <= pasos; ++paso)
            Paso(s, paso);
        // The balance must hold before the change, so any mismatch comes from the statement alone.
        QVERIFY(conciliacion::Conciliar(s).cuadra());
        b.Sql(sentencia);

        const conciliacion::Conciliacion todas = conciliacion::Conciliar(s);
        QVERIFY(!todas.cuadra());
        const conciliacion::Conciliacion una = conciliacion::Conciliar(s, formula);
        // A known form gives no error and exactly one PorFormula even when it does not balance.
        QVERIFY(una.error.isEmpty());
        QCOMPARE(una.formulas.size(), 1);
        const PorFormula p = una.formulas.first();
        QCOMPARE(p.faltantes, faltantes);
        QCOMPARE(p.duplicados, duplicados);
        QVERIFY(!p.cuadra());
        // The tickets listed are what the balance is short or over by.
        qint64 falta = 0, sobra = 0;
        for (const Tramo& t : p.faltantes)
            falta += t.cantidad();
        for (const Tramo& t : p.duplicados)
            sobra += t.cantidad();
        // For example, in "venta borrada", 51-60 is missing (falta 10, sobra 0), so contados is 10
        // below esperados.
        QCOMPARE(p.contados() - p.esperados(), sobra - falta);
        // The form asked for and the same form among all of them agree.
        for (const PorFormula& q : todas.formulas) {
            if (q.formula == formula)
                QCOMPARE(q.faltantes, faltantes);
        }
    }

    // Kept sales totals changed behind the program's back: reported for all forms and for the form
    // they belong to, with what they keep and what the runs sum to; the tickets still balance.
    void totalesAEspaldasDelPrograma_data()
    {
        // Kept totals in VentasDiarias are compared with what the settled runs sum to. After steps
        // 1-5, the runs give V = 20 (1-10 and 51-60) and A = 40 (11-50).
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<qlonglong>("guardado");
        QTest::addColumn<qlonglong>("rendido");
        QTest::newRow("total cambiado") << "UPDATE VentasDiarias SET Cantidad = 21 WHERE Codigo = 'V'"
                                        << "V" << 21LL << 20LL;
        // With the A row gone, the kept total reads as 0 against 40 from the runs.
        QTest::newRow("total borrado") << "DELETE FROM VentasDiarias WHERE Codigo = 'A'"
                                       << "A" << 0LL << 40LL;
        QTest::newRow("total sin runs") << "INSERT INTO VentasDiarias (Codigo, Fecha, Formula, SinFormula, Cantidad) "
                                           "VALUES ('V', '2026-01-01', '12', 0, 7)"
                                        << "V" << 7LL << 0LL;
        // Deleting the run at 51 leaves V runs summing to 10 against a kept 20.
        QTest::newRow("run borrada") << "DELETE FROM BoletosUtilizados WHERE NroBoleto = 12000051"
                                     << "V" << 20LL << 10LL;
    }

    void totalesAEspaldasDelPrograma()
    {
        QFETCH(QString, sentencia);
        QFETCH(QString, codigo);
        QFETCH(qlonglong, guardado);
        QFETCH(qlonglong, rendido);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        for (int paso = 1; paso <= 5; ++paso)
            Paso(s, paso);
        QVERIFY(conciliacion::Conciliar(s).cuadra());
        b.Sql(sentencia);

        // The all-forms and single-form reconciliations must report the same single mismatch.
        for (const conciliacion::Conciliacion& c : {conciliacion::Conciliar(s), conciliacion::Conciliar(s, 12)}) {
            QVERIFY(!c.cuadra());
            QCOMPARE(c.ventas.size(), 1);
            QCOMPARE(c.ventas[0].codigo, codigo);
            QCOMPARE(c.ventas[0].formula, QString("12"));
            QCOMPARE(c.ventas[0].guardado, guardado);
            QCOMPARE(c.ventas[0].rendido, rendido);
        }
        // Another form's totals are not this one's.
        b.Sql("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (1, '30', '', 1)");
        QVERIFY(conciliacion::Conciliar(s, 30).ventas.isEmpty());
    }

    // Ranges reaching into form 12 from below, as far as a booklet or further: one form's
    // reconciliation finds the same as the reconciliation of every form.
    void unaFormulaComoTodas_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::addColumn<QVector<Tramo>>("faltantes");
        QTest::addColumn<QVector<Tramo>>("duplicados");
        // Rows of form 11 whose ranges end at or past 12000000 (N(0)), the first number of form
        // 12's span.
        const QString libre = "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado) VALUES (99, %1, %2, '11', 0)";
        const QString run =
            "INSERT INTO BoletosUtilizados (PID, Numero, NroBoleto, Codigo, Cantidad) VALUES (99, 99, %1, 'V', %2)";
        const QString libro =
            "INSERT INTO Movimientos (PID, Operacion, Formula, Desde, Hasta) VALUES (999, '%1', 11, "
            "11000001, %2)";
        QTest::newRow("libre de un libreco hasta el primer numero")
            << libre.arg(11999951).arg(12000000) << QVector<Tramo>{} << QVector<Tramo>{{N(0), N(0)}};
        QTest::newRow("libre de un boleto mas que un libreco")
            << libre.arg(11999950).arg(12000000) << QVector<Tramo>{} << QVector<Tramo>{{N(0), N(0)}};
        // Ending at 11999999, the range stays inside form 11 and form 12 still balances.
        QTest::newRow("libre que termina justo antes")
            << libre.arg(11000001).arg(11999999) << QVector<Tramo>{} << QVector<Tramo>{};
        QTest::newRow("libre largo que pisa lo recibido")
            << libre.arg(11000001).arg(12000120) << QVector<Tramo>{} << QVector<Tramo>{{N(0), N(120)}};
        QTest::newRow("run de un libreco")
            << run.arg(11999951).arg(50) << QVector<Tramo>{} << QVector<Tramo>{{N(0), N(0)}};
        QTest::newRow("run de un boleto mas")
            << run.arg(11999950).arg(51) << QVector<Tramo>{} << QVector<Tramo>{{N(0), N(0)}};
        QTest::newRow("libreco abierto largo")
            << "INSERT INTO Librecos (PID, DESDE, HASTA, FORMULA) VALUES (99, 11000001, 12000005, 11)"
            << QVector<Tramo>{} << QVector<Tramo>{{N(0), N(5)}};
        // An opening balance running to 12000150 expects N(0)-N(150) to have been received, but
        // they are not found.
        QTest::newRow("saldo inicial largo")
            << libro.arg("APERTURA_STOCK").arg(12000150) << QVector<Tramo>{{N(0), N(150)}} << QVector<Tramo>{};
        QTest::newRow("baja larga") << libro.arg("BAJA").arg(12000010) << QVector<Tramo>{}
                                    << QVector<Tramo>{{N(0), N(10)}};
    }

    // Runs all eight steps, applies the statement, and requires reconciling form 12 alone to match
    // form 12's entry among all forms.
    void unaFormulaComoTodas()
    {
        QFETCH(QString, sentencia);
        QFETCH(QVector<Tramo>, faltantes);
        QFETCH(QVector<Tramo>, duplicados);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        for (int paso = 1; paso <= 8; ++paso)
            Paso(s, paso);
        b.Sql(sentencia);
        const PorFormula una = Formula12(s);
        QCOMPARE(una.faltantes, faltantes);
        QCOMPARE(una.duplicados, duplicados);
        const auto totales = [](const PorFormula& p) {
            return QList<qint64>{p.recibidos, p.retirados, p.libres, p.enLibrecos, p.vendidos, p.anulados};
        };
        for (const PorFormula& p : conciliacion::Conciliar(s).formulas) {
            if (p.formula == 12) {
                QCOMPARE(totales(una), totales(p));
                QCOMPARE(una.faltantes, p.faltantes);
                QCOMPARE(una.duplicados, p.duplicados);
            }
        }
    }

    // A form is known when it has tickets or is catalogued. A form whose numbers, at a million per
    // form, would pass 2147483647 is not: 3000 would start at 3000000000.
    void formulaPedida_data()
    {
        QTest::addColumn<int>("formula");
        QTest::addColumn<bool>("conocida");
        QTest::newRow("con boletos") << 12 << true;
        QTest::newRow("catalogada sin boletos") << 30 << true;
        QTest::newRow("desconocida") << 99 << false;
        QTest::newRow("negativa") << -1 << false;
        QTest::newRow("pasa de 32767") << 40000 << false;
        QTest::newRow("sin numeros de 32 bits") << 3000 << false;
    }

    void formulaPedida()
    {
        QFETCH(int, formula);
        QFETCH(bool, conocida);
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (1, '30', '', 1)");
        Paso(b.sesion(), 1);
        // The number of ledger rows is taken before and after, so reconciling must write nothing,
        // even when it reports an error.
        const int movimientos = Escalar(b.sesion(), "SELECT COUNT(*) FROM Movimientos")->toInt();
        const conciliacion::Conciliacion c = conciliacion::Conciliar(b.sesion(), formula);
        QCOMPARE(c.error.isEmpty(), conocida);
        QCOMPARE(c.formulas.size(), conocida ? 1 : 0);
        if (conocida) {
            QCOMPARE(c.formulas.first().formula, formula);
            // Form 30 has no tickets at all and still balances.
            QVERIFY(c.cuadra());
        }
        QCOMPARE(Escalar(b.sesion(), "SELECT COUNT(*) FROM Movimientos")->toInt(), movimientos);
    }

    // Form 2147 holds 2147483600-2147483647. Cutting Hasta to 2147483640 leaves the last seven
    // numbers, 2147483641-2147483647, missing; computing them must not overflow 32 bits.
    void ultimoNumeroPosible()
    {
        BASE_DE_PRUEBA(b);
        // The last ticket of the last form that fits in 32 bits: the edge after it is past 32 bits.
        QVERIFY(stock::GuardarRango(b.sesion(), 2147483600, 2147483647, "2147"));
        QVERIFY(conciliacion::Conciliar(b.sesion()).cuadra());
        b.Sql("UPDATE BOLETOS SET Hasta = 2147483640");
        const conciliacion::Conciliacion c = conciliacion::Conciliar(b.sesion(), 2147);
        QCOMPARE(c.formulas.value(0).faltantes, (QVector<Tramo>{{2147483641, 2147483647}}));
    }
};

PRUEBA_GUILESS_MAIN(TstConciliacion)
#include "tst_conciliacion.moc"
