#include "BaseDePrueba.h"
#include "Catalogo.h"
#include "PantallasDePrueba.h"
#include "controls/Grilla.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QProgressBar>
#include <QTest>

namespace {

// Whether anything listens to a signal of o; QObject tells only itself and its subclasses.
struct Oyentes : QObject {
    static bool Hay(const QObject* o, const QMetaMethod& senal) { return (o->*(&Oyentes::isSignalConnected))(senal); }
};

}  // namespace

// Every screen at the size it opens with: each field, list, grid and calendar has a name for
// assistive tools, a label reads its own text, no grid hides a column, no caption is cut, and a
// minimised window keeps its caption as its name. Every option, check box or checkable button
// does its work from its change of state, so an assistive tool's action does what a click does.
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

    // Whether the label reads out whatever text it is given: a probe replaces its text for a moment.
    static bool LeeSuTexto(QLabel* l)
    {
        const QString texto = l->text(), prueba = QStringLiteral("Valor de prueba");
        l->setText(prueba);
        const bool propio = Nombre(l) == prueba;
        l->setText(texto);
        return propio;
    }

    static QList<QAbstractButton*> ConEstado(QWidget* pantalla)
    {
        QList<QAbstractButton*> l;
        for (QAbstractButton* b : pantalla->findChildren<QAbstractButton*>()) {
            if (b->isCheckable())
                l << b;
        }
        return l;
    }

    // What a person sees of the screen: each control shown or not, available or not, its text and
    // state, the size of each list, and the messages shown.
    static QStringList Estado(QWidget* pantalla, const MensajesDePrueba& m)
    {
        QStringList l{pantalla->windowTitle()};
        for (QWidget* c : pantalla->findChildren<QWidget*>()) {
            QString e = QStringLiteral("%1 %2 visible=%3 enabled=%4")
                            .arg(c->metaObject()->className(), c->objectName())
                            .arg(c->isVisibleTo(pantalla))
                            .arg(c->isEnabled());
            if (auto* x = qobject_cast<QLabel*>(c))
                e += QStringLiteral(" \"%1\"").arg(x->text());
            else if (auto* x = qobject_cast<QLineEdit*>(c))
                e += QStringLiteral(" \"%1\"").arg(x->text());
            else if (auto* x = qobject_cast<QComboBox*>(c))
                e += QStringLiteral(" \"%1\"").arg(x->currentText());
            else if (auto* x = qobject_cast<QAbstractButton*>(c))
                e += QStringLiteral(" \"%1\" checked=%2").arg(x->text()).arg(x->isChecked());
            else if (auto* x = qobject_cast<QGroupBox*>(c))
                e += QStringLiteral(" \"%1\"").arg(x->title());
            else if (auto* x = qobject_cast<QProgressBar*>(c))
                e += QStringLiteral(" %1/%2").arg(x->value()).arg(x->maximum());
            else if (auto* x = qobject_cast<QAbstractItemView*>(c); x && x->model())
                e += QStringLiteral(" %1x%2").arg(x->model()->rowCount()).arg(x->model()->columnCount());
            l << e;
        }
        return l + m.textos();
    }

    static void Fixture(BaseDePrueba& b)
    {
        b.Sql("INSERT INTO Sectores (PID, CENTRO, HABILITADO, PerDiaAnt, CODIGO) VALUES (1, 'Terminal Norte', 1, 2, 1)");
        b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (1, 'Ruta 3')");
        b.Sql("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (1, '12', 'Ida', 1)");
    }

    static void Catalogo()
    {
        QTest::addColumn<QString>("nombre");
        for (const PantallaDelCatalogo& p : CatalogoDePantallas())
            QTest::newRow(qPrintable(p.nombre)) << p.nombre;
    }

    // The screen loaded and shown as the program shows it; null when the catalogue lacks it.
    static QWidget* Abrir(Ventanas& v, const QString& nombre)
    {
        for (const PantallaDelCatalogo& c : CatalogoDePantallas()) {
            if (c.nombre != nombre)
                continue;
            QWidget* w = c.obtener(v);
            Ventanas::Traer(w);
            return QTest::qWaitForWindowExposed(w) ? w : nullptr;
        }
        return nullptr;
    }

