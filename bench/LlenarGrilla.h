#pragma once

#include "controls/Grilla.h"

#include <QElapsedTimer>

// Fills the grid the way the query screens do (hidden, row by row) with stock-like rows; returns
// the milliseconds it took.
inline qint64 LlenarGrilla(Grilla& g, int filas)
{
    g.setCols(6);
    g.show();
    QElapsedTimer t;
    t.start();
    g.setVisible(false);
    for (int i = 0; i < filas; ++i)
        g.AddItem({QString::number(i).rightJustified(6, QLatin1Char('0')), QStringLiteral("12"),
                   QString::number(12000001 + i), QString::number(12000050 + i), QStringLiteral("50"),
                   QStringLiteral("05/12/2026")});
    g.setVisible(true);
    return t.elapsed();
}
