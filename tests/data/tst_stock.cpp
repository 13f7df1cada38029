/*
 * Checks stock ranges against a real database that BASE_DE_PRUEBA builds for each test. It tests
 * whether a form number has a service, and how stock::GuardarRango accepts or refuses a ticket
 * range. Each test seeds BOLETOS, Servicios or BoletosUtilizados with plain SQL, then calls the
 * stock function. It then counts rows in BOLETOS and in the ledger table Movimientos, to show that
 * a refused range writes nothing and an accepted one writes one row. Ranges include both ends, so
 * sharing one ticket is an overlap, while starting one past another range's end is not.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Librecos.h"
#include "data/Stock.h"
#include "startup/Consulta.h"

#include <QTest>

// Stock ranges on a real engine: the form check and the refusal of ranges that share tickets.
class TstStock : public QObject {
    Q_OBJECT

private slots:
    void formulaEnServicio()
    {
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO Servicios (PID, codigo, numero, formula, ruta) VALUES (1, 1, 1, '12', 1)");
        // The service stores its form as the text '12'.
        QVERIFY(stock::FormulaEnServicio(b.sesion(), 12));
        QVERIFY(!stock::FormulaEnServicio(b.sesion(), 13));
        // 1 is refused even though it is the first digit of 12, so the match is on the whole
        // number.
        QVERIFY(!stock::FormulaEnServicio(b.sesion(), 1));
    }

    void guardarRango_data()
    {
        QTest::addColumn<qint32>("desde");
        QTest::addColumn<qint32>("hasta");
        QTest::addColumn<bool>("guardado");
        // Against the stored ranges 12000001-12000500 and 12000601-12000650.
        QTest::newRow("dentro") << 12000101 << 12000150 << false;
        QTest::newRow("igual") << 12000001 << 12000500 << false;
        QTest::newRow("en parte, por el final") << 12000451 << 12000550 << false;
        // One shared ticket is enough: this range ends on 12000001, the first stored ticket, and
        // is refused.
        QTest::newRow("en parte, por el principio") << 11999990 << 12000001 << false;
        QTest::newRow("lo envuelve") << 11999951 << 12000600 << false;
        // Starts right after 12000500, the last stored ticket, so touching without sharing is
        // accepted.
        QTest::newRow("a continuacion") << 12000501 << 12000550 << true;
        // Covers exactly the gap 12000501-12000600 between the two stored ranges.
        QTest::newRow("llena el hueco") << 12000501 << 12000600 << true;
        // The second stored row has Asignado 0, yet it blocks just as the assigned first row does.
        QTest::newRow("del hueco al segundo") << 12000551 << 12000610 << false;
        QTest::newRow("del primero al hueco") << 12000451 << 12000600 << false;
        QTest::newRow("envuelve los dos") << 11999951 << 12000700 << false;
        // Tickets of form 13 start at 13000001, so they share nothing with form 12's.
        QTest::newRow("otro formulario") << 13000001 << 13000050 << true;
    }
    void guardarRango()
    {
        QFETCH(qint32, desde);
        QFETCH(qint32, hasta);
        QFETCH(bool, guardado);
        BASE_DE_PRUEBA(b);
        b.Sql(
            "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha) VALUES (1, 12000001, 12000500, '12', 1, "
            "?)",
            {QDate(2026, 1, 5)});
        b.Sql(
            "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha) VALUES (2, 12000601, 12000650, '12', 0, "
            "?)",
            {QDate(2026, 1, 5)});
        QCOMPARE(bool(stock::GuardarRango(b.sesion(), desde, hasta, "12")), guardado);
        // A refused range leaves the two seeded rows alone; an accepted one adds exactly one.
        QCOMPARE(Escalar(b.sesion(), "SELECT count(*) FROM BOLETOS")->toInt(), guardado ? 3 : 2);
        if (!guardado)
            return;
        // The new row takes PID 3, one past the highest seeded key.
        Consulta c(b.sesion(), "SELECT Desde, Hasta, formula, Asignado, Fecha, NroLibreco FROM BOLETOS WHERE PID = ?",
                   {3});
        QVERIFY(c.Siguiente());
        QCOMPARE(c.Valor(0).toInt(), desde);
        QCOMPARE(c.Valor(1).toInt(), hasta);
        QCOMPARE(c.Valor(2).toString(), QString("12"));
        // A new range is unassigned, carries the session's server date and has no booklet number
        // yet.
        QCOMPARE(c.Valor(3).toInt(), 0);
        QCOMPARE(c.Valor(4).toDate(), b.sesion().FechaServidor());
        QVERIFY(c.Valor(5).isNull());
    }

    // 12000101-12000150 was received and then its booklet was used up: runs 12000101-12000130
    // sold and 12000131-12000150 voided, 12000201-12000250 received and deleted from stock,
    // 12000301-12000320 returned unsold and deleted, and 13000001-13000020 sold before the ledger
    // began. Only tickets sold or voided since their reception may not come in again.
    void yaRecibido_data()
    {
        QTest::addColumn<qint32>("desde");
        QTest::addColumn<qint32>("hasta");
        QTest::addColumn<int>("rechazo");
        QTest::addColumn<qint32>("previoDesde");
        QTest::addColumn<qint32>("previoHasta");
        QTest::addColumn<bool>("rendido");
        // Rejection reasons are compared as ints so they fit a QTest column.
        const int recibido = int(stock::Rechazo::Recibido);
        const int ninguno = int(stock::Rechazo::Ninguno);
        // For refused rows, previo is the whole received range rather than the sold run inside it.
        // Accepted rows give previo as 0-0, and it is not checked.
        QTest::newRow("el mismo libreco") << 12000101 << 12000150 << recibido << 12000101 << 12000150 << false;
        QTest::newRow("solo los anulados") << 12000131 << 12000150 << recibido << 12000101 << 12000150 << false;
        // Shares only 12000101 with the received range and is still refused.
        QTest::newRow("empieza antes") << 12000051 << 12000101 << recibido << 12000101 << 12000150 << false;
        QTest::newRow("termina despues") << 12000150 << 12000199 << recibido << 12000101 << 12000150 << false;
        QTest::newRow("a continuacion") << 12000151 << 12000200 << ninguno << 0 << 0 << false;
        QTest::newRow("justo antes") << 12000051 << 12000100 << ninguno << 0 << 0 << false;
        // Received, then removed with librecos::BorrarRango and never sold, so it may come in
        // again.
        QTest::newRow("dado de baja") << 12000201 << 12000250 << ninguno << 0 << 0 << false;
        // Only a run with code 'N' covers these tickets, and it does not block.
        QTest::newRow("devuelto sin vender") << 12000301 << 12000320 << ninguno << 0 << 0 << false;
        // The sold run 13000001 with 20 tickets covers 13000001-13000020, which becomes previo.
        // With no reception, rendido is set and the date is the run's earlier load date.
        QTest::newRow("rendido antes del libro") << 13000011 << 13000050 << recibido << 13000001 << 13000020 << true;
    }
    void yaRecibido()
    {
        QFETCH(qint32, desde);
        QFETCH(qint32, hasta);
        QFETCH(int, rechazo);
        QFETCH(qint32, previoDesde);
        QFETCH(qint32, previoHasta);
        QFETCH(bool, rendido);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        QVERIFY(stock::GuardarRango(s, 12000101, 12000150, "12"));
        // Deleting the stock row by SQL keeps whatever else the reception wrote, as for a used-up
        // booklet.
        b.Sql("DELETE FROM BOLETOS WHERE Desde = 12000101");
        const QDate hoy = s.FechaServidor();
        const QDate antes(2019, 3, 4);
        // Each run starts at NroBoleto and covers Cantidad tickets. 12000101 with 30 reaches
        // 12000130, and 12000131 with 20 reaches 12000150.
        b.Sql(
            "INSERT INTO BoletosUtilizados (PID, Numero, NroBoleto, Codigo, Cantidad, fechacarga) VALUES "
            "(1, 1, 12000101, 'V', 30, ?), (2, 1, 12000131, 'A', 20, ?), (3, 2, 12000301, 'N', 20, ?), "
            "(4, 3, 13000001, 'V', 20, ?)",
            {hoy, hoy, hoy, antes});
        QVERIFY(stock::GuardarRango(s, 12000201, 12000250, "12"));
        const auto pid = Escalar(s, "SELECT PID FROM BOLETOS WHERE Desde = ?", {12000201})->toInt();
        QVERIFY(librecos::BorrarRango(s, {pid, 12000201, 12000250}));
        // Counts are taken after all setup, so the checks below see only what the call under test
        // writes.
        const int antesFilas = Escalar(s, "SELECT count(*) FROM BOLETOS")->toInt();
        const int antesLibro = Escalar(s, "SELECT count(*) FROM Movimientos")->toInt();

        // The form comes from the ticket: 13000011 / 1000000 = 13, and 12000101 gives 12.
        const stock::Guardado g = stock::GuardarRango(s, desde, hasta, QString::number(desde / 1000000));
        QCOMPARE(int(g.rechazo), rechazo);
        QCOMPARE(Escalar(s, "SELECT count(*) FROM BOLETOS")->toInt(), antesFilas + (g ? 1 : 0));
        QCOMPARE(Escalar(s, "SELECT count(*) FROM Movimientos")->toInt(), antesLibro + (g ? 1 : 0));
        if (g)
            return;
        // A refusal reports the blocking range, whether it was sold rather than received, and the
        // date of that event.
        QCOMPARE(g.previo, (stock::Rango{previoDesde, previoHasta}));
        QCOMPARE(g.rendido, rendido);
        QCOMPARE(g.fecha, rendido ? antes : hoy);
    }

    void primerRangoTomaLaClaveUno()
    {
        BASE_DE_PRUEBA(b);
        QVERIFY(stock::GuardarRango(b.sesion(), 12000001, 12000050, "12"));
        QVERIFY(stock::GuardarRango(b.sesion(), 12000051, 12000100, "12"));
        // Keys count up from 1 on an empty table, so the second range gets 2.
        QCOMPARE(Escalar(b.sesion(), "SELECT PID FROM BOLETOS WHERE Desde = ?", {12000051})->toInt(), 2);
        // Repeating the second range exactly is refused and leaves the count at two.
        QVERIFY(!stock::GuardarRango(b.sesion(), 12000051, 12000100, "12"));
        QCOMPARE(Escalar(b.sesion(), "SELECT count(*) FROM BOLETOS")->toInt(), 2);
    }
};

PRUEBA_GUILESS_MAIN(TstStock)
#include "tst_stock.moc"
