/*
 * Times the program's list and export routines on a generated database and prints each result as a
 * Markdown table row. MedirListas reads free stock, one form's free ranges, booklets in use and
 * the ledger through the data functions and grids. It sets each beside a bare forward-only driver
 * read of a matching statement and requires at most twice its per-row cost. It also checks the
 * unfiltered ledger view's first screenful time and memory. MedirExportacion writes the ledger to
 * a workbook and lays out its pages, checking peak memory; both return false when any target is
 * missed.
 */
#include "Listas.h"

#include "accountability/GrillaMovimientos.h"
#include "controls/Grilla.h"
#include "data/Librecos.h"
#include "data/Libro.h"
#include "queries/ListasLibrecos.h"
#include "report/EscritorXlsx.h"
#include "report/HojaMovimientos.h"
#include "report/PaginasHoja.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The fastest of three runs, in ms: the neighbours' load only ever adds.
double Mejor(const std::function<void()>& f)
{
    // Starts high enough that the first run always replaces it.
    double mejor = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        mejor = std::min(mejor, double(t.nsecsElapsed()) / 1e6);
    }
    return mejor;
}

// The driver alone: a forward-only query reading every column of every row.
qint64 Piso(const Sesion& s, const QString& sql, const QVariantList& valores)
{
    // Every value is fetched, so the driver's conversion of each cell is counted. The result is
    // the number of rows read.
    QSqlQuery q(s.db());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    q.exec();
    const int columnas = q.record().count();
    qint64 filas = 0;
    while (q.next()) {
        for (int c = 0; c < columnas; ++c)
            q.value(c);
        ++filas;
    }
    return filas;
}

// The memory the process holds now, in MB (Linux).
double Residente()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is resident pages, converted to MB through the page size. An
    // unreadable file gives 0.
    const QList<QByteArray> campos = f.readAll().split(' ');
    return campos.size() > 1 ? campos[1].toDouble() * double(getpagesize()) / (1024.0 * 1024.0) : 0;
}

// One printed row: nuestro and piso are total milliseconds for all rows.
struct Fila {
    const char* nombre;
    qint64 filas;
    double nuestro;  // ms
    double piso;     // ms
};

}  // namespace

