#pragma once

#include <QList>
#include <QStringList>

class Grilla;
class QWidget;

// The body both service pickers share: the window "Servicios Diarios", a grid of services with
// these captions and widths (twips) over a "salir" button that closes the screen, the screen
// anchoTwips wide. Returns the grid, which the screen fills and answers.
Grilla* ArmarServiciosDiarios(QWidget* pantalla, const QStringList& titulos, const QList<int>& anchos, int anchoTwips);
