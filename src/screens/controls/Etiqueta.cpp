#include "Etiqueta.h"

#include <QLabel>

QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, QWidget* campo)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    if (campo)
        l->setBuddy(campo);
    return l;
}