private slots:
    void pantalla_data() { Catalogo(); }

    void pantalla()
    {
        QFETCH(QString, nombre);
        BASE_DE_PRUEBA(b);
        Fixture(b);
        PantallasDePrueba p(b.sesion(), 3);
        QWidget* w = Abrir(p.v, nombre);
        QVERIFY(w);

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
        // A label reads its own text, unless it is the caption of a field; hidden ones too, as a
        // value shown later is read through the same label. A picture is read by its name instead.
        QStringList etiquetasAjenas;
        for (QLabel* l : w->findChildren<QLabel*>()) {
            if (!l->buddy() && l->pixmap().isNull() && l->picture().isNull() && !l->movie() && !LeeSuTexto(l))
                etiquetasAjenas << QStringLiteral("%1 reads \"%2\"").arg(l->objectName(), Nombre(l));
        }
        QVERIFY2(sinNombre.isEmpty(), qPrintable(sinNombre.join(", ")));
        QVERIFY2(etiquetasAjenas.isEmpty(), qPrintable(etiquetasAjenas.join(", ")));
        QVERIFY2(grillasCortadas.isEmpty(), qPrintable(grillasCortadas.join(", ")));
        QVERIFY2(leyendasCortadas.isEmpty(), qPrintable(leyendasCortadas.join(", ")));

        w->setWindowTitle(w->windowTitle() + QStringLiteral(" - prueba"));
        w->showMinimized();
        QVERIFY(w->isMinimized());
        QCOMPARE(Nombre(w), w->windowTitle());
    }

    // Nothing hangs on the click of a button that has a state. Then two copies of the screen, one
    // clicked and one driven through the accessibility action, button by button, look the same
    // after each button.
    void botonesConEstado_data() { Catalogo(); }

    void botonesConEstado()
    {
        QFETCH(QString, nombre);
        BASE_DE_PRUEBA(b);
        Fixture(b);
        PantallasDePrueba pc(b.sesion(), 3), pa(b.sesion(), 3);
        QWidget* clic = Abrir(pc.v, nombre);
        QWidget* accion = Abrir(pa.v, nombre);
        QVERIFY(clic && accion);
        const QList<QAbstractButton*> botones = ConEstado(clic), espejo = ConEstado(accion);
        QCOMPARE(espejo.size(), botones.size());

        QStringList alClic;
        for (QAbstractButton* x : botones) {
            if (Oyentes::Hay(x, QMetaMethod::fromSignal(&QAbstractButton::clicked)))
                alClic << x->objectName();
        }
        for (QButtonGroup* g : clic->findChildren<QButtonGroup*>()) {
            for (const QMetaMethod& s : {QMetaMethod::fromSignal(&QButtonGroup::buttonClicked),
                                         QMetaMethod::fromSignal(&QButtonGroup::idClicked),
                                         QMetaMethod::fromSignal(&QButtonGroup::buttonPressed),
                                         QMetaMethod::fromSignal(&QButtonGroup::idPressed),
                                         QMetaMethod::fromSignal(&QButtonGroup::buttonReleased),
                                         QMetaMethod::fromSignal(&QButtonGroup::idReleased)}) {
                if (Oyentes::Hay(g, s))
                    alClic << g->objectName() + "." + s.name();
            }
        }
        QVERIFY2(alClic.isEmpty(), qPrintable(alClic.join(", ")));

        for (int i = 0; i < botones.size(); ++i) {
            if (!botones[i]->isEnabled())
                continue;  // no one can choose it, by any means
            botones[i]->click();
            QVERIFY2(ElegirPorAccesibilidad(espejo[i]), qPrintable(espejo[i]->objectName()));
            const QStringList porAccion = Estado(accion, pa.m), porClic = Estado(clic, pc.m);
            if (porAccion != porClic)
                qWarning("after %s", qPrintable(botones[i]->objectName()));
            QCOMPARE(porAccion, porClic);
        }
    }
};

QTEST_MAIN(TstPantallas)
#include "tst_pantallas.moc"
