#include "BaseDePrueba.h"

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
        QVERIFY(stock::FormulaEnServicio(b.sesion(), 12));
        QVERIFY(!stock::FormulaEnServicio(b.sesion(), 13));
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
        QTest::newRow("en parte, por el principio") << 11999990 << 12000001 << false;
        QTest::newRow("lo envuelve") << 11999951 << 12000600 << false;
        QTest::newRow("a continuacion") << 12000501 << 12000550 << true;
        QTest::newRow("llena el hueco") << 12000501 << 12000600 << true;
        QTest::newRow("del hueco al segundo") << 12000551 << 12000610 << false;
        QTest::newRow("del primero al hueco") << 12000451 << 12000600 << false;
        QTest::newRow("envuelve los dos") << 11999951 << 12000700 << false;
        QTest::newRow("otro formulario") << 13000001 << 13000050 << true;
    }
    void guardarRango()
    {
        QFETCH(qint32, desde);
        QFETCH(qint32, hasta);
        QFETCH(bool, guardado);
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha) VALUES (1, 12000001, 12000500, '12', 1, ?)",
              {QDate(2026, 1, 5)});
        b.Sql("INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha) VALUES (2, 12000601, 12000650, '12', 0, ?)",
              {QDate(2026, 1, 5)});
        QCOMPARE(stock::GuardarRango(b.sesion(), desde, hasta, "12"), guardado);
        QCOMPARE(Escalar(b.sesion(), "SELECT count(*) FROM BOLETOS")->toInt(), guardado ? 3 : 2);
        if (!guardado)
            return;
        Consulta c(b.sesion(), "SELECT Desde, Hasta, formula, Asignado, Fecha, NroLibreco FROM BOLETOS WHERE PID = ?", {3});
        QVERIFY(c.Siguiente());
        QCOMPARE(c.Valor(0).toInt(), desde);
        QCOMPARE(c.Valor(1).toInt(), hasta);
        QCOMPARE(c.Valor(2).toString(), QString("12"));
        QCOMPARE(c.Valor(3).toInt(), 0);
        QCOMPARE(c.Valor(4).toDate(), b.sesion().FechaServidor());
        QVERIFY(c.Valor(5).isNull());
    }

    void primerRangoTomaLaClaveUno()
    {
        BASE_DE_PRUEBA(b);
        QVERIFY(stock::GuardarRango(b.sesion(), 12000001, 12000050, "12"));
        QVERIFY(stock::GuardarRango(b.sesion(), 12000051, 12000100, "12"));
        QCOMPARE(Escalar(b.sesion(), "SELECT PID FROM BOLETOS WHERE Desde = ?", {12000051})->toInt(), 2);
        QVERIFY(!stock::GuardarRango(b.sesion(), 12000051, 12000100, "12"));
        QCOMPARE(Escalar(b.sesion(), "SELECT count(*) FROM BOLETOS")->toInt(), 2);
    }
};

QTEST_GUILESS_MAIN(TstStock)
#include "tst_stock.moc"
