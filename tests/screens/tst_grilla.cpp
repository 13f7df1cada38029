#include "Prueba.h"
#include "controls/Calendario.h"
#include "controls/Grilla.h"
#include "startup/ErrorBD.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Rows 1 to n, read as they are shown: cell 0 the key, cell 1 the key counted down. Keys can go
// missing and reads can fail, as on a database others write to.
class FuenteDePrueba : public FuenteGrilla {
public:
    explicit FuenteDePrueba(int n) : n_(n) {}

    QVector<qint64> Claves(std::optional<qint64> despues, int n) override
    {
        if (fallarClaves == 0)
            throw ErrorBD("Se perdió la conexión con el servidor.");
        --fallarClaves;
        QVector<qint64> l;
        for (qint64 k = despues.value_or(0) + 1; k <= n_ && l.size() < n; ++k)
            l.append(k);
        return l;
    }

    QVector<Fila> Filas(qint64 primera, qint64 ultima) override
    {
        QVector<Fila> l;
        for (qint64 k = primera; k <= ultima; ++k) {
            if (!borradas.contains(k))
                l.append({k, {QString::number(k), QString::number(n_ + 1 - k)}});
        }
        return l;
    }

    QList<qint64> borradas;
    int fallarClaves = -1;  // reads of keys before one fails; negative: none fails

private:
    int n_;
};

}  // namespace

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

    void listaLeidaAlMostrarse_data()
    {
        QTest::addColumn<int>("filas");
        QTest::newRow("vacia") << 0;
        QTest::newRow("una pantalla") << 5;
        QTest::newRow("justo la primera lectura") << 2000;
        QTest::newRow("varias vueltas") << 120001;
    }

    // The first rows show at once, the rest come in while the window is used; the whole list ends
    // up in, and what replaces it, replaces it all.
    void listaLeidaAlMostrarse()
    {
        QFETCH(int, filas);
        Grilla g;
        g.setCols(2);
        g.AddItem({"antes"});
        QSignalSpy completa(g.modelo(), &ModeloGrilla::completa);
        g.Llenar(std::make_unique<FuenteDePrueba>(filas));
        QVERIFY(g.Rows() - 1 <= filas);
        if (g.Rows() - 1 < filas)
            QVERIFY(g.modelo()->leyendo());
        if (filas > 0)
            QCOMPARE(g.TextMatrix(1, 1), QString::number(filas));
        QVERIFY(completa.count() == 1 || completa.wait(30000));
        QCOMPARE(completa.count(), 1);
        QVERIFY(!g.modelo()->leyendo());
        QCOMPARE(g.Rows(), filas + 1);
        if (filas > 0)
            QCOMPARE(g.TextMatrix(filas, 0), QString::number(filas));
        g.setRows(1);
        QCOMPARE(g.Rows(), 1);
        g.AddItem({"otra"});
        QCOMPARE(g.TextMatrix(1, 0), QString("otra"));
    }

    // Rows coming in move neither the focus nor the marked row.
    void llenarNoMueveFocoNiFila()
    {
        QWidget w;
        auto* caja = new QLineEdit(&w);
        auto* g = new Grilla(&w);
        auto* v = new QVBoxLayout(&w);
        v->addWidget(caja);
        v->addWidget(g);
        g->setCols(2);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QSignalSpy completa(g->modelo(), &ModeloGrilla::completa);
        g->Llenar(std::make_unique<FuenteDePrueba>(60000));
        g->setFocus();
        g->setCurrentIndex(g->model()->index(2, 1));
        QVERIFY(completa.wait(30000));
        QCOMPARE(g->Row(), 3);
        QCOMPARE(g->currentIndex(), g->model()->index(2, 1));
        caja->setFocus();
        g->Llenar(std::make_unique<FuenteDePrueba>(60000));
        QVERIFY(completa.wait(30000));
        QCOMPARE(QApplication::focusWidget(), caja);
    }

    // A row gone between its key and its cells shows empty; its neighbours stay in their places.
    void filaIdaQuedaVacia()
    {
        Grilla g;
        g.setCols(2);
        auto f = std::make_unique<FuenteDePrueba>(300);
        f->borradas = {2, 200};
        g.Llenar(std::move(f));
        QCOMPARE(g.Rows(), 301);
        QStringList l;
        for (int r : {1, 2, 3, 199, 200, 201})
            l << g.TextMatrix(r, 0);
        QCOMPARE(l, (QStringList{"1", "", "3", "199", "", "201"}));
    }

    // The rows at the end of the keys read so far, seen before the rest of the keys come: once
    // those come, the rows after them show too, and the list read through in turn is whole.
    void filasVistasAntesDeLasDemasClaves()
    {
        Grilla g;
        g.setCols(2);
        g.Llenar(std::make_unique<FuenteDePrueba>(5000));
        QVERIFY(g.modelo()->leyendo());
        const int leidas = g.Rows() - 1;
        QCOMPARE(g.TextMatrix(leidas, 0), QString::number(leidas));
        g.modelo()->completar();
        QCOMPARE(g.TextMatrix(leidas + 1, 0), QString::number(leidas + 1));
        QStringList esperada;
        for (int k = 1; k <= 5000; ++k)
            esperada << QString::number(5001 - k);
        QCOMPARE(Columna(g, 1), esperada);
    }

    // Sorting and editing act on the whole list: it is read in first, its reading finished.
    void ordenarLeeLaListaEntera()
    {
        Grilla g;
        g.setCols(2);
        g.Llenar(std::make_unique<FuenteDePrueba>(5000));
        QVERIFY(g.modelo()->leyendo());
        g.setCol(1);
        g.setSort(1);
        QVERIFY(!g.modelo()->leyendo());
        QCOMPARE(g.Rows(), 5001);
        QCOMPARE(g.TextMatrix(1, 0), QString("5000"));
        QCOMPARE(g.TextMatrix(5000, 0), QString("1"));
        g.setTextMatrix(1, 1, "x");
        QCOMPARE(g.TextMatrix(1, 1), QString("x"));
    }

    // A failed read is told once; the rows read stay. On the first read the grid is left as it was.
    void lecturaFallida()
    {
        Grilla g;
        g.setCols(2);
        g.AddItem({"antes"});
        auto primera = std::make_unique<FuenteDePrueba>(5000);
        primera->fallarClaves = 0;
        QVERIFY_THROWS_EXCEPTION(ErrorBD, g.Llenar(std::move(primera)));
        QCOMPARE(g.TextMatrix(1, 0), QString("antes"));
        QSignalSpy fallo(g.modelo(), &ModeloGrilla::fallo);
        QSignalSpy completa(g.modelo(), &ModeloGrilla::completa);
        auto f = std::make_unique<FuenteDePrueba>(5000);
        f->fallarClaves = 1;
        g.Llenar(std::move(f));
        QVERIFY(fallo.wait(30000));
        QCOMPARE(fallo.count(), 1);
        QCOMPARE(fallo.first().first().toString(), QString("Se perdió la conexión con el servidor."));
        QCOMPARE(completa.count(), 0);
        QVERIFY(!g.modelo()->leyendo());
        QCOMPARE(g.Rows(), 2001);
        QCOMPARE(g.TextMatrix(2000, 0), QString("2000"));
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
