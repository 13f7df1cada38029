#include "EjemplosDeHojas.h"
#include "Prueba.h"
#include "report/HojaMovimientos.h"

#include <QTest>

using ejemplos::Rendicion;

// The ledger rows as listed and exported: the same columns, numbers as numbers, moments as dates.
class TstHojaMovimientos : public QObject {
    Q_OBJECT

private slots:
    void celdas_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<bool>("conSerie");
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QString>("libreco");
        QTest::newRow("conocida") << "RENDICION_V" << true << "Rendición: vendidos"
                                  << "9000042";
        // Rows written before the serial was kept name the booklet by its key.
        QTest::newRow("sin serie") << "CIERRE" << false << "Fin del libreco: sobrantes al stock"
                                   << "3";
        QTest::newRow("codigo desconocido") << "OTRA_COSA" << true << "OTRA_COSA"
                                            << "9000042";
    }

    void celdas()
    {
        QFETCH(QString, codigo);
        QFETCH(bool, conSerie);
        QFETCH(QString, operacion);
        QFETCH(QString, libreco);
        libro::Movimiento m = Rendicion();
        m.Codigo = codigo;
        if (!conSerie)
            m.NrSerie.reset();
        QCOMPARE(hoja_movimientos::Celdas(m),
                 (QStringList{"16/03/2026 18:00:00", "beto", "Terminal", operacion, "12", "12000001", "12000010",
                              libreco, "17", "05/03/2026", "V 10"}));
        QCOMPARE(hoja_movimientos::Celdas(m).size(), hoja_movimientos::Titulos().size());
    }

    void hoja()
    {
        libro::Movimiento vacio;
        vacio.Momento = QDateTime(QDate(2026, 3, 16), QTime(6, 0));
        vacio.Codigo = "ESQUEMA";
        const Hoja h = hoja_movimientos::Armar("HISTORIA", "Boleto 12000001", {Rendicion(), vacio});
        QCOMPARE(h.orientacion, Hoja::Orientacion::Horizontal);
        QCOMPARE(h.texto(0, 0), QString("HISTORIA"));
        QCOMPARE(h.texto(1, 0), QString("Boleto 12000001"));
        for (int c = 0; c < hoja_movimientos::Titulos().size(); ++c)
            QCOMPARE(h.texto(3, c), hoja_movimientos::Titulos()[c]);
        // 16/03/2026 is day 46097 of a spreadsheet; six in the evening three quarters of it.
        QCOMPARE(h.buscar(4, 0)->valor.toDouble(), 46097.75);
        QCOMPARE(h.buscar(4, 0)->formatoNumero, QString("dd/mm/yyyy hh:mm:ss"));
        QCOMPARE(h.buscar(4, 5)->valor, QVariant(12000001));
        QCOMPARE(h.buscar(4, 9)->valor.toDouble(), 46086.0);
        QCOMPARE(h.texto(5, 3), QString("Tablas creadas o actualizadas"));
        QVERIFY(!h.buscar(5, 5));
        QCOMPARE(h.filas(), 6);
    }
};

PRUEBA_GUILESS_MAIN(TstHojaMovimientos)
#include "tst_hojamovimientos.moc"
