/*
 * Keeps the Rutas table: lists routes, counts the services on one, and adds, renames or deletes
 * routes. Each write opens a Transaccion, makes its change, writes one ledger row through
 * libro::Anotar and only then calls Confirmar, so the change and its record go together. Renaming
 * and deleting first check, inside that same transaction, that a row with the key and name the
 * caller saw is still there. If it is not, they return NoEncontrada before any statement changes
 * anything.
 */
#include "Rutas.h"

#include "Libro.h"
#include "Textos.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <limits>

namespace rutas {
namespace {

void ComprobarNombre(const QString& nombre)
{
    // Trimmed first, so a name made only of spaces is refused here; textos::Comprobar then checks
    // the name as typed.
    if (nombre.trimmed().isEmpty())
        throw ErrorBD(QStringLiteral("Escriba el nombre de la ruta"));
    textos::Comprobar(QStringLiteral("El nombre de la ruta"), nombre);
}

void AnotarRuta(Sesion& s, libro::Operacion op, qint64 pid, const QString& detalle)
{
    libro::Movimiento m;
    // The ledger text is the key, a colon and the detail, e.g. "3: Norte".
    m.Detalle = QString::number(pid) + QStringLiteral(": ") + detalle;
    libro::Anotar(s, op, m);
}

// The route as it was seen is still there: same key, same name (a route without a name is seen
// with an empty one).
bool SigueIgual(const Sesion& s, const Ruta& vista)
{
    // COALESCE makes a NULL name match the empty Nombre that ListarRutas reads from it with
    // toString.
    return Escalar(s, QStringLiteral("SELECT PID FROM Rutas WHERE PID = ? AND COALESCE(Ruta, '') = ?"),
                   {vista.PID, vista.Nombre})
        .has_value();
}

}  // namespace

QVector<Ruta> ListarRutas(const Sesion& s)
{
    QVector<Ruta> l;
    Consulta c(s, QStringLiteral("SELECT PID, Ruta FROM Rutas ORDER BY PID"));
    while (c.Siguiente())
        l.append({static_cast<qint16>(c.Valor(0).toInt()), c.Valor(1).toString()});
    return l;
}

qint64 ServiciosDeRuta(const Sesion& s, qint16 pid)
{
    // COUNT(*) always returns one row, so dereferencing the optional holds.
    return Escalar(s, QStringLiteral("SELECT COUNT(*) FROM Servicios WHERE ruta = ?"), {pid})->toLongLong();
}

qint16 AgregarRuta(Sesion& s, const QString& nombre)
{
    ComprobarNombre(nombre);
    Transaccion t(s);
    const qint64 pid = s.ProximoPid(QStringLiteral("Rutas"));
    // The key is returned as qint16, so a next key past 32767 throws before any INSERT runs.
    if (pid > std::numeric_limits<qint16>::max())
        throw ErrorBD(QStringLiteral("No se pueden agregar más rutas: se alcanzó el número 32767"));
    Ejecutar(s, QStringLiteral("INSERT INTO Rutas (PID, Ruta) VALUES (?, ?)"), {pid, nombre});
    AnotarRuta(s, libro::Operacion::RutaAlta, pid, nombre);
    t.Confirmar();
    return static_cast<qint16>(pid);
}

Resultado ModificarRuta(Sesion& s, const Ruta& vista, const QString& nombre)
{
    ComprobarNombre(nombre);
    Transaccion t(s);
    // The check runs after the transaction opens, so the route cannot change between the check and
    // the UPDATE.
    if (!SigueIgual(s, vista))
        return {Estado::NoEncontrada};
    Ejecutar(s, QStringLiteral("UPDATE Rutas SET Ruta = ? WHERE PID = ?"), {nombre, vista.PID});
    // The ledger keeps both names, e.g. "4: Sur pasa a Sur Bis".
    AnotarRuta(s, libro::Operacion::RutaModificacion, vista.PID, vista.Nombre + QStringLiteral(" pasa a ") + nombre);
    t.Confirmar();
    return {};
}

Resultado BorrarRuta(Sesion& s, const Ruta& vista)
{
    Transaccion t(s);
    if (!SigueIgual(s, vista))
        return {Estado::NoEncontrada};
    // A route still used by services is kept, and the count is passed back with EnUso.
    if (const qint64 n = ServiciosDeRuta(s, vista.PID); n > 0)
        return {Estado::EnUso, n};
    Ejecutar(s, QStringLiteral("DELETE FROM Rutas WHERE PID = ?"), {vista.PID});
    AnotarRuta(s, libro::Operacion::RutaBaja, vista.PID, vista.Nombre);
    t.Confirmar();
    return {};
}

}  // namespace rutas
