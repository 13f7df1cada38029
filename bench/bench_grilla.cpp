#include "controls/Grilla.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

// Fills the grid the way the query screens do (hidden, row by row) and sorts it.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int filas = argc > 1 ? atoi(argv[1]) : 100000;
    Grilla g;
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
    const qint64 llenar = t.restart();
    g.setCol(2);
    g.setSort(1);
    const qint64 ordenar = t.elapsed();
    std::printf("rows %d: fill %lld ms, sort %lld ms\n", filas, static_cast<long long>(llenar),
                static_cast<long long>(ordenar));
    return 0;
}
