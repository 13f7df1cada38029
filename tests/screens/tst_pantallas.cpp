#include "BaseDePrueba.h"
#include "Catalogo.h"
#include "PantallasDePrueba.h"
#include "controls/Grilla.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Every screen at the size it opens with: each field, list, grid and calendar has a name for
// assistive tools, no grid hides a column, no caption is cut, and a minimised window keeps its
// caption as its name.
class TstPantallas : public QObject {
    Q_OBJECT

    static QString Nombre(QObject* o)
    {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(o);
        return i ? i->text(QAccessible::Name) : QString();
    }

    // Controls a person fills or picks from; what sits inside a calendar, combo box or view belongs to it.
    static bool NecesitaNombre(QWidget* w, QWidget* pantalla)
    {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractItemView*>(w)
            && !qobject_cast<QCalendarWidget*>(w) && !qobject_cast<QAbstractSpinBox*>(w))
            return false;
        for (QWidget* p = w->parentWidget(); p && p != pantalla; p = p->parentWidget()) {
            if (qobject_cast<QCalendarWidget*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p))
                return false;
        }
        return true;
    }

    static QString Leyenda(QWidget* w)
    {
        if (auto* l = qobject_cast<QLabel*>(w))
            return l->wordWrap() ? QString() : l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            return b->text();
        return {};
    }

    static void Fixture(BaseDePrueba& b)
    {
        b.Sql("INSERT INTO Sectores (PID, CENTRO, HABILITADO, PerDiaAnt, CODIGO) VALUES (1, 'Terminal Norte', 1, 2, 1)");
        b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (1, 'Ruta 3')");
        b.Sql("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (1, '12', 'Ida', 1)");
    }

private slots:
    void pantalla_data()
    {
        QTest::addColumn<QString>("nombre");
        for (const PantallaDelCatalogo& p : CatalogoDePantallas())
            QTest::newRow(qPrintable(p.nombre)) << p.nombre;
    }

    void pantalla()
    {
        QFETCH(QString, nombre);
        BASE_DE_PRUEBA(b);
        Fixture(b);
        PantallasDePrueba p(b.sesion(), 3);
        QWidget* w = nullptr;
        for (const PantallaDelCatalogo& c : CatalogoDePantallas()) {
            if (c.nombre == nombre)
                w = c.obtener(p.v);
        }
        QVERIFY(w);
        Ventanas::Traer(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));

        QStringList sinNombre, grillasCortadas, leyendasCortadas;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w))
                continue;
            if (NecesitaNombre(c, w) && Nombre(c).trimmed().isEmpty())
                sinNombre << c->objectName() + "/" + c->metaObject()->className();
            if (auto* g = qobject_cast<Grilla*>(c)) {
                int ancho = 0;
                for (int col = 0; col < g->Cols(); ++col)
                    ancho += g->columnWidth(col);
                if (ancho > g->viewport()->width())
                    grillasCortadas << QStringLiteral("%1: %2 > %3").arg(g->objectName()).arg(ancho).arg(g->viewport()->width());
                for (int col = 0; col < g->Cols(); ++col) {
                    if (g->columnWidth(col) < g->horizontalHeader()->sectionSizeHint(col))
                        leyendasCortadas << g->objectName() + ": " + g->TextMatrix(0, col);
                }
            }
            const QString leyenda = Leyenda(c);
            if (!leyenda.isEmpty() && c->width() < c->sizeHint().width())
                leyendasCortadas << QStringLiteral("%1 \"%2\": %3 < %4").arg(c->objectName(), leyenda).arg(c->width()).arg(c->sizeHint().width());
        }
        QVERIFY2(sinNombre.isEmpty(), qPrintable(sinNombre.join(", ")));
        QVERIFY2(grillasCortadas.isEmpty(), qPrintable(grillasCortadas.join(", ")));
        QVERIFY2(leyendasCortadas.isEmpty(), qPrintable(leyendasCortadas.join(", ")));

        w->setWindowTitle(w->windowTitle() + QStringLiteral(" - prueba"));
        w->showMinimized();
        QVERIFY(w->isMinimized());
        QCOMPARE(Nombre(w), w->windowTitle());
    }
};

QTEST_MAIN(TstPantallas)
#include "tst_pantallas.moc"
