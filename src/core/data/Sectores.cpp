/*
 * Reads and keeps the SECTORES table. ListarSectores fills parallel per-column lists. NombreSector
 * looks up one name. ContarSectores and CargarBotonSector walk the enabled sectors, and the caller
 * uses the count to ask for each one by index. CargarRutasSector joins routes, services and
 * sectors to list the routes served by a sector. Adding and changing a sector first validate the
 * name and the past-day range. They then write the row and one ledger row inside a single
 * transaction.
 */
#include "Sectores.h"

#include "Libro.h"
#include "Textos.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <limits>

namespace sectores {

namespace {

void AnotarSector(Sesion& s, libro::Operacion op, qint64 pid, const QString& centro, qint16 habilitado,
                  qint16 perDiaAnt)
{
    libro::Movimiento m;
    // One arg() call, so that a % in the typed name is kept as typed.
    m.Detalle = QStringLiteral("%1: %2, %3, %4 días anteriores")
                    .arg(QString::number(pid), centro,
                         habilitado ? QStringLiteral("habilitado") : QStringLiteral("deshabilitado"),
                         QString::number(perDiaAnt));
    libro::Anotar(s, op, m);
}

// A sector's name, and the past days it may work on: 0 to 10.
void ComprobarSector(const QString& centro, qint16 perDiaAnt)
{
    textos::Comprobar(QStringLiteral("El nombre del sector"), centro);
    // Checked before the transaction opens, so a bad value such as 11 throws before anything is
    // written.
    if (perDiaAnt < 0 || perDiaAnt > 10)
        throw ErrorBD(QStringLiteral("La cantidad de días anteriores debe ser un número de 0 a 10"));
}

}  // namespace

ListaSectores ListarSectores(const Sesion& s)
{
    ListaSectores l;
    // The five lists are filled in step, so one index gives all the fields of one sector.
    Consulta c(s, QStringLiteral("SELECT PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt FROM SECTORES order by PID"));
    while (c.Siguiente()) {
        l.PID << static_cast<qint16>(c.Valor(0).toInt());
        l.CODIGO << static_cast<qint16>(c.Valor(1).toInt());
        l.CENTRO << c.Valor(2).toString();
        l.HABILITADO << static_cast<qint16>(c.Valor(3).toInt());
        l.PerDiaAnt << static_cast<qint16>(c.Valor(4).toInt());
    }
    // The index of the last row: three sectors give 2, an empty table gives -1.
    l.Cantidad = static_cast<qint32>(l.PID.size() - 1);
    return l;
}

QString NombreSector(const Sesion& s, qint16 pid)
{
    const auto v = Escalar(s, QStringLiteral("SELECT CENTRO  FROM SECTORES WHERE PID = ?"), {pid});
    // An unknown PID gives no value and so an empty name; a NULL CENTRO also reads as empty.
    return v ? v->toString() : QString();
}

qint16 AgregarSector(Sesion& s, const QString& centro, qint16 habilitado, qint16 perDiaAnt)
{
    ComprobarSector(centro, perDiaAnt);
    Transaccion t(s);
    const qint64 pid = s.ProximoPid(QStringLiteral("SECTORES"));
    // The key is returned as qint16, so a next key past 32767 throws before the INSERT.
    if (pid > std::numeric_limits<qint16>::max())
        throw ErrorBD(QStringLiteral("No se pueden agregar más sectores: se alcanzó el número 32767"));
    Ejecutar(s,
             QStringLiteral("INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES (?, ?, ?, ?, ?)"),
             {pid, pid, centro, habilitado, perDiaAnt});
    AnotarSector(s, libro::Operacion::SectorAlta, pid, centro, habilitado, perDiaAnt);
    t.Confirmar();
    return static_cast<qint16>(pid);
}

void ModificarSector(Sesion& s, qint16 pid, const QString& centro, qint16 habilitado, qint16 perDiaAnt)
{
    ComprobarSector(centro, perDiaAnt);
    Transaccion t(s);
    // The PID is not checked first: for a PID with no row the UPDATE changes nothing, but the
    // ledger row is still written.
    Ejecutar(s, QStringLiteral("UPDATE SECTORES SET CENTRO = ?, HABILITADO = ?, PerDiaAnt = ? WHERE PID = ?"),
             {centro, habilitado, perDiaAnt, pid});
    AnotarSector(s, libro::Operacion::SectorModificacion, pid, centro, habilitado, perDiaAnt);
    t.Confirmar();
}

qint32 ContarSectores(const Sesion& s)
{
    Consulta c(s, QStringLiteral("SELECT PID FROM SECTORES WHERE HABILITADO = 1"));
    qint32 n = 0;
    while (c.Siguiente())
        ++n;
    // Rows are counted one by one and one is taken off: two enabled sectors give 1, none give -1.
    return n - 1;
}

std::optional<SectorBoton> CargarBotonSector(const Sesion& s, qint16 k)
{
    Consulta c(s, QStringLiteral("SELECT PID, CENTRO  FROM SECTORES WHERE HABILITADO = 1"));
    // The rows are walked until the k-th one; a negative k, or one past the last row, ends the
    // loop and gives nullopt.
    for (qint16 i = 0; c.Siguiente(); ++i) {
        if (i == k)
            return SectorBoton{static_cast<qint16>(c.Valor(0).toInt()), c.Valor(1).toString()};
    }
    return std::nullopt;
}

QStringList CargarRutasSector(const Sesion& s, qint16 pid)
{
    // The join gives one row per service: keep one line per route.
    Consulta c(s,
               QStringLiteral("SELECT RUTAS.PID, Rutas.Ruta from rutas, servicios, sectores where "
                              "Rutas.PID = Servicios.ruta and Servicios.codigo = Sectores.codigo and "
                              "Sectores.pid = ? order by Rutas.pid"),
               {pid});
    QStringList rutas;
    // Starts empty, so the first row never equals it and is always kept.
    std::optional<int> anterior;
    while (c.Siguiente()) {
        const int ruta = c.Valor(0).toInt();
        // Rows come ordered by route PID, so all the rows of one route sit together; skipping a
        // PID equal to the one before keeps a single line per route.
        if (ruta == anterior)
            continue;
        // The PID is padded to at least three digits: route 7 gives "007- Norte". A PID over 999
        // takes more characters.
        rutas << QStringLiteral("%1- ").arg(ruta, 3, 10, QLatin1Char('0')) + c.Valor(1).toString();
        anterior = ruta;
    }
    return rutas;
}

}  // namespace sectores
