/*
 * Turns ledger movements into rows in two forms. Celdas gives display text for the screens, and
 * FilaDe gives typed cells for the sheet, with numbers as numbers and moments as spreadsheet
 * serials. Cabeza writes the header, widths and column titles, then attaches a Cuerpo whose leer
 * callback produces rows on demand starting at row index 4. The vector overload wraps a lambda
 * keyed by position and hands the sheet to Entera; the callback overload only adapts the caller's
 * reader. Both row builders follow the Columna order, which must match Titulos().
 */
#include "HojaMovimientos.h"

#include <algorithm>

namespace hoja_movimientos {

namespace {

constexpr int kFilaTitulosLibro = 3;  // row 4
// Each enumerator is a column index, and kColumnas (11) sizes the row vector, the widths array and
// the title loop.
enum Columna {
    kMomento,
    kUsuario,
    kSector,
    kOperacion,
    kFormula,
    kDesde,
    kHasta,
    kLibreco,
    kServicio,
    kViaje,
    kDetalle,
    kColumnas
};

QString Numero(const std::optional<qint32>& n)
{
    return n ? QString::number(*n) : QString();
}

// The offices name a booklet by its serial; rows written before it was kept carry only the key.
std::optional<qint32> Libreco(const libro::Movimiento& m)
{
    // The serial wins whenever it is set; otherwise the key is used, which may itself be empty and
    // leave the cell blank.
    return m.NrSerie ? m.NrSerie : m.Libreco;
}

// A spreadsheet keeps a moment as the days since 30/12/1899, the time as the fraction of one.
double Serie(const QDateTime& momento)
{
    const QDate origen(1899, 12, 30);
    // The whole days give the date and the milliseconds over 86400000 give the time. For example,
    // 1/1/1900 at 12:00 becomes 2 + 0.5 = 2.5.
    return double(origen.daysTo(momento.date())) + momento.time().msecsSinceStartOfDay() / 86400000.0;
}

Celda NumeroEnCelda(const std::optional<qint32>& n)
{
    Celda c;
    if (n)
        c.valor = *n;
    return c;
}

Celda FechaEnCelda(double serie, const QString& formato)
{
    Celda c;
    c.valor = serie;
    c.formatoNumero = formato;
    return c;
}

// The cells of one row as the sheet holds them; a missing number or date leaves its cell out.
FilaCuerpo FilaDe(const libro::Movimiento& m)
{
    // The vector is sized up front so every enum index is valid; a cell never assigned stays a
    // default Celda.
    FilaCuerpo f{m.PID, QVector<Celda>(kColumnas)};
    if (m.Momento.isValid())
        f.celdas[kMomento] = FechaEnCelda(Serie(m.Momento), QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    f.celdas[kUsuario].valor = m.Usuario;
    f.celdas[kSector].valor = m.Sector;
    f.celdas[kOperacion].valor = Operacion(m);
    f.celdas[kFormula] = NumeroEnCelda(m.Formula);
    f.celdas[kDesde] = NumeroEnCelda(m.Desde);
    f.celdas[kHasta] = NumeroEnCelda(m.Hasta);
    f.celdas[kLibreco] = NumeroEnCelda(Libreco(m));
    f.celdas[kServicio] = NumeroEnCelda(m.Servicio);
    if (m.FechaViaje.isValid())
        f.celdas[kViaje] = FechaEnCelda(double(QDate(1899, 12, 30).daysTo(m.FechaViaje)), QStringLiteral("dd/mm/yyyy"));
    f.celdas[kDetalle].valor = libro::DetalleCompleto(m);
    return f;
}

// Landscape, the title and what was asked for above the column titles, the rows below them.
Hoja Cabeza(const QString& titulo, const QString& pedido,
            std::function<QVector<FilaCuerpo>(qint64 despues, int cuantas)> leer)
{
    Hoja h;
    h.nombre = QStringLiteral("Movimientos");
    h.orientacion = Hoja::Orientacion::Horizontal;
    h.escribir(0, 0, titulo, true, 14);
    h.escribir(1, 0, pedido);
    // Widths are in characters, one per column in enum order.
    const double anchos[kColumnas] = {19, 12, 14, 34, 11, 11, 11, 10, 9, 11, 40};
    for (int c = 0; c < kColumnas; ++c)
        h.anchoColumna(c, anchos[c]);
    const QStringList titulos = Titulos();
    // Indexes titulos by column, so Titulos() must keep at least kColumnas entries in enum order.
    for (int c = 0; c < kColumnas; ++c)
        h.escribir(kFilaTitulosLibro, c, titulos[c], true);
    auto cuerpo = std::make_shared<Cuerpo>();
    cuerpo->primeraFila = kFilaTitulosLibro + 1;
    // The frame covers only the titles row here; PaginasHoja stretches it down to the last body
    // row it reads.
    cuerpo->marco = Bordes{{kFilaTitulosLibro, 0, kFilaTitulosLibro, kColumnas - 1}, Todos, Grosor::Fino};
    // The sheet calls leer later, while it is being written or printed, so whatever the callback
    // reads must still exist then.
    cuerpo->leer = std::move(leer);
    h.cuerpo = std::move(cuerpo);
    return h;
}

}  // namespace

QStringList Titulos()
{
    return {QStringLiteral("Fecha y hora"), QStringLiteral("Usuario"),    QStringLiteral("Sector"),
            QStringLiteral("Operación"),    QStringLiteral("Formulario"), QStringLiteral("Desde"),
            QStringLiteral("Hasta"),        QStringLiteral("Libreco"),    QStringLiteral("Servicio"),
            QStringLiteral("Viaje"),        QStringLiteral("Detalle")};
}

QString Operacion(const libro::Movimiento& m)
{
    const auto op = libro::DeCodigo(m.Codigo);
    return op ? libro::Descripcion(*op) : m.Codigo;
}

QStringList Celdas(const libro::Movimiento& m)
{
    // Uses Qt's HH/MM letters rather than the spreadsheet's hh/mm used by FilaDe. An invalid
    // moment gives empty text.
    return {m.Momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            m.Usuario,
            m.Sector,
            Operacion(m),
            Numero(m.Formula),
            Numero(m.Desde),
            Numero(m.Hasta),
            Numero(Libreco(m)),
            Numero(m.Servicio),
            m.FechaViaje.isValid() ? m.FechaViaje.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            libro::DetalleCompleto(m)};
}

Hoja Armar(const QString& titulo, const QString& pedido, const QVector<libro::Movimiento>& movimientos)
{
    // A short list, its rows keyed by their place in it and written whole.
    return Entera(Cabeza(titulo, pedido, [&](qint64 despues, int cuantas) {
        QVector<FilaCuerpo> filas;
        // despues is used as a position in the list. For example, with 5 movements, despues 3 and
        // cuantas 64, it returns positions 3 and 4, keyed 4 and 5.
        for (qint64 i = despues; i < std::min<qint64>(movimientos.size(), despues + cuantas); ++i) {
            filas.append(FilaDe(movimientos[i]));
            // The key is the position plus one, so passing the last key back as despues resumes at
            // the next movement.
            filas.last().clave = i + 1;
        }
        return filas;
    }));
}

Hoja Armar(const QString& titulo, const QString& pedido,
           const std::function<QVector<libro::Movimiento>(qint64 despues, int cuantas)>& leer)
{
    // leer is captured by value, so the callback still exists after Armar returns.
    return Cabeza(titulo, pedido, [leer](qint64 despues, int cuantas) {
        // These rows keep the key FilaDe gives them, m.PID, which the caller's reader receives
        // back as despues.
        const QVector<libro::Movimiento> l = leer(despues, cuantas);
        QVector<FilaCuerpo> filas;
        filas.reserve(l.size());
        for (const libro::Movimiento& m : l)
            filas.append(FilaDe(m));
        return filas;
    });
}

}  // namespace hoja_movimientos
