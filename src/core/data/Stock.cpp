#include "Stock.h"

#include "Libro.h"
#include "Textos.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <algorithm>

namespace stock {

std::optional<qint32> NumeroCompleto(qint64 formula, qint64 serie)
{
    if (formula < 0 || formula > FormulaMaxima || serie < 0 || serie > SerieMaxima)
        return std::nullopt;
    const qint64 n = formula * (SerieMaxima + 1) + serie;
    if (n > NumeroMaximo)
        return std::nullopt;
    return static_cast<qint32>(n);
}

namespace {

// Serial ranges of the delivery, before they become full ticket numbers.
QVector<Rango> Series(qint64 ini, qint64 fin, bool enLibrecos)
{
    if (!enLibrecos)
        return {{static_cast<qint32>(ini), static_cast<qint32>(fin)}};
    QVector<Rango> r;
    for (qint64 primero = ini;; primero += BoletosPorLibreco) {
        const qint64 ultimo = primero + BoletosPorLibreco - 1;
        r.append({static_cast<qint32>(primero), static_cast<qint32>(ultimo)});
        if (fin <= ultimo)
            break;
    }
    return r;
}

}  // namespace

Carga CortarEnLibrecos(qint64 formula, qint64 ini, qint64 fin)
{
    Carga c;
    // A last serial not above the first stops without a word, whatever the numbers are.
    if (fin <= ini)
        c.estado = Corte::SinRango;
    else if (formula > FormulaMaxima)
        c.estado = Corte::FormulaExcedida;
    else if (ini < 0 || ini > SerieMaxima || fin > SerieMaxima)
        c.estado = Corte::SerieExcedida;
    if (c.estado != Corte::Correcto)
        return c;
    c.enLibrecos = fin - ini >= BoletosPorLibreco;
    if (c.enLibrecos && ini % 10 != 1) {
        c.estado = Corte::NoEmpiezaEnUno;
        return c;
    }
    for (const Rango& s : Series(ini, fin, c.enLibrecos)) {
        if (s.hasta > SerieMaxima) {
            c.estado = Corte::LibrecoExcedido;
            break;
        }
        const auto desde = NumeroCompleto(formula, s.desde);
        const auto hasta = NumeroCompleto(formula, s.hasta);
        if (!desde || !hasta) {
            c.estado = Corte::NumeroExcedido;
            break;
        }
        c.rangos.append({*desde, *hasta});
    }
    if (c.estado != Corte::Correcto)
        c.rangos.clear();
    return c;
}

bool FormulaEnServicio(const Sesion& s, qint16 formula)
{
    // Servicios.formula is text: the form travels as the decimal text the services hold.
    return Escalar(s, QStringLiteral("SELECT PID FROM Servicios WHERE formula = ?"), {QString::number(formula)})
        .has_value();
}

namespace {

// The last run sold or voided starting at or before a ticket, then the first one after it: both
// in one statement, whose one value is that ticket (twice).
QString SentenciaRunsVecinos(const Sesion& s)
{
    const QString columnas = QStringLiteral(
        "SELECT NroBoleto, Cantidad, fechacarga FROM BoletosUtilizados WHERE Codigo IN ('V', 'A') AND Cantidad > 0 ");
    const Dialecto& d = s.dialecto();
    return QStringLiteral("SELECT 0, a.* FROM (%1) a UNION ALL SELECT 1, b.* FROM (%2) b ORDER BY 1")
        .arg(d.Primero(columnas + QStringLiteral("AND NroBoleto <= ? ORDER BY NroBoleto DESC")),
             d.Primero(columnas + QStringLiteral("AND NroBoleto > ? ORDER BY NroBoleto")));
}

// The run sold or voided that holds the first of the tickets desde..hasta any such run holds.
// Sold and voided runs never share a ticket, so two index seeks decide: the last run starting at
// or before desde, else the first one starting inside the range.
std::optional<Rango> PrimerRunRendido(const Sesion& s, qint32 desde, qint32 hasta, QDate& fecha)
{
    Consulta c(s, SentenciaRunsVecinos(s), {desde, desde});
    while (c.Siguiente()) {
        const qint64 primero = c.Valor(1).toLongLong();
        const qint64 ultimo = primero + c.Valor(2).toLongLong() - 1;
        if (ultimo < desde || primero > hasta)
            continue;
        fecha = c.Valor(3).toDate();
        return Rango{static_cast<qint32>(primero), static_cast<qint32>(std::min<qint64>(ultimo, NumeroMaximo))};
    }
    return std::nullopt;
}

// Why desde..hasta repeats tickets already received, or nothing when it does not.
std::optional<Guardado> YaRecibido(const Sesion& s, qint32 desde, qint32 hasta)
{
    Guardado g;
    g.rechazo = Rechazo::Recibido;
    const auto run = PrimerRunRendido(s, desde, hasta, g.fecha);
    if (!run)
        return std::nullopt;
    const qint32 boleto = std::max(desde, run->desde);
    if (const auto recepcion = libro::Recepcion(s, boleto)) {
        g.previo = {*recepcion->Desde, *recepcion->Hasta};
        g.fecha = recepcion->Momento.date();
    } else {
        // Settled before the ledger began: its reception is not known, its settlement is.
        g.previo = *run;
        g.rendido = true;
    }
    return g;
}

}  // namespace

Guardado GuardarRango(Sesion& s, qint32 desde, qint32 hasta, const QString& formula)
{
    textos::Comprobar(QStringLiteral("El formulario"), formula);
    Transaccion t(s);
    // The write's reads go with its start in one message, under the write lock: the key, the runs
    // already settled about the range and the ledger's last row ride ahead of the stock's read.
    s.AnticiparPids({QStringLiteral("BOLETOS")});
    Anticipar(s, SentenciaRunsVecinos(s), {desde, desde});
    libro::AnticiparUltimo(s);
    // A stored range shares a ticket with the new one when it starts before the new one ends and
    // ends after the new one starts. Stored ranges never share a ticket, so of those starting
    // before the new one ends only the one starting last can reach it: one index entry decides.
    const auto anterior = Escalar(
        s, s.dialecto().Primero(QStringLiteral("SELECT HASTA FROM BOLETOS WHERE DESDE <= ? ORDER BY DESDE DESC")),
        {hasta});
    if (anterior && !anterior->isNull() && anterior->toLongLong() >= desde)
        return Guardado{.rechazo = Rechazo::EnStock, .previo = {}, .fecha = {}};
    if (auto recibido = YaRecibido(s, desde, hasta))
        return *recibido;
    const qint64 pid = s.ProximoPid(QStringLiteral("BOLETOS"));
    if (pid > NumeroMaximo)
        throw ErrorBD(QStringLiteral("No se pueden cargar más rangos: se alcanzó el número 2147483647"));
    // Held, with the ledger's row, for the COMMIT's message.
    Encolar(
        s,
        QStringLiteral("INSERT INTO BOLETOS (PID, Desde, hasta, formula, Asignado, Fecha) values (?, ?, ?, ?, 0, %1)")
            .arg(s.dialecto().Hoy()),
        {pid, desde, hasta, formula});
    libro::Movimiento m = libro::Boletos(desde, hasta);
    m.Detalle = QStringLiteral("Formulario ") + formula;
    libro::Anotar(s, libro::Operacion::Carga, m);
    t.Confirmar();
    return {};
}

}  // namespace stock
