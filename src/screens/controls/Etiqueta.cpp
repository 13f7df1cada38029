#include "Etiqueta.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>

QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, QWidget* campo)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    if (campo) {
        l->setBuddy(campo);
        // Assistive tools read a buddy label for text boxes, but not for lists, grids and calendars.
        if (qobject_cast<QAbstractItemView*>(campo) || qobject_cast<QCalendarWidget*>(campo))
            campo->setAccessibleName(texto.simplified());
    }
    return l;
}