bool MedirListas(const Sesion& s)
{
    bool cumple = true;
    std::printf(
        "\n| List | Rows | ms | µs per row | Driver alone µs per row | × driver | Target | |\n"
        "|---|---:|---:|---:|---:|---:|---|---|\n");
    const auto fila = [&](const Fila& f) {
        // Per-row microseconds, with rows floored at 1. For example, 200 ms over 100000 rows is 2
        // µs; against 1.2 µs for the driver that is 1.67×, met. A single miss clears cumple for
        // good.
        const double nuestro = f.nuestro * 1000.0 / double(std::max<qint64>(1, f.filas));
        const double piso = f.piso * 1000.0 / double(std::max<qint64>(1, f.filas));
        const double veces = nuestro / std::max(piso, 1e-9);
        cumple = cumple && veces <= 2;
        std::printf("| %s | %lld | %.2f | %.2f | %.2f | %.2f | ≤ 2× | %s |\n", f.nombre,
                    static_cast<long long>(f.filas), f.nuestro, nuestro, piso, veces, veces <= 2 ? "met" : "MISSED");
    };

    // Free stock: the list, and the cells the grid shows.
    qint64 rangos = 0;
    const double stock = Mejor([&] { rangos = librecos::CeldasRangosLibres(s, QString(), true).size(); });
    const double pisoStock = Mejor([&] {
        Piso(s, QStringLiteral("SELECT pid, desde, hasta, Fecha FROM boletos where asignado =0 order by desde"), {});
    });
    fila({"free stock in one statement (the administration tool's report)", rangos, stock, pisoStock});
    // As the screens read it: its keys, then every page, as a print does.
    qint64 enGrilla = 0;
    // The grid model is completed, then column 0 of every row is read; Rows() − 1 leaves out the
    // header row.
    const double grilla = Mejor([&] {
        Grilla g;
        listas_librecos::Diseno(g, 0, listas_librecos::Pantalla::Consultas);
        listas_librecos::ListarRangos(g, s, ListaFormularios{}, 0, listas_librecos::Pantalla::Consultas);
        g.modelo()->completar();
        for (int r = 1; r < g.Rows(); ++r)
            g.TextMatrix(r, 0);
        enGrilla = g.Rows() - 1;
    });
    fila({"free stock through the grid, every page read", enGrilla, grilla, pisoStock});
    std::fflush(stdout);

    // Shorter lists, read many times: the time of one read, the fastest of three runs of 50.
    const auto promedio = [](const std::function<void()>& f) {
        constexpr int kVeces = 50;
        return Mejor([&] {
                   for (int i = 0; i < kVeces; ++i)
                       f();
               })
               / kVeces;
    };
    // The form of the lowest free range; with no free stock the form is empty.
    const QVariant formula = Escalar(s, QStringLiteral("SELECT formula FROM boletos WHERE asignado = 0 ORDER BY desde"))
                                 .value_or(QVariant());
    qint64 deFormula = 0;
    const double libresFormula =
        promedio([&] { deFormula = librecos::ListarRangosLibresFormula(s, formula.toString()).Reg.size(); });
    const double pisoFormula = promedio([&] {
        Piso(s,
             QStringLiteral(
                 "SELECT pid, desde, hasta, Fecha FROM boletos where formula = ? and Asignado = 0 order by desde"),
             {formula.toString()});
    });
    fila({"free ranges of one form (the assignment's list)", deFormula, libresFormula, pisoFormula});
    const struct {
        const char* nombre;
        qint16 tipo;
    } librecosEnUso[] = {{"untouched booklets", 0}, {"partly settled booklets", 1}};
    for (const auto& l : librecosEnUso) {
        qint64 filas = 0;
        const double nuestro = promedio([&] { filas = librecos::ListarLibrecos(s, l.tipo).Reg.size(); });
        const double piso = promedio([&] { Piso(s, librecos::SentenciaLibrecos(l.tipo), {}); });
        fila({l.nombre, filas, nuestro, piso});
    }
    std::fflush(stdout);

    // The ledger as an export reads it, a page at a time, up to half a million rows.
    const qint64 tope = 500000;
    const libro::Filtro todos;
    qint64 leidas = 0;
    qint64 ultima = 0;
    // Pages of 5000 follow the last key until a page is empty or tope is reached, so up to one
    // page past tope may be read. ultima keeps the last key, so the driver reads the same rows by
    // key.
    const double libroMs = Mejor([&] {
        leidas = 0;
        for (auto l = libro::ListarDespues(s, todos, 0, 5000); !l.isEmpty() && leidas < tope;
             l = libro::ListarDespues(s, todos, l.last().PID, 5000)) {
            leidas += l.size();
            ultima = l.last().PID;
        }
    });
    const double pisoLibro = Mejor([&] {
        Piso(s,
             QStringLiteral("SELECT PID, Momento, Usuario, Sector, Operacion, Formula, Desde, Hasta, Libreco, "
                            "NrSerie, Servicio, FechaViaje, Detalle, Autoriza, Motivo, Huella FROM Movimientos "
                            "WHERE PID <= ? ORDER BY PID"),
             {ultima});
    });
    fila({"ledger rows (read a page at a time)", leidas, libroMs, pisoLibro});
    std::fflush(stdout);

    // The ledger view with no filter: the first screenful, then every key of the list.
    const double antes = Residente();
    Grilla g;
    grilla_movimientos::Disenar(g);
    QElapsedTimer t;
    t.start();
    grilla_movimientos::Listar(g, s, todos);
    // At most 40 rows, every column: the first screenful.
    for (int r = 1; r <= std::min(40, g.Rows() - 1); ++r) {
        for (int c = 0; c < g.Cols(); ++c)
            g.TextMatrix(r, c);
    }
    const double primera = double(t.nsecsElapsed()) / 1e6;
    // If the model is still reading, it waits until it reports completa or fallo.
    if (g.modelo()->leyendo()) {
        QEventLoop bucle;
        QObject::connect(g.modelo(), &ModeloGrilla::completa, &bucle, &QEventLoop::quit);
        QObject::connect(g.modelo(), &ModeloGrilla::fallo, &bucle, &QEventLoop::quit);
        bucle.exec();
    }
    const double completa = double(t.nsecsElapsed()) / 1e6;
    // Scrolled through from end to end: what the grid holds stays a few pages.
    for (int r = 1; r < g.Rows(); r += 997)
        g.TextMatrix(r, 0);
    const double memoria = Residente() - antes;
    cumple = cumple && primera <= 100 && memoria <= 300;
    std::printf("| ledger view, no filter: first screenful | %d | %.1f | | | | ≤ 100 ms | %s |\n", g.Rows() - 1,
                primera, primera <= 100 ? "met" : "MISSED");
    std::printf("| ledger view, no filter: every row in (window in use meanwhile) | %d | %.1f | | | | | |\n",
                g.Rows() - 1, completa);
    std::printf("| ledger view, no filter: memory held, scrolled end to end | %d | %.0f MB | | | | ≤ 300 MB | %s |\n",
                g.Rows() - 1, memoria, memoria <= 300 ? "met" : "MISSED");
    std::fflush(stdout);
    return cumple;
}

