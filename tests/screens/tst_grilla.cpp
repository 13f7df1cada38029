#include "Prueba.h"
#include "controls/Calendario.h"
#include "controls/Grilla.h"

#include <QSignalSpy>
#include <QTest>

class TstGrilla : public QObject {
    Q_OBJECT

    static QStringList Columna(const Grilla& g, int col)
    {
        QStringList c;
        for (int f = 1; f < g.Rows(); ++f)
            c << g.TextMatrix(f, col);
        return c;
    }

private slots:
    void filaCeroEsElEncabezado()
    {
        Grilla g;
        g.setCols(3);
        g.setTextMatrix(0, 0, "Nro");
        g.AddItem({"1", "a"});
        g.AddItem();
        g.setRow(2);
        g.setCol(2);
        g.setText("z");
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(g.TextMatrix(0, 0), QString("Nro"));
        QCOMPARE(g.model()->headerData(0, Qt::Horizontal), QVariant("Nro"));
        QCOMPARE(g.TextMatrix(2, 2), QString("z"));
        g.setRows(1);
        QCOMPARE(g.Rows(), 1);
        QCOMPARE(g.Rows() - 1, 0);
        QCOMPARE(g.TextMatrix(0, 0), QString("Nro"));
    }

    void ordenarLeeNumerosComoNumeros_data()
    {
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("numeros") << QStringList{"100", "9", "10"} << QStringList{"9", "10", "100"};
        QTest::newRow("ceros a la izquierda") << QStringList{"000010", "000009"} << QStringList{"000009", "000010"};
        QTest::newRow("texto") << QStringList{"b", "A", "c"} << QStringList{"A", "b", "c"};
        QTest::newRow("numeros antes que texto") << QStringList{"x", "2", "1"} << QStringList{"1", "2", "x"};
    }

    void ordenarLeeNumerosComoNumeros()
    {
        QFETCH(QStringList, valores);
        Grilla g;
        g.setCols(2);
        for (const QString& v : valores)
            g.AddItem({"otro", v});
        g.setCol(1);
        g.setSort(1);
        QTEST(Columna(g, 1), "esperado");
    }

    void anchosEnTwipsSobrevivenAlVaciado()
    {
        Grilla g;
        g.setCols(2);
        g.setColWidth(1, 2000);
        const int ancho = g.ColWidth(1);
        QVERIFY(qAbs(ancho - 2000) <= 15);
        g.AddItem({"1"});
        g.setRows(1);
        QCOMPARE(g.ColWidth(1), ancho);
    }

    void dobleClicYBotonDerecho()
    {
        Grilla g;
        g.setCols(2);
        g.AddItem({"1", "x"});
        g.AddItem({"2", "y"});
        g.resize(300, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy doble(&g, &Grilla::DblClick);
        QSignalSpy abajo(&g, &Grilla::MouseDown);
        const QPoint celda = g.visualRect(g.model()->index(1, 1)).center();
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, celda);
        QCOMPARE(doble.count(), 1);
        QCOMPARE(g.Row(), 2);
        QCOMPARE(g.Col(), 1);
        QTest::mousePress(g.viewport(), Qt::RightButton, {}, celda);
        QCOMPARE(abajo.last().at(0).value<Qt::MouseButton>(), Qt::RightButton);
    }

    void calendarioEnEspanol()
    {
        Calendario c;
        QCOMPARE(c.firstDayOfWeek(), Qt::Monday);
        QCOMPARE(c.locale().dayName(1), QString("lunes"));
        QSignalSpy doble(&c, &Calendario::DblClick);
        c.setSelectedDate(QDate(2026, 12, 5));
        emit c.activated(c.selectedDate());
        QCOMPARE(doble.count(), 1);
    }
};

PRUEBA_MAIN(TstGrilla)
#include "tst_grilla.moc"
