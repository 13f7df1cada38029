#include "Cierres.h"

#include "Columnas.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

namespace cierres {

namespace {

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
    // Read and written back value by value: an INSERT ... SELECT with a bound key would leave
    // PostgreSQL guessing the key's type.
    QVariantList fila{run};
    {
        Consulta c(s, QStringLiteral("SELECT %1 FROM Librecos WHERE PID = ?").arg(QLatin1String(kLibreco)), {pid});
        if (!c.Siguiente())
            return;
        fila += Fila(c, 12);
    }
    {
        Consulta c(s, QStringLiteral("SELECT PID, Desde, formula, Fecha FROM BOLETOS WHERE PID = ?"), {stockPid});
        if (!c.Siguiente())
            return;
        fila += Fila(c, 4);
    }
    Ejecutar(s,
             QStringLiteral("INSERT INTO LibrecosCerrados (Run, %1, StockPid, StockDesde, StockFormula, StockFecha) "
                            "VALUES (%2)")
                 .arg(QLatin1String(kLibreco), Marcas(int(fila.size()))),
             fila);
    QVector<QVariantList> servicios;
    {
        Consulta c(
            s, QStringLiteral("SELECT PID, FECHA, NroServicio, NroAsignacion FROM ServiciosAsig WHERE Asignado = ?"),
            {pid});
        while (c.Siguiente())
            servicios << (QVariantList{run} + Fila(c, 4));
    }
    for (const QVariantList& v : servicios)
        Ejecutar(s,
                 QStringLiteral("INSERT INTO ServiciosAsigCerrados (Run, PID, FECHA, NroServicio, NroAsignacion) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 v);
}

std::optional<Cierre> Leer(const Sesion& s, qint64 run)
{
    Cierre cierre;
    {
        Consulta c(s,
                   QStringLiteral("SELECT %1, StockPid, StockDesde, StockFormula, StockFecha FROM LibrecosCerrados "
                                  "WHERE Run = ?")
                       .arg(QLatin1String(kLibreco)),
                   {run});
        if (!c.Siguiente())
            return std::nullopt;
        const QVariantList fila = Fila(c, 16);
        cierre.libreco = fila.mid(0, 12);
        cierre.stock = fila.mid(12);
    }
    Consulta c(s,
               QStringLiteral("SELECT PID, FECHA, NroServicio, NroAsignacion FROM ServiciosAsigCerrados WHERE Run = ? "
                              "ORDER BY PID"),
               {run});
    while (c.Siguiente())
        cierre.servicios << Fila(c, 4);
    return cierre;
}

void Reponer(Sesion& s, qint64 run, const Cierre& c, const Claves& claves, bool stockLibre)
{
    QVariantList libreco = c.libreco;
    libreco[0] = claves.libreco;
    Ejecutar(s, QStringLiteral("INSERT INTO Librecos (%1) VALUES (%2)").arg(QLatin1String(kLibreco), Marcas(12)),
             libreco);
    if (stockLibre)
        Ejecutar(s, QStringLiteral("UPDATE BOLETOS SET Asignado = 1, NroLibreco = ?, Desde = ? WHERE PID = ?"),
                 {claves.libreco, c.stock.value(1), claves.stock});
    else
        Ejecutar(s,
                 QStringLiteral("INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) "
                                "VALUES (?, ?, ?, ?, 1, ?, ?)"),
                 {claves.stock, c.stock.value(1), c.hasta(), c.stock.value(2), c.stock.value(3), claves.libreco});
    for (int i = 0; i < c.servicios.size(); ++i) {
        const QVariantList& v = c.servicios[i];
        Ejecutar(s,
                 QStringLiteral("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {claves.servicios.value(i), v.value(1), v.value(2), claves.libreco,
                  v.value(3).toInt() == c.stockPid() ? QVariant(claves.stock) : v.value(3)});
    }
    Ejecutar(s, QStringLiteral("DELETE FROM LibrecosCerrados WHERE Run = ?"), {run});
    Ejecutar(s, QStringLiteral("DELETE FROM ServiciosAsigCerrados WHERE Run = ?"), {run});
}

}  // namespace cierres
