#pragma once

#include <QString>

class QLabel;
class QWidget;

// A label named as its control; when it heads a field it is that field's buddy, so assistive
// tools can name the field (a list, grid or calendar takes the text as its accessible name).
// A label that shows a value is headed the same way and keeps its own text as what is read.
QLabel* Etiqueta(QWidget* padre, const QString& nombre, const QString& texto, QWidget* campo = nullptr);
