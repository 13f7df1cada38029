#include "EjemplosDeHojas.h"
#include "LectorXlsx.h"
#include "Prueba.h"
#include "report/EscritorXlsx.h"
#include "report/HojaMovimientos.h"

#include <QTemporaryDir>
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

    // A list read a page at a time and written as it comes holds the cells a sheet held whole
    // holds; past a sheet's last row it goes on over further sheets, each with the head again.
    void libroLargo_data()
    {
        QTest::addColumn<int>("filas");
        QTest::addColumn<int>("filasPorHoja");
        QTest::addColumn<int>("hojas");
        QTest::newRow("short: held whole") << 8 << escritor_xlsx::kFilasPorHoja << 1;
        QTest::newRow("long: row by row") << 45 << escritor_xlsx::kFilasPorHoja << 1;
        QTest::newRow("long: over three sheets") << 45 << 4 + 16 << 3;
        QTest::newRow("long: the last sheet full") << 48 << 4 + 16 << 3;
    }

    void libroLargo()
    {
        QFETCH(int, filas);
        QFETCH(int, filasPorHoja);
        QFETCH(int, hojas);
        const QVector<libro::Movimiento> todos = ejemplos::Libro(filas);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("libro.xlsx");
        QString error;
        int escritas = 0;
        const Hoja larga = hoja_movimientos::Armar("MOVIMIENTOS", "Todos", ejemplos::LectorDeLibro{todos});
        QVERIFY2(escritor_xlsx::Guardar(larga, ruta, &error, &escritas, {filasPorHoja, 10}), qPrintable(error));
        QCOMPARE(escritas, hojas);
        // Texts in a short list stay shared, as in every other workbook.
        QCOMPARE(ParteDeXlsx(ruta, "xl/sharedStrings.xml").contains("usuario1"), filas <= 10);

        const int porHoja = filasPorHoja - 4;
        for (int k = 0; k < hojas; ++k) {
            const QString entera = dir.filePath(QStringLiteral("entera%1.xlsx").arg(k));
            QVERIFY(escritor_xlsx::Guardar(
                hoja_movimientos::Armar("MOVIMIENTOS", "Todos", todos.mid(k * porHoja, porHoja)), entera));
            const QStringList celdas = CeldasDeXlsx(ruta, k + 1);
            QVERIFY(celdas.size() > 40);
            QCOMPARE(celdas, CeldasDeXlsx(entera, 1));
        }
        QVERIFY(CeldasDeXlsx(ruta, hojas + 1).isEmpty());
        const QByteArray libro = ParteDeXlsx(ruta, "xl/workbook.xml");
        QVERIFY(libro.contains("name=\"Movimientos\""));
        QCOMPARE(libro.contains("name=\"Movimientos 3\""), hojas == 3);
    }
};

PRUEBA_GUILESS_MAIN(TstHojaMovimientos)
#include "tst_hojamovimientos.moc"
