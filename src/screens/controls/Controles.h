#pragma once

#include <QString>
#include <QWidget>

// A control made for a screen, named as the form names it and placed in its parent.
template <class T> T* Control(QWidget* padre, const QString& nombre, T* w)
{
    w->setObjectName(nombre);
    w->setParent(padre);
    return w;
}

// Room for n characters of the widget's font.
inline int Ancho(const QWidget* w, int n)
{
    return w->fontMetrics().horizontalAdvance(QString(n, QLatin1Char('0')));
}
