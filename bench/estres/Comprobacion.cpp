/*
 * Checks a ticket database for consistency by rebuilding its state from the ledger and comparing
 * it with the tables. Base reads stock rows, booklets and settled runs from the tables (Tablas)
 * and replays every ledger movement in order through Aplicar and Anular. It reports each key on
 * which the two differ, along with duplicate keys, broken links between tables, overlapping stock
 * ranges, the ledger chain check and the per-form reconciliation. Integridad runs SQLite's
 * integrity check. Diario compares one user's ledger rows with the rows a journal of calls
 * expects, and the last unfinished call may or may not have landed.
 */
#include "Comprobacion.h"

#include "data/Conciliacion.h"
#include "data/Libro.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <QMap>
#include <QSet>

#include <functional>
#include <limits>

namespace comprobacion {

namespace {

using libro::Operacion;

// A stock row: its last ticket and the booklet it belongs to (0: free stock).
struct Stock {
    qint64 hasta = 0;
    // Also 0 when read from the tables for a row not marked assigned, whatever NroLibreco holds
    // there.
    qint64 libreco = 0;
    bool operator==(const Stock&) const = default;
};

// A booklet as stored under its key in Estado; inicio is the key of its stock row.
struct Libreco {
    qint64 inicio = 0;  // first ticket of its stock range
    qint64 desde = 0;   // first unsettled ticket
    qint64 hasta = 0;
    // -1 when the serial is absent (null in either source).
    qint64 serie = -1;
    bool operator==(const Libreco&) const = default;
};

// The last run of a booklet: its first ticket, code and count.
struct UltimoRun {
    qint64 desde = 0;
    QString codigo;
    // 0 for an N run.
    qint64 cantidad = 0;
};

// A booklet as the run that finished it found it, for undoing that run.
struct Cerrado {
    Libreco libreco;  // desde: the finishing run's first ticket
    UltimoRun run;
};

// The tables as the ledger describes them: stock rows by first ticket, booklets by key, and the
// settled runs as "first ticket code count serial" with how many times each was recorded. The
// last run of each booklet and the finished booklets (by their finishing run's first ticket)
// let a reversal be replayed.
struct Estado {
    QMap<qint64, Stock> stock;
    QMap<qint64, Libreco> librecos;
    QMap<QString, int> runs;
    QMap<qint64, UltimoRun> ultimos;
    QMap<qint64, Cerrado> cerrados;
    // -1 when no reversal row is pending.
    qint64 sobrantesAnulados = -1;  // first ticket of the next reversal row, which only repeats its own
};

// For example, Run(101, "V", 50, 7) gives "101 V 50 7"; the same text is built from the tables so
// both sides count identical strings.
QString Run(qint64 nro, const QString& codigo, qint64 cantidad, qint64 serie)
{
    return QStringLiteral("%1 %2 %3 %4").arg(nro).arg(codigo).arg(cantidad).arg(serie);
}

qint64 Valor(const std::optional<qint32>& n)
{
    // -1 stands for an absent value.
    return n ? *n : -1;
}

qint64 Valor(const QVariant& v)
{
    // A null from a LEFT JOIN becomes -1, matching the -1 the ledger side uses for a missing
    // value.
    return v.isNull() ? -1 : v.toLongLong();
}

// A stock row sharing a ticket with desde..hasta, if any.
bool Solapa(const QMap<qint64, Stock>& stock, qint64 desde, qint64 hasta)
{
    // upperBound gives the first row starting after hasta, so the row before it is the last one
    // starting at or before hasta. Stock {100: hasta 150} against 140..200 finds 100, and 150 >=
    // 140 means they overlap.
    auto it = stock.upperBound(hasta);
    return it != stock.begin() && std::prev(it).value().hasta >= desde;
}

// Takes one from the count of a run; false when the ledger never recorded it.
bool QuitarRun(Estado& e, const QString& run)
{
    // value() gives 0 for a missing key, so a run never recorded and one whose count is used up
    // both fail here.
    if (e.runs.value(run) <= 0)
        return false;
    // Dropped at zero so that Comparar does not see a zero count against a key the tables lack.
    if (--e.runs[run] == 0)
        e.runs.remove(run);
    return true;
}

// A reversal: the last run of a booklet still assigned goes and its first unsettled ticket moves
// back, or the booklet a run finished comes back with the tickets it had given to stock.
void Anular(Estado& e, qint64 desde, qint64 hasta, qint64 pid, qint64 serie,
            const std::function<void(const QString&)>& falta)
{
    // The reversal row that repeats the tickets a reopened booklet had returned to stock; it is
    // consumed and changes nothing else.
    if (desde == e.sobrantesAnulados) {
        e.sobrantesAnulados = -1;
        return;
    }
    // Case of a booklet still open whose next unsettled ticket follows this run: with desde 101,
    // hasta 150 and booklet desde 151, the run "101 V 50 serial" is removed and desde goes back to
    // 101.
    if (e.librecos.contains(pid) && e.librecos[pid].desde == hasta + 1 && e.librecos[pid].serie == serie) {
        const qint64 n = hasta - desde + 1;
        // The reversal row does not tell V from A, so either code is accepted.
        if (!QuitarRun(e, Run(desde, QStringLiteral("V"), n, serie))
            && !QuitarRun(e, Run(desde, QStringLiteral("A"), n, serie)))
            falta(QStringLiteral("anulada una rendición que no está"));
        e.librecos[pid].desde = desde;
        // The undone run is no longer the last one, so a later finish of this booklet does not
        // keep it.
        e.ultimos.remove(pid);
        return;
    }
    // Otherwise it must undo a finishing run, found by that run's first ticket.
    if (!e.cerrados.contains(desde) || e.cerrados[desde].libreco.serie != serie) {
        falta(QStringLiteral("anulada una rendición que no es la última de su libreco"));
        return;
    }
    const Cerrado c = e.cerrados.take(desde);
    if (e.librecos.contains(pid))
        falta(QStringLiteral("la clave del libreco reabierto ya estaba en uso"));
    if (!QuitarRun(e, Run(desde, c.run.codigo, c.run.cantidad, serie)))
        falta(QStringLiteral("anulada una rendición que no está"));
    // First ticket the finishing run did not settle; for an N run cantidad is 0, so it is desde
    // itself. For example, desde 101 with V 30 gives 131, and tickets 131..hasta had gone to free
    // stock.
    const qint64 siguiente = desde + c.run.cantidad;
    if (siguiente <= c.libreco.hasta) {
        if (e.stock.value(siguiente, {-1, -1}) != Stock{c.libreco.hasta, 0})
            falta(QStringLiteral("vuelven al libreco boletos que no estaban libres"));
        e.stock.remove(siguiente);
        // After a V or A finish, the next reversal row repeats those returned tickets; after N it
        // does not.
        if (c.run.codigo != QLatin1String("N"))
            e.sobrantesAnulados = siguiente;
    }
    // The booklet's stock row returns, assigned again to pid.
    e.stock[c.libreco.inicio] = {c.libreco.hasta, pid};
    e.librecos[pid] = c.libreco;
}

// Applies one ledger row; a row that does not fit the tables before it is a fault.
void Aplicar(Estado& e, const libro::Movimiento& m, QStringList& faltas)
{
    const auto op = libro::DeCodigo(m.Codigo);
    // Codes the ledger does not know are skipped.
    if (!op)
        return;
    const qint64 desde = Valor(m.Desde);
    const qint64 hasta = Valor(m.Hasta);
    const qint64 pid = Valor(m.Libreco);
    const QString fila =
        QStringLiteral("movimiento %1 %2 %3-%4 libreco %5: ").arg(m.PID).arg(m.Codigo).arg(desde).arg(hasta).arg(pid);
    // Each fault is prefixed with the row's code, tickets and booklet.
    auto falta = [&](const QString& t) { faltas << fila + t; };
    switch (*op) {
        case Operacion::Carga:
            // The fault is recorded, but the row is still stored so replay continues.
            if (Solapa(e.stock, desde, hasta))
                falta(QStringLiteral("cargado sobre un rango guardado"));
            e.stock[desde] = {hasta, 0};
            return;
        case Operacion::Baja:
            // Only an exact free row can be deleted; {-1, -1} never equals a real row.
            if (e.stock.value(desde, {-1, -1}) != Stock{hasta, 0})
                falta(QStringLiteral("borrado sin ser un rango libre"));
            e.stock.remove(desde);
            return;
        case Operacion::Asignacion:
            if (e.stock.value(desde, {-1, -1}) != Stock{hasta, 0})
                falta(QStringLiteral("asignado sin ser un rango libre"));
            if (e.librecos.contains(pid))
                falta(QStringLiteral("la clave del libreco ya estaba en uso"));
            e.stock[desde] = {hasta, pid};
            // A new booklet starts with nothing settled: inicio and desde are both the first
            // ticket.
            e.librecos[pid] = {desde, desde, hasta, Valor(m.NrSerie)};
            return;
        case Operacion::RendicionAnulada:
            Anular(e, desde, hasta, pid, Valor(m.NrSerie), falta);
            return;
        default:
            break;
    }
    // Any other operation leaves the state as it is.
    if (*op != Operacion::Desasignacion && *op != Operacion::RendicionV && *op != Operacion::RendicionA
        && *op != Operacion::RendicionN && *op != Operacion::Cierre)
        return;
    if (!e.librecos.contains(pid)) {
        falta(QStringLiteral("el libreco no existe"));
        return;
    }
    Libreco& l = e.librecos[pid];
    // A serial mismatch is reported, yet the row is still applied.
    if (l.serie != Valor(m.NrSerie))
        falta(QStringLiteral("la serie no es la del libreco (%1)").arg(l.serie));
    if (*op == Operacion::Desasignacion) {
        // Only a booklet with nothing settled can be unassigned, and only with its full bounds.
        if (desde != l.inicio || l.desde != l.inicio || hasta != l.hasta)
            falta(QStringLiteral("desasignado con boletos rendidos o con otros límites"));
        e.stock[l.inicio] = {l.hasta, 0};
        e.librecos.remove(pid);
        return;
    }
    if (*op == Operacion::RendicionV || *op == Operacion::RendicionA) {
        // A run must start at the first unsettled ticket and stay within the booklet. With desde
        // 101 and hasta 200, run 101..130 records "101 V 30 serial" and moves desde to 131.
        if (desde != l.desde || hasta < desde || hasta > l.hasta)
            falta(QStringLiteral("run fuera del libreco (%1-%2)").arg(l.desde).arg(l.hasta));
        const QString codigo = *op == Operacion::RendicionV ? QStringLiteral("V") : QStringLiteral("A");
        e.runs[Run(desde, codigo, hasta - desde + 1, l.serie)] += 1;
        e.ultimos[pid] = {desde, codigo, hasta - desde + 1};
        l.desde = hasta + 1;
        return;
    }
    // The booklet is finished: the tickets it returns are the rest of it, and only they stay in stock.
    if (*op == Operacion::RendicionN) {
        // An N run settles no tickets, so it is recorded at the current desde with count 0.
        e.runs[Run(l.desde, QStringLiteral("N"), 0, l.serie)] += 1;
        e.ultimos[pid] = {l.desde, QStringLiteral("N"), 0};
    }
    // Kept as the finishing run found it, for a reversal of that run.
    if (e.ultimos.contains(pid)) {
        const UltimoRun u = e.ultimos.take(pid);
        Libreco antes = l;
        antes.desde = u.desde;
        e.cerrados[u.desde] = {antes, u};
    }
    // Tickets remain when desde <= hasta; the row must then name exactly desde..hasta, and when
    // none remain its first ticket must be absent (-1).
    const bool vuelven = l.desde <= l.hasta;
    if (vuelven ? (desde != l.desde || hasta != l.hasta) : desde != -1)
        falta(QStringLiteral("vuelven al stock otros boletos que el resto (%1-%2)").arg(l.desde).arg(l.hasta));
    // The booklet's whole row leaves stock, and the unsettled rest comes back as a free row
    // starting at l.desde.
    e.stock.remove(l.inicio);
    if (vuelven)
        e.stock[l.desde] = {l.hasta, 0};
    e.librecos.remove(pid);
}

// The same state read from the tables.
Estado Tablas(const Sesion& s)
{
    Estado e;
    Consulta b(s, QStringLiteral("SELECT Desde, Hasta, Asignado, NroLibreco FROM BOLETOS"));
    while (b.Siguiente())
        e.stock[Valor(b.Valor(0))] = {Valor(b.Valor(1)), b.Valor(2).toInt() == 0 ? 0 : Valor(b.Valor(3))};
    // inicio comes from the booklet's assigned stock row; without one it is -1.
    Consulta l(s, QStringLiteral("SELECT Librecos.PID, Boletos.Desde, Librecos.DESDE, Librecos.HASTA, "
                                 "Librecos.NRSERIE FROM Librecos LEFT JOIN Boletos ON Boletos.NroLibreco = "
                                 "Librecos.PID AND Boletos.Asignado = 1"));
    while (l.Siguiente())
        e.librecos[Valor(l.Valor(0))] = {Valor(l.Valor(1)), Valor(l.Valor(2)), Valor(l.Valor(3)), Valor(l.Valor(4))};
    // The serial comes from the trip data the run names; -1 when there is none.
    Consulta r(s, QStringLiteral("SELECT BoletosUtilizados.NroBoleto, Codigo, Cantidad, DatosLibrecos.NrSerie FROM "
                                 "BoletosUtilizados LEFT JOIN DatosLibrecos ON DatosLibrecos.Pid = "
                                 "BoletosUtilizados.Numero"));
    while (r.Siguiente())
        e.runs[Run(Valor(r.Valor(0)), r.Valor(1).toString(), Valor(r.Valor(2)), Valor(r.Valor(3)))] += 1;
    return e;
}

// Walks the union of keys from both maps; each key that is missing on one side or holds different
// values adds one line, with "nada" for the missing side.
template <class K, class V> void Comparar(const QString& que, const QMap<K, V>& libro, const QMap<K, V>& tablas,
                                          QStringList& faltas, const std::function<QString(const V&)>& texto)
{
    QSet<K> claves;
    for (auto it = libro.begin(); it != libro.end(); ++it)
        claves.insert(it.key());
    for (auto it = tablas.begin(); it != tablas.end(); ++it)
        claves.insert(it.key());
    for (const K& k : claves) {
        if (libro.contains(k) && tablas.contains(k) && libro[k] == tablas[k])
            continue;
        faltas << QStringLiteral("%1 %2: según el libro %3, en las tablas %4")
                      .arg(que)
                      .arg(k)
                      .arg(libro.contains(k) ? texto(libro[k]) : QStringLiteral("nada"))
                      .arg(tablas.contains(k) ? texto(tablas[k]) : QStringLiteral("nada"));
    }
}

QStringList Repetidas(const Sesion& s)
{
    // Table and key-column pairs placed straight into the SQL below.
    static const char* const kClaves[][2] = {
        {"Usuarios", "PID"},      {"SECTORES", "PID"},          {"Rutas", "PID"},
        {"Servicios", "PID"},     {"HabilitServ", "IDServ"},    {"Formularios", "pid"},
        {"BOLETOS", "PID"},       {"Librecos", "PID"},          {"ServiciosAsig", "PID"},
        {"DatosLibrecos", "Pid"}, {"BoletosUtilizados", "PID"}, {"Movimientos", "PID"},
    };
    QStringList faltas;
    for (const auto& t : kClaves) {
        // %1 is the table and %2 its key column; each key present more than once adds a line.
        Consulta c(s, QStringLiteral("SELECT %2, COUNT(*) FROM %1 GROUP BY %2 HAVING COUNT(*) > 1")
                          .arg(QLatin1String(t[0]), QLatin1String(t[1])));
        while (c.Siguiente())
            faltas << QStringLiteral("%1: la clave %2 está %3 veces")
                          .arg(QLatin1String(t[0]), c.Valor(0).toString(), c.Valor(1).toString());
    }
    return faltas;
}

// Every booklet has exactly one link, and the link names the booklet's stock row; every stock
// row taken names a booklet that takes no other row; every run has its trip.
QStringList Vinculos(const Sesion& s)
{
    QStringList faltas;
    // Each result row's two columns fill %1 and %2 of the fault text.
    const auto contar = [&](const QString& sql, const QString& falta) {
        Consulta c(s, sql);
        while (c.Siguiente())
            faltas << falta.arg(c.Valor(0).toString(), c.Valor(1).toString());
    };
    // Booklets with no assignment or with several of them.
    contar(QStringLiteral(
               "SELECT Librecos.PID, COUNT(ServiciosAsig.PID) FROM Librecos LEFT JOIN ServiciosAsig ON "
               "ServiciosAsig.Asignado = Librecos.PID GROUP BY Librecos.PID HAVING COUNT(ServiciosAsig.PID) <> 1"),
           QStringLiteral("el libreco %1 tiene %2 asignaciones"));
    contar(QStringLiteral("SELECT ServiciosAsig.PID, ServiciosAsig.Asignado FROM ServiciosAsig LEFT JOIN Librecos ON "
                          "Librecos.PID = ServiciosAsig.Asignado WHERE Librecos.PID IS NULL"),
           QStringLiteral("la asignación %1 nombra el libreco %2, que no existe"));
    contar(QStringLiteral("SELECT ServiciosAsig.PID, ServiciosAsig.NroAsignacion FROM ServiciosAsig JOIN Boletos ON "
                          "Boletos.NroLibreco = ServiciosAsig.Asignado AND Boletos.Asignado = 1 "
                          "WHERE Boletos.PID <> ServiciosAsig.NroAsignacion"),
           QStringLiteral("la asignación %1 nombra el rango %2, que no es el de su libreco"));
    contar(QStringLiteral("SELECT NroLibreco, COUNT(*) FROM Boletos WHERE Asignado = 1 GROUP BY NroLibreco "
                          "HAVING COUNT(*) > 1"),
           QStringLiteral("el libreco %1 tiene %2 rangos de stock"));
    contar(QStringLiteral("SELECT Boletos.PID, Boletos.NroLibreco FROM Boletos LEFT JOIN Librecos ON Librecos.PID = "
                          "Boletos.NroLibreco WHERE Boletos.Asignado = 1 AND Librecos.PID IS NULL"),
           QStringLiteral("el rango %1 está asignado al libreco %2, que no existe"));
    // Trip data named by zero runs cannot appear here, because the GROUP BY only sees existing
    // Numero values; the last query covers that case.
    contar(QStringLiteral("SELECT Numero, COUNT(*) FROM BoletosUtilizados GROUP BY Numero HAVING COUNT(*) <> 1"),
           QStringLiteral("los datos de viaje %1 son de %2 runs"));
    contar(QStringLiteral("SELECT BoletosUtilizados.PID, Numero FROM BoletosUtilizados LEFT JOIN DatosLibrecos ON "
                          "DatosLibrecos.Pid = Numero WHERE DatosLibrecos.Pid IS NULL"),
           QStringLiteral("el run %1 nombra los datos de viaje %2, que no existen"));
    contar(QStringLiteral("SELECT DatosLibrecos.Pid, 0 FROM DatosLibrecos LEFT JOIN BoletosUtilizados ON "
                          "BoletosUtilizados.Numero = DatosLibrecos.Pid WHERE BoletosUtilizados.PID IS NULL"),
           QStringLiteral("los datos de viaje %1 no son de ningún run%2"));
    return faltas;
}

}  // namespace

QStringList Base(const Sesion& s, QStringList* resumen)
{
    QStringList faltas = Repetidas(s) + Vinculos(s);

    // Stock rows never share a ticket.
    const Estado tablas = Tablas(s);
    // fin is the highest hasta seen so far, starting below any ticket. Rows 100..150 then 140..200
    // give 140 <= 150, so a fault.
    qint64 fin = std::numeric_limits<qint64>::min();
    for (auto it = tablas.stock.begin(); it != tablas.stock.end(); ++it) {
        if (it.key() <= fin || it.value().hasta < it.key())
            faltas << QStringLiteral("el rango %1-%2 se superpone a otro o está vacío")
                          .arg(it.key())
                          .arg(it.value().hasta);
        fin = std::max(fin, it.value().hasta);
    }

    Estado libro;
    // An empty filter lists the whole ledger.
    const libro::Listado l = libro::Listar(s, {});
    if (!l.error.isEmpty())
        faltas << l.error;
    // Order matters: each row is checked against the state left by the rows before it.
    for (const libro::Movimiento& m : l.movimientos)
        Aplicar(libro, m, faltas);
    Comparar<qint64, Stock>(QStringLiteral("rango"), libro.stock, tablas.stock, faltas, [](const Stock& x) {
        return QStringLiteral("hasta %1 libreco %2").arg(x.hasta).arg(x.libreco);
    });
    Comparar<qint64, Libreco>(QStringLiteral("libreco"), libro.librecos, tablas.librecos, faltas, [](const Libreco& x) {
        return QStringLiteral("rango desde %1, %2-%3, serie %4").arg(x.inicio).arg(x.desde).arg(x.hasta).arg(x.serie);
    });
    Comparar<QString, int>(QStringLiteral("run"), libro.runs, tablas.runs, faltas,
                           [](const int& n) { return QStringLiteral("%1 vez/veces").arg(n); });

    const libro::Verificacion cadena = libro::Verificar(s);
    if (!cadena.integra())
        faltas << QStringLiteral("cadena del libro: ") + cadena.Mensaje();

    const conciliacion::Conciliacion c = conciliacion::Conciliar(s);
    if (!c.error.isEmpty())
        faltas << c.error;
    for (const totales::Diferencia& d : c.ventas)
        faltas << totales::Texto(d);
    for (const conciliacion::PorFormula& p : c.formulas) {
        const QString linea = QStringLiteral(
                                  "formulario %1: recibidos %2, retirados %3, libres %4, en librecos %5, "
                                  "vendidos %6, anulados %7, faltantes %8 tramos, duplicados %9 tramos")
                                  .arg(p.formula)
                                  .arg(p.recibidos)
                                  .arg(p.retirados)
                                  .arg(p.libres)
                                  .arg(p.enLibrecos)
                                  .arg(p.vendidos)
                                  .arg(p.anulados)
                                  .arg(p.faltantes.size())
                                  .arg(p.duplicados.size());
        // Every form's line goes to the summary, balanced or not; only unbalanced ones are faults.
        if (resumen)
            *resumen << linea;
        if (!p.cuadra())
            faltas << QStringLiteral("no cuadra: ") + linea;
    }
    return faltas;
}

QStringList Integridad(const Sesion& s)
{
    // Other engines get no check and no faults.
    if (s.dialecto().motor() != Dialecto::Motor::SQLite)
        return {};
    QStringList faltas;
    Consulta c(s, QStringLiteral("PRAGMA integrity_check"));
    while (c.Siguiente()) {
        // A sound database returns a single "ok" row, so any other row is a problem.
        if (c.Valor(0).toString() != QLatin1String("ok"))
            faltas << QStringLiteral("integrity_check: ") + c.Valor(0).toString();
    }
    return faltas;
}

QStringList Diario(const Sesion& s, const QString& usuario, const QVector<diario::Paso>& pasos, bool admitirVuelo,
                   EnVuelo* vuelo)
{
    QStringList faltas;
    libro::Filtro f;
    f.usuario = usuario;
    const libro::Listado l = libro::Listar(s, f);
    QVector<diario::Fila> reales;
    for (const libro::Movimiento& m : l.movimientos)
        reales.append({m.Codigo, Valor(m.Desde), Valor(m.Hasta), Valor(m.Libreco), Valor(m.NrSerie)});

    QVector<diario::Fila> esperadas;
    QVector<diario::Fila> enVuelo;
    for (const diario::Paso& p : pasos) {
        // Only calls reported done are expected in the ledger. An unfinished last call, when
        // allowed, is held apart because it may or may not have been written; any other unfinished
        // call is a fault.
        if (p.resultado == QLatin1String("hecho"))
            esperadas += diario::FilasEsperadas(p);
        else if (p.resultado.isEmpty() && admitirVuelo && &p == &pasos.last())
            enVuelo = diario::FilasEsperadas(p);
        else if (p.resultado.isEmpty())
            faltas << QStringLiteral("%1: la llamada %2 (%3) no terminó").arg(usuario).arg(p.n).arg(p.tipo);
    }
    // Same number of rows, each matching its expected row in the same position.
    auto coinciden = [&](const QVector<diario::Fila>& e) {
        if (e.size() != reales.size())
            return false;
        for (qsizetype i = 0; i < e.size(); ++i) {
            if (!e[i].Coincide(reales[i]))
                return false;
        }
        return true;
    };
    EnVuelo v = EnVuelo::Ninguna;
    // Presente when the ledger also holds the in-flight rows; Ausente when it holds only the done
    // ones although a call was in flight.
    if (!enVuelo.isEmpty() && coinciden(esperadas + enVuelo))
        v = EnVuelo::Presente;
    else if (coinciden(esperadas))
        v = enVuelo.isEmpty() ? EnVuelo::Ninguna : EnVuelo::Ausente;
    else {
        // The first row where the ledger leaves the journal.
        qsizetype i = 0;
        // For example, with the first two rows matching, i stops at 2 and the fault names row 3,
        // or "ninguna" where one list has ended.
        while (i < esperadas.size() && i < reales.size() && esperadas[i].Coincide(reales[i]))
            ++i;
        faltas << QStringLiteral(
                      "%1: el libro no es lo que el diario informa hecho; fila %2: esperada %3, en el libro %4")
                      .arg(usuario)
                      .arg(i + 1)
                      .arg(i < esperadas.size() ? esperadas[i].Texto() : QStringLiteral("ninguna"))
                      .arg(i < reales.size() ? reales[i].Texto() : QStringLiteral("ninguna"));
    }
    // On a mismatch the caller gets Ninguna.
    if (vuelo)
        *vuelo = v;
    return faltas;
}

}  // namespace comprobacion
