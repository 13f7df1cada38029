#include "HojaMovimientos.h"

#include <utility>

namespace hoja_movimientos {

namespace {

constexpr int kFilaTitulosLibro = 3;  // row 4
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
    return m.NrSerie ? m.NrSerie : m.Libreco;
}

// A spreadsheet keeps a moment as the days since 30/12/1899, the time as the fraction of one.
double Serie(const QDateTime& momento)
{
    const QDate origen(1899, 12, 30);
    return double(origen.daysTo(momento.date())) + momento.time().msecsSinceStartOfDay() / 86400000.0;
}

void EscribirNumero(Hoja& h, int fila, int col, const std::optional<qint32>& n)
{
    if (n)
        h.escribir(fila, col, *n);
}

void EscribirFila(Hoja& h, int fila, const libro::Movimiento& m)
{
    if (m.Momento.isValid()) {
        h.escribir(fila, kMomento, Serie(m.Momento));
        h.celda(fila, kMomento).formatoNumero = QStringLiteral("dd/mm/yyyy hh:mm:ss");
    }
    h.escribir(fila, kUsuario, m.Usuario);
    h.escribir(fila, kSector, m.Sector);
    h.escribir(fila, kOperacion, Operacion(m));
    EscribirNumero(h, fila, kFormula, m.Formula);
    EscribirNumero(h, fila, kDesde, m.Desde);
    EscribirNumero(h, fila, kHasta, m.Hasta);
    EscribirNumero(h, fila, kLibreco, Libreco(m));
    EscribirNumero(h, fila, kServicio, m.Servicio);
    if (m.FechaViaje.isValid()) {
        h.escribir(fila, kViaje, double(QDate(1899, 12, 30).daysTo(m.FechaViaje)));
        h.celda(fila, kViaje).formatoNumero = QStringLiteral("dd/mm/yyyy");
    }
    h.escribir(fila, kDetalle, libro::DetalleCompleto(m));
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
    // One page holding them all.
    bool dada = false;
    return Armar(titulo, pedido,
                 [&](qint64) { return std::exchange(dada, true) ? QVector<libro::Movimiento>() : movimientos; });
}

Hoja Armar(const QString& titulo, const QString& pedido,
           const std::function<QVector<libro::Movimiento>(qint64 despues)>& pagina)
{
    Hoja h;
    h.nombre = QStringLiteral("Movimientos");
    h.orientacion = Hoja::Orientacion::Horizontal;
    h.escribir(0, 0, titulo, true, 14);
    h.escribir(1, 0, pedido);
    const double anchos[kColumnas] = {19, 12, 14, 34, 11, 11, 11, 10, 9, 11, 40};
    for (int c = 0; c < kColumnas; ++c)
        h.anchoColumna(c, anchos[c]);
    const QStringList titulos = Titulos();
    for (int c = 0; c < kColumnas; ++c)
        h.escribir(kFilaTitulosLibro, c, titulos[c], true);
    int fila = kFilaTitulosLibro + 1;
    for (QVector<libro::Movimiento> l = pagina(0); !l.isEmpty(); l = pagina(l.last().PID)) {
        for (const libro::Movimiento& m : l)
            EscribirFila(h, fila++, m);
    }
    h.bordear({kFilaTitulosLibro, 0, fila - 1, kColumnas - 1}, Todos, Grosor::Fino);
    return h;
}

}  // namespace hoja_movimientos
