#include "LlenarGrilla.h"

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
    const qint64 llenar = LlenarGrilla(g, filas);
    QElapsedTimer t;
    t.start();
    g.setCol(2);
    g.setSort(1);
    const qint64 ordenar = t.elapsed();
    std::printf("rows %d: fill %lld ms, sort %lld ms\n", filas, static_cast<long long>(llenar),
                static_cast<long long>(ordenar));
    return 0;
}
