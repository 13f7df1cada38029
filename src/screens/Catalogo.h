#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class Ventanas;

// Every screen by its form's name, loaded through the window registry: for the checks that walk
// all screens and for the pictures of them.
struct PantallaDelCatalogo {
    QString nombre;
    std::function<QWidget*(Ventanas&)> obtener;
};

QList<PantallaDelCatalogo> CatalogoDePantallas();
