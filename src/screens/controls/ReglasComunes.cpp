#include "ReglasComunes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace {

class Reglas : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && EsTeclaEnter(static_cast<QKeyEvent*>(e)))
            return Enter(o);
        if (e->type() == QEvent::FocusIn && o->isWidgetType())
            ALaVista(static_cast<QWidget*>(o));
        if (e->type() == QEvent::WindowTitleChange && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow())
                w->setWindowIconText(w->windowTitle());
        }
        return false;
    }

private:
    // True when Enter was taken here.
    static bool Enter(QObject* o)
    {
        if (auto* b = qobject_cast<QPushButton*>(o)) {
            if (!b->isEnabled())
                return false;
            b->click();
            return true;
        }
        if (auto* l = qobject_cast<QListWidget*>(o)) {
            if (QListWidgetItem* i = l->currentItem())
                emit l->itemDoubleClicked(i);
            return true;
        }
        return false;
    }

    // Tab scrolls a scroll area to the control it reaches, the arrows and assistive tools do not:
    // whatever moved the focus, the control that has it is scrolled into view, from its left edge
    // (where an option's mark and caption start) as far as the area's width lets.
    static void ALaVista(QWidget* w)
    {
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            auto* a = qobject_cast<QScrollArea*>(p);
            if (a && a->widget() && a->widget()->isAncestorOf(w)) {
                const int medioAncho = std::min(w->width(), a->viewport()->width()) / 2;
                const QPoint centro = w->mapTo(a->widget(), QPoint(medioAncho, w->height() / 2));
                a->ensureVisible(centro.x(), centro.y(), medioAncho, w->height() / 2);
                return;
            }
        }
    }
};

}  // namespace

bool EsTeclaEnter(const QKeyEvent* k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
           && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void InstalarReglasComunes()
{
    static Reglas* reglas = nullptr;
    if (reglas || !qApp)
        return;
    reglas = new Reglas(qApp);
    qApp->installEventFilter(reglas);
}
