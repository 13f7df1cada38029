/*
 * Tests the behaviour every window gets from `Ventanas::Traer`. A focused button is clicked by
 * Return or keypad Enter, but not when disabled. Enter on a list or grid row acts as a double
 * click on it, and Tab leaves the grid. A minimized window keeps its title as icon text. Each test
 * builds its own `Ventana`, which lays out a button, a list, a grid and a second button, fills the
 * list and grid, and only then hands the window to `Traer`.
 */
#include "BaseDePrueba.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "controls/Grilla.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// What every window gets from the registry without doing anything itself.
class TstReglasComunes : public QObject {
    Q_OBJECT

    // A window like any screen's, with the rules of the registry in force.
    struct Ventana {
        // `p` is built from `b.sesion()`, so `b` must be declared before `p`; members are
        // constructed in declaration order, not in initializer-list order.
        Ventana() : b(), p(b.sesion())
        {
            auto* v = new QVBoxLayout(&w);
            // `addWidget` reparents each widget to `w`, so `w` owns and deletes the four raw
            // pointers below. Adding them in this order also sets the Tab chain used at the end of
            // `enterEnUnaFilaEsDobleClic`.
            for (QWidget* c : std::initializer_list<QWidget*>{boton, lista, grilla, otroBoton})
                v->addWidget(c);
            lista->addItems({"uno", "dos"});
            grilla->setCols(2);
            // Row 0 of the grid is its header, so these two calls give data rows 1 and 2.
            grilla->AddItem({"1", "a"});
            grilla->AddItem({"2", "b"});
            Ventanas::Traer(&w);
        }
        BaseDePrueba b;
        PantallasDePrueba p;
        QWidget w;
        QPushButton* boton = new QPushButton("Confirmar");
        QListWidget* lista = new QListWidget;
        Grilla* grilla = new Grilla;
        QPushButton* otroBoton = new QPushButton("Salir");
    };

    // Sends the key to whatever widget holds focus, so callers set the focus first.
    static void Enter(Qt::Key k = Qt::Key_Return) { QTest::keyClick(QApplication::focusWidget(), k); }

private slots:
    void enterEnUnBotonLoPresiona_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("habilitado");
        QTest::addColumn<int>("pulsaciones");
        QTest::newRow("Return") << int(Qt::Key_Return) << true << 1;
        QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter) << true << 1;
        QTest::newRow("disabled button") << int(Qt::Key_Return) << false << 0;
    }

    void enterEnUnBotonLoPresiona()
    {
        QFETCH(int, tecla);
        QFETCH(bool, habilitado);
        QFETCH(int, pulsaciones);
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v.w));
        v.boton->setFocus();
        // Disabling the focused button makes Qt move focus elsewhere, so the key may reach another
        // widget or none; hence the check before sending it.
        v.boton->setEnabled(habilitado);
        QSignalSpy pulsado(v.boton, &QPushButton::clicked);
        if (QApplication::focusWidget())
            Enter(static_cast<Qt::Key>(tecla));
        QCOMPARE(pulsado.size(), pulsaciones);
    }

    void enterEnUnaFilaEsDobleClic()
    {
        Ventana v;
        QVERIFY(QTest::qWaitForWindowActive(&v.w));
        QSignalSpy lista(v.lista, &QListWidget::itemDoubleClicked);
        v.lista->setFocus();
        v.lista->setCurrentRow(1);
        Enter();
        QCOMPARE(lista.size(), 1);
        QCOMPARE(lista.at(0).at(0).value<QListWidgetItem*>()->text(), QString("dos"));

        QSignalSpy grilla(v.grilla, &Grilla::DblClick);
        v.grilla->setFocus();
        // Model row 1, column 1 is the second item's "b"; `Row()` counts the header as row 0, so
        // it reads 2 here.
        v.grilla->setCurrentIndex(v.grilla->model()->index(1, 1));
        Enter();
        QCOMPARE(grilla.size(), 1);
        QCOMPARE(v.grilla->Row(), 2);
        QCOMPARE(v.grilla->Text(), QString("b"));
        // Without data rows there is no row to act on: the header's double click (a sort) is not run.
        v.grilla->setRows(1);
        Enter();
        QCOMPARE(grilla.size(), 1);

        // Tab leaves the grid instead of walking its cells.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), v.otroBoton);
    }

    void minimizadaConservaSuNombre()
    {
        Ventana v;
        v.w.setWindowTitle("Sector: Retiro");
        // The title is set after `Traer`, so the icon text must follow later changes, not just
        // copy the title once.
        QCOMPARE(v.w.windowIconText(), QString("Sector: Retiro"));
    }
};

PRUEBA_MAIN(TstReglasComunes)
#include "tst_reglascomunes.moc"