namespace {

// ru_maxrss is in kilobytes on Linux, so this is MB. The peak never falls, so differences give the
// growth above the earlier peak.
double Pico()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_maxrss) / 1024.0;
}

}  // namespace

bool MedirExportacion(const Sesion& s, qint64 tope, bool entera)
{
    const double antes = Pico();
    const libro::Filtro todos;
    const Hoja larga = hoja_movimientos::Armar(
        QStringLiteral("MOVIMIENTOS DE BOLETOS"), QStringLiteral("Todos los movimientos"),
        [&](qint64 despues, int cuantas) {
            // Trims the page so keys stop at tope: tope 1000 after key 980 asks for 20 rows, and
            // at or past tope an empty page ends the sheet.
            if (tope > 0)  // keys count from 1 on the generated ledger
                cuantas = int(std::clamp<qint64>(tope - despues, 0, cuantas));
            return cuantas > 0 ? libro::ListarDespues(s, todos, despues, cuantas) : QVector<libro::Movimiento>();
        });
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    const Hoja hoja = entera ? Entera(larga) : larga;
    QString error;
    int hojas = 0;
    const bool escrito = escritor_xlsx::Guardar(hoja, dir.filePath(QStringLiteral("m.xlsx")), &error, &hojas);
    const double xlsx = double(t.nsecsElapsed()) / 1e9;
    const double picoXlsx = Pico() - antes;
    t.restart();
    const PaginasHoja paginas(hoja);
    QImage imagen(QSize(842, 595), QImage::Format_RGB32);
    QPainter p(&imagen);
    // Only the last page is drawn, but every page has been laid out.
    paginas.Dibujar(p, paginas.Cantidad() - 1);
    const double disenar = double(t.nsecsElapsed()) / 1e9;
    const double pico = Pico() - antes;
    const int filas = paginas.Filas(paginas.Cantidad() - 1).second - 3;
    std::printf(
        "| ledger export%s, dates blank | %d rows | workbook %s (%d sheets) in %.1f s, peak +%.0f MB | "
        "%d pages laid out, the last drawn, in %.1f s | peak +%.0f MB | ≤ 300 MB | %s |\n",
        entera ? " held whole (as before)" : "", filas, escrito ? "written" : qPrintable(error), hojas, xlsx, picoXlsx,
        paginas.Cantidad(), disenar, pico, pico <= 300 ? "met" : "MISSED");
    std::fflush(stdout);
    // True only if the workbook was written and the peak grew by at most 300 MB.
    return escrito && pico <= 300;
}
