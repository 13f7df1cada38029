// How long printing a long list takes: a free-stock list of 100,000 ranges (or the number given)
// laid out as the query screen does, its print preview opened on the first page, then the whole
// list written as a PDF. Memory is read before and after the PDF: the pages are drawn one at a
// time, so the peak should not grow with their number.
//   bench_impresion [RANGOS] [CARPETA]

#include "controls/Mensajes.h"
#include "controls/VistaPrevia.h"
#include "data/Columnas.h"
#include "report/ImpresionListas.h"
#include "report/PaginasHoja.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The process's peak resident memory, in MB, as the kernel counts it.
double PicoMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

QVector<QStringList> Rangos(int n)
{
    QVector<QStringList> filas;
    filas.reserve(n);
    for (int i = 0; i < n; ++i)
        filas.append({columnas::SeisCifras(i + 1), QString::number(100000001 + 50 * i),
                      QString::number(100000050 + 50 * i), QStringLiteral("10/01/2026"), QStringLiteral("50")});
    return filas;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rangos = argc > 1 ? atoi(argv[1]) : 100000;
    QTemporaryDir temporal;
    const QDir carpeta(argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporal.path());

    QElapsedTimer t;
    t.start();
    const Hoja hoja = impresion_listas::RangosLibres(Rangos(rangos), QStringLiteral("Todos"));
    const qint64 armar = t.restart();

    Mensajes mensajes;
    qint64 primera = 0;
    int paginas = 0;
    {
        VistaPrevia vista(mensajes, hoja, QStringLiteral("Librecos sin asignar"));
        primera = t.restart();
        paginas = vista.Paginas();
    }
    const double antes = PicoMB();

    const QString ruta = carpeta.filePath(QStringLiteral("librecos-sin-asignar.pdf"));
    t.restart();
    QString error;
    if (!paginas_hoja::GuardarPdf(hoja, ruta, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const qint64 pdf = t.elapsed();
    const double despues = PicoMB();

    std::printf("| Printing %d free ranges (%d pages) | ms | target | |\n|---|---:|---|---|\n", rangos, paginas);
    std::printf("| sheet laid out from the grid's rows | %lld | | |\n", static_cast<long long>(armar));
    std::printf("| preview open on its first page | %lld | < 500 ms | %s |\n", static_cast<long long>(primera),
                primera < 500 ? "met" : "MISSED");
    std::printf("| whole PDF written (%.1f MB) | %lld | reported | |\n", QFileInfo(ruta).size() / (1024.0 * 1024.0),
                static_cast<long long>(pdf));
    std::printf("| peak memory before and after the PDF | %.0f MB, %.0f MB | flat with the pages | %s |\n", antes,
                despues, despues - antes < 64 ? "met" : "MISSED");
    return 0;
}
