#include "Conciliacion.h"

#include "Libro.h"
#include "Stock.h"
#include "database/Esquema.h"
#include "startup/Consulta.h"
#include "startup/EnOtroEnlace.h"
#include "startup/Sesion.h"

#include <QMap>

#include <algorithm>

namespace conciliacion {

namespace {

constexpr qint64 kPorFormula = stock::SerieMaxima + 1;

// One place tickets are counted in: a table, the bounds of its ranges and the rows that count.
// signo +1: a place where a ticket is now; -1: what the ledger says should be somewhere.
struct Fuente {
    const char* tabla;
    const char* desde;
    const char* hasta;
    const char* condicion;
    QVariantList valores;
    int signo;
    qint64 PorFormula::*total;
    const char* cantidad = nullptr;  // the ticket count's column, where the table keeps one
    // Where one table holds two totals: the column that tells them apart, the value of the second
    // and its total.
    const char* clase = nullptr;
    const char* otraClase = nullptr;
    qint64 PorFormula::*otroTotal = nullptr;
};

QVector<Fuente> Fuentes(const Sesion& s)
{
    using libro::Codigo;
    using libro::Operacion;
    // Runs recorded before the ledger began settled tickets it never received.
    const qint64 primerRun = esquema::PrimerRunContado(s);
    return {
        {"Movimientos",
         "Desde",
         "Hasta",
         "Operacion IN (?, ?, ?)",
         {Codigo(Operacion::Carga), Codigo(Operacion::AperturaStock), Codigo(Operacion::AperturaLibreco)},
         -1,
         &PorFormula::recibidos},
        {"Movimientos", "Desde", "Hasta", "Operacion = ?", {Codigo(Operacion::Baja)}, 1, &PorFormula::retirados},
        {"BOLETOS", "Desde", "Hasta", "Asignado = 0", {}, 1, &PorFormula::libres},
        // A booklet's settled tickets are in its runs: its stock row keeps the whole range while
        // assigned, so the unsettled part is read from the booklet, whose first ticket moves on.
        {"Librecos", "DESDE", "HASTA", "DESDE <= HASTA", {}, 1, &PorFormula::enLibrecos},
        // Sold and voided in one pass over the runs. The last ticket is widened first: the sum may
        // pass 32 bits before the subtraction brings it back.
        {"BoletosUtilizados",
         "NroBoleto",
         "CAST(NroBoleto AS BIGINT) + Cantidad - 1",
         "Codigo IN (?, ?) AND Cantidad > 0 AND PID >= ?",
         {QStringLiteral("V"), QStringLiteral("A"), primerRun},
         1,
         &PorFormula::vendidos,
         "Cantidad",
         "Codigo",
         "A",
         &PorFormula::anulados},
    };
}

// Restricts a source to the ranges that touch one form's numbers.
struct Ventana {
    qint64 desde = 0;
    qint64 hasta = 0;
};

using Sentencia = QPair<QString, QVariantList>;

// The statements that read a source's ranges: all of them, or those touching the window: the
// ranges starting at most a booklet below it, then the few longer ones that start further down,
// from their own index. Apart, so that PostgreSQL plans the second for the few rows it finds.
QVector<Sentencia> Lecturas(const Fuente& f, const std::optional<Ventana>& v)
{
    const QString select =
        QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 AND %1 IS NOT NULL AND %2 IS NOT NULL")
            .arg(QLatin1String(f.desde), QLatin1String(f.hasta), QLatin1String(f.clase ? f.clase : "NULL"),
                 QLatin1String(f.tabla), QLatin1String(f.condicion));
    if (!v)
        return {{select, f.valores}};
    const qint64 corto = v->desde - (stock::BoletosPorLibreco - 1);
    const QString cantidad = f.cantidad ? QString::fromLatin1(f.cantidad)
                                        : esquema::CantidadDe(QLatin1String(f.desde), QLatin1String(f.hasta));
    return {{select
                 + QStringLiteral(" AND %1 >= ? AND %1 <= ? AND %2 >= ?")
                       .arg(QLatin1String(f.desde), QLatin1String(f.hasta)),
             f.valores + QVariantList{corto, v->hasta, v->desde}},
            {select
                 + QStringLiteral(" AND %1 < ? AND %2 >= ? AND %3")
                       .arg(QLatin1String(f.desde), QLatin1String(f.hasta), esquema::RangoLargo(cantidad)),
             f.valores + QVariantList{corto, v->desde}}};
}

// A range adds its sign at its first ticket and takes it back after its last.
struct Borde {
    qint64 numero;
    int cambio;
};

// Reads one source's ranges: adds them to the totals of their form and their edges to bordes.
// Ranges of one source that follow on from each other leave one pair of edges: the edges between
// them would cancel anyway, and most rows come in order (a booklet's runs, an index's entries).
void Leer(const Sesion& s, const Fuente& f, const std::optional<Ventana>& v, QMap<qint32, PorFormula>& formulas,
          QVector<Borde>& bordes)
{
    const QString otraClase = QString::fromLatin1(f.otraClase);
    for (const auto& [sql, valores] : Lecturas(f, v)) {
        // Every run of every form: taken as the rows come, never all held.
        Consulta c(s, sql, valores, Consulta::Envio::Flujo);
        PorFormula* p = nullptr;
        // The stretch the rows so far have covered without a gap, once there is one.
        std::optional<QPair<qint64, qint64>> tramo;
        const auto cerrar = [&] {
            if (!tramo)
                return;
            bordes.append({tramo->first, f.signo});
            bordes.append({tramo->second + 1, -f.signo});
        };
        while (c.Siguiente()) {
            const qint64 desde = c.Valor(0).toLongLong();
            const qint64 hasta = c.Valor(1).toLongLong();
            if (hasta < desde)
                continue;
            // Consecutive rows mostly share their form: the lookup is skipped for them.
            const auto formula = static_cast<qint32>(desde / kPorFormula);
            if (!p || p->formula != formula) {
                p = &formulas[formula];
                p->formula = formula;
            }
            const bool otra = f.otraClase && c.Valor(2).toString() == otraClase;
            p->*(otra ? f.otroTotal : f.total) += hasta - desde + 1;
            if (tramo && desde == tramo->second + 1) {
                tramo->second = hasta;
                continue;
            }
            cerrar();
            tramo = {desde, hasta};
        }
        cerrar();
    }
}

void Agregar(QVector<Tramo>& tramos, const Tramo& t)
{
    if (!tramos.isEmpty() && qint64(tramos.last().hasta) + 1 == t.desde)
        tramos.last().hasta = t.hasta;
    else
        tramos.append(t);
}

// A stretch of numbers counted `nivel` more times than received, split by form.
void Separar(qint64 desde, qint64 hasta, qint64 nivel, const std::optional<Ventana>& v,
             QMap<qint32, PorFormula>& formulas)
{
    if (v) {
        desde = std::max(desde, v->desde);
        hasta = std::min(hasta, v->hasta);
    }
    while (desde <= hasta) {
        const qint64 fin = std::min(hasta, (desde / kPorFormula + 1) * kPorFormula - 1);
        const auto formula = static_cast<qint32>(desde / kPorFormula);
        PorFormula& p = formulas[formula];
        p.formula = formula;
        Agregar(nivel < 0 ? p.faltantes : p.duplicados, {static_cast<qint32>(desde), static_cast<qint32>(fin)});
        desde = fin + 1;
    }
}

// One ordered pass over every edge: between two edges each number is counted `nivel` more times
// than it was received. Where received and counted ranges meet, their edges cancel.
void Diferencias(QVector<Borde>& bordes, const std::optional<Ventana>& v, QMap<qint32, PorFormula>& formulas)
{
    std::sort(bordes.begin(), bordes.end(), [](const Borde& a, const Borde& b) { return a.numero < b.numero; });
    qint64 nivel = 0;
    qint64 inicio = 0;
    for (qsizetype i = 0; i < bordes.size();) {
        const qint64 numero = bordes[i].numero;
        qint64 cambio = 0;
        for (; i < bordes.size() && bordes[i].numero == numero; ++i)
            cambio += bordes[i].cambio;
        if (cambio == 0)
            continue;
        if (nivel != 0)
            Separar(inicio, numero - 1, nivel, v, formulas);
        nivel += cambio;
        inicio = numero;
    }
}

bool Catalogada(const Sesion& s, qint32 formula)
{
    return Escalar(s, QStringLiteral("SELECT pid FROM Formularios WHERE formulario = ?"), {QString::number(formula)})
        .has_value();
}

// The kept sales totals that disagree with their runs, where the database keeps them: the tickets
// reconcile on a database of any version since the ledger.
QVector<totales::Diferencia> Ventas(const Sesion& s, const std::optional<QString>& formula)
{
    if (esquema::LeerVersion(s) < 7)
        return {};
    return totales::Comprobar(s, formula);
}

}  // namespace

bool Conciliacion::cuadra() const
{
    if (!error.isEmpty() || !ventas.isEmpty())
        return false;
    for (const PorFormula& p : formulas) {
        if (!p.cuadra())
            return false;
    }
    return true;
}

Conciliacion Conciliar(const Sesion& s, std::optional<qint32> formula)
{
    if (formula && (*formula < 0 || *formula > stock::FormulaMaxima))
        return {QStringLiteral("El formulario debe ser un número de 0 a %1").arg(stock::FormulaMaxima), {}, {}};
    // The whole check reads every run twice: once for the tickets, once for the kept sales totals.
    // The totals are read at the same time, on a link of their own.
    std::optional<EnOtroEnlace<QVector<totales::Diferencia>>> ventasAparte;
    if (!formula && !s.EnTransaccion())
        ventasAparte.emplace(s, [](const Sesion& otra) { return Ventas(otra, std::nullopt); });
    QMap<qint32, PorFormula> formulas;
    std::optional<Ventana> v;
    if (formula)
        v = Ventana{*formula * kPorFormula, std::min(*formula * kPorFormula + stock::SerieMaxima, stock::NumeroMaximo)};
    // Forms past 2147 have no ticket number that fits in 32 bits.
    if (!v || v->desde <= v->hasta) {
        QVector<Borde> bordes;
        for (const Fuente& f : Fuentes(s))
            Leer(s, f, v, formulas, bordes);
        Diferencias(bordes, v, formulas);
    }
    if (!formula)
        return {{}, formulas.values(), ventasAparte ? ventasAparte->Tomar() : Ventas(s, std::nullopt)};
    if (!formulas.contains(*formula) && !Catalogada(s, *formula))
        return {QStringLiteral("Formulario desconocido: %1").arg(*formula), {}, {}};
    // Ranges that run past the form's numbers may have brought their other forms along.
    PorFormula sinMovimientos;
    sinMovimientos.formula = *formula;
    return {{}, {formulas.value(*formula, sinMovimientos)}, Ventas(s, QString::number(*formula))};
}

}  // namespace conciliacion
