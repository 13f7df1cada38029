/*
 * Keeps a copy of a booklet a run finished (its Librecos row, its BOLETOS stock row and its
 * ServiciosAsig rows) under the run's key, and puts it back when the run is undone. Guardar copies
 * server-side. AnticiparLeer sends Leer's two reads ahead so Leer finds them answered. Reponer
 * inserts the copy under keys the caller chose, then deletes it. Every write is held by Encolar
 * and leaves with the next statement or the COMMIT.
 */
#include "Cierres.h"

#include "Columnas.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

namespace cierres {

namespace {

// The order of these twelve columns is shared: Leer splits after twelve, Reponer binds twelve
// marks and nrSerie reads index 8, NRSERIE.
const char* const kLibreco =
    "PID, FECHA, HORA, ORIGEN, DESTINO, DESDE, HASTA, FORMULA, NRSERIE, nrointerno, conductor1, conductor2";

// The row's columns as they were read, NULLs and all.
QVariantList Fila(const Consulta& c, int columnas)
{
    QVariantList fila;
    for (int i = 0; i < columnas; ++i)
        fila << c.Valor(i);
    return fila;
}

QString Marcas(int n)
{
    QStringList m;
    // Marcas(3) gives "?, ?, ?".
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

}  // namespace

std::optional<qint32> Cierre::nrSerie() const
{
    return columnas::Numero(libreco.value(8));
}

void Guardar(Sesion& s, qint64 run, qint32 pid, qint32 stockPid)
{
    // Copied by the server, not read and sent back, and held to go with the rest of the write. The
    // run's key is cast, or PostgreSQL would have to guess the type of a bound value in a select
    // list. The service rows are copied only with the booklet's.
    QStringList deLibreco;
    // Qualified, since both tables have PID, FECHA, DESDE, HASTA and FORMULA.
    for (const QString& columna : QString::fromLatin1(kLibreco).split(QStringLiteral(", ")))
        deLibreco << QStringLiteral("Librecos.") + columna;
    // The join of the two key lookups gives no row when either is missing, so then nothing is
    // kept, and the EXISTS below keeps the services out too.
    Encolar(s,
            QStringLiteral("INSERT INTO LibrecosCerrados (Run, %1, StockPid, StockDesde, StockFormula, StockFecha) "
                           "SELECT CAST(? AS INTEGER), %2, BOLETOS.PID, BOLETOS.Desde, BOLETOS.formula, "
                           "BOLETOS.Fecha FROM Librecos, BOLETOS WHERE Librecos.PID = ? AND BOLETOS.PID = ?")
                .arg(QLatin1String(kLibreco), deLibreco.join(QStringLiteral(", "))),
            {run, pid, stockPid});
    Encolar(s,
            QStringLiteral("INSERT INTO ServiciosAsigCerrados (Run, PID, FECHA, NroServicio, NroAsignacion) "
                           "SELECT CAST(? AS INTEGER), PID, FECHA, NroServicio, NroAsignacion FROM ServiciosAsig "
                           "WHERE Asignado = ? AND EXISTS (SELECT 1 FROM LibrecosCerrados WHERE Run = ?)"),
            {run, pid, run});
}

namespace {

QString SentenciaLibreco()
{
    return QStringLiteral(
               "SELECT %1, StockPid, StockDesde, StockFormula, StockFecha FROM LibrecosCerrados WHERE Run = ?")
        .arg(QLatin1String(kLibreco));
}

QString SentenciaServicios()
{
    return QStringLiteral(
        "SELECT PID, FECHA, NroServicio, NroAsignacion FROM ServiciosAsigCerrados WHERE Run = ? ORDER BY PID");
}

}  // namespace

void AnticiparLeer(const Sesion& s, qint64 run)
{
    Anticipar(s, SentenciaLibreco(), {run});
    Anticipar(s, SentenciaServicios(), {run});
}

std::optional<Cierre> Leer(const Sesion& s, qint64 run)
{
    Cierre cierre;
    {
        Consulta c(s, SentenciaLibreco(), {run});
        if (!c.Siguiente())
            return std::nullopt;
        // Twelve booklet columns come first, then the four Stock columns, so stock holds key,
        // first ticket, formula and date at 0..3.
        const QVariantList fila = Fila(c, 16);
        cierre.libreco = fila.mid(0, 12);
        cierre.stock = fila.mid(12);
    }
    Consulta c(s, SentenciaServicios(), {run});
    // Ordered by PID, so the i-th row matches the i-th key in claves.servicios.
    while (c.Siguiente())
        cierre.servicios << Fila(c, 4);
    return cierre;
}

void Reponer(Sesion& s, qint64 run, const Cierre& c, const Claves& claves, bool stockLibre)
{
    // Every write is held and goes with the next statement, or with the COMMIT, in one message.
    QVariantList libreco = c.libreco;
    // The key is replaced because another row may have taken the kept one.
    libreco[0] = claves.libreco;
    Encolar(s, QStringLiteral("INSERT INTO Librecos (%1) VALUES (%2)").arg(QLatin1String(kLibreco), Marcas(12)),
            libreco);
    // The free stock row holding the returned tickets is assigned back to the booklet and starts
    // again at the kept first ticket.
    if (stockLibre)
        Encolar(s, QStringLiteral("UPDATE BOLETOS SET Asignado = 1, NroLibreco = ?, Desde = ? WHERE PID = ?"),
                {claves.libreco, c.stock.value(1), claves.stock});
    else
        Encolar(s,
                QStringLiteral("INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) "
                               "VALUES (?, ?, ?, ?, 1, ?, ?)"),
                {claves.stock, c.stock.value(1), c.hasta(), c.stock.value(2), c.stock.value(3), claves.libreco});
    for (int i = 0; i < c.servicios.size(); ++i) {
        const QVariantList& v = c.servicios[i];
        // An assignment that named the kept stock row is written with the stock row's new key.
        Encolar(s,
                QStringLiteral("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {claves.servicios.value(i), v.value(1), v.value(2), claves.libreco,
                 v.value(3).toInt() == c.stockPid() ? QVariant(claves.stock) : v.value(3)});
    }
    // Dropped in the same write, so Leer no longer finds a copy for this run.
    Encolar(s, QStringLiteral("DELETE FROM LibrecosCerrados WHERE Run = ?"), {run});
    Encolar(s, QStringLiteral("DELETE FROM ServiciosAsigCerrados WHERE Run = ?"), {run});
}

}  // namespace cierres
