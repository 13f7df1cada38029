#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

class Sesion;

// The movement ledger: one row for every write the data operations make, added inside the
// operation's own transaction so that it never disagrees with the tables. Rows are only added.
namespace libro {

// The fixed operation codes. Ticket movements carry the form, the first and last ticket and, where
// they apply, the booklet and service.
enum class Operacion {
    Ingreso,                 // INGRESO: a log-in accepted (Usuario is the name as typed)
    IngresoRechazado,        // INGRESO_RECHAZADO: a log-in refused
    Carga,                   // CARGA: a stock range received
    Baja,                    // BAJA: a free stock range deleted
    Asignacion,              // ASIGNACION: a free range handed to a service as a booklet
    Desasignacion,           // DESASIGNACION: an untouched booklet back to free stock
    RendicionV,              // RENDICION_V: a run settled as sold
    RendicionA,              // RENDICION_A: a run settled as voided
    RendicionN,              // RENDICION_N: the rest returned unsold, back to free stock
    Cierre,                  // CIERRE: a finished booklet's unused tickets back to free stock
    Correccion,              // CORRECCION: bus or driver of a booklet corrected
    UsuarioAlta,             // USUARIO_ALTA
    UsuarioModificacion,     // USUARIO_MODIFICACION
    UsuarioClave,            // USUARIO_CLAVE: a password replaced (never the password itself)
    FormularioAlta,          // FORMULARIO_ALTA
    FormularioModificacion,  // FORMULARIO_MODIFICACION
    ServicioAlta,            // SERVICIO_ALTA
    ServicioModificacion,    // SERVICIO_MODIFICACION: weekdays or disabled flag
    SectorAlta,              // SECTOR_ALTA
    SectorModificacion,      // SECTOR_MODIFICACION
    RutaAlta,                // RUTA_ALTA
    RutaModificacion,        // RUTA_MODIFICACION: a route renamed
    RutaBaja,                // RUTA_BAJA: a route no service used, deleted
    AperturaStock,           // APERTURA_STOCK: a free range found when the ledger began
    AperturaLibreco,         // APERTURA_LIBRECO: an open booklet's unsettled tickets found then
    Esquema,                 // ESQUEMA: tables created or upgraded
    RendicionAnulada,        // RENDICION_ANULADA: a settled run undone, with its reason and approver
};

QString Codigo(Operacion op);
// What the code means, for lists shown to people.
QString Descripcion(Operacion op);
std::optional<Operacion> DeCodigo(const QString& codigo);
QVector<Operacion> Operaciones();

// The form of a full ticket number: the digits before its six-digit serial.
constexpr qint32 FormulaDe(qint32 numero)
{
    return numero / 1000000;
}

// One ledger row. On writing, Anotar sets PID, Momento, Usuario and Sector, except that a log-in
// attempt gives the user name as typed and no sector.
struct Movimiento {
    qint64 PID = 0;
    QDateTime Momento;  // server date and time
    QString Usuario;
    QString Sector;
    QString Codigo;  // the operation's code
    std::optional<qint32> Formula;
    std::optional<qint32> Desde;
    std::optional<qint32> Hasta;
    std::optional<qint32> Libreco;  // Librecos.PID
    std::optional<qint32> NrSerie;  // the booklet's serial, how the offices name it
    std::optional<qint32> Servicio;
    QDate FechaViaje;
    QString Detalle;
    QString Autoriza;  // who approved a reversal; empty for every other row
    QString Motivo;    // the reason given for a reversal, as typed
    QString Huella;    // chained digest of this row and the one before it
};

// Detalle as people read it: with the approver and the reason of a reversal.
QString DetalleCompleto(const Movimiento& m);

// A ticket movement from desde to hasta, with the form of desde; an empty range (hasta before
// desde) leaves the bounds and the form empty.
Movimiento Boletos(qint64 desde, qint64 hasta);

// Adds the row for op with the session's user and sector, the server time and the next key.
// Call it inside the writing operation's transaction; alone it opens its own.
void Anotar(Sesion& s, Operacion op, Movimiento m);
// Sends the read of the last row that the next Anotar makes ahead, with the next statement (see
// Anticipar): inside the write's transaction, so that it is read under the write lock.
void AnticiparUltimo(const Sesion& s);
// Several rows of one write, in order: the last row read once and all of them sent in one statement.
void Anotar(Sesion& s, const QVector<std::pair<Operacion, Movimiento>>& filas);

struct Filtro {
    QDate desde;      // first day, none when null
    QDate hasta;      // last day, none when null
    QString usuario;  // any user when empty; compared without regard to case
    std::optional<Operacion> operacion;
};

// A list of ledger rows, oldest first, or why there is none.
struct Listado {
    QString error;  // empty when the query ran
    QVector<Movimiento> movimientos;
};

// Why the filter cannot be asked (the first day after the last), or empty when it can.
QString Rechazo(const Filtro& f);

// The rows the filter lets through.
Listado Listar(const Sesion& s, const Filtro& f);

// The same rows a page at a time, for lists too long to hold, oldest first: at most n keys or rows
// after the key despues (0 before the first), or the rows whose keys run from primera to ultima.
QVector<qint64> Claves(const Sesion& s, const Filtro& f, qint64 despues, int n);
QVector<Movimiento> ListarDespues(const Sesion& s, const Filtro& f, qint64 despues, int n);
QVector<Movimiento> ListarEntre(const Sesion& s, const Filtro& f, qint64 primera, qint64 ultima);

// The latest reception of a ticket (a load or an opening balance), or none when the ledger never
// received it.
std::optional<Movimiento> Recepcion(const Sesion& s, qint32 boleto);

// Every row that moved the ticket numbered as typed: digits only, at most 2147483647.
Listado HistoriaBoleto(const Sesion& s, const QString& numero);

// The digest row m carries after the row whose digest is anterior: its fields as the table holds them.
QString Huella(const Movimiento& m, const QString& anterior);

// The chain of digests walked from the first row: whole, or where it first breaks. Rows are only
// added, each carrying the digest of its fields and of the row before, and keys go up by one.
struct Verificacion {
    enum class Estado {
        Integra,
        Borrado,    // a key is missing: pid is the first one missing
        Cambiado,   // pid's digest does not match: changed, or not written after the row before it
        SinHuella,  // pid was never sealed
    };
    Estado estado = Estado::Integra;
    qint64 filas = 0;   // rows read
    qint64 ultimo = 0;  // the last key read
    qint64 pid = 0;
    bool integra() const { return estado == Estado::Integra; }
    // The verdict in Spanish, for the administration tool and the reconciliation screen.
    QString Mensaje() const;
};

// From this many rows on, the two halves of the ledger are checked at the same time, the second on a
// link of its own; the verdict is the same.
constexpr qint64 kFilasEnDosMitades = 100000;
Verificacion Verificar(const Sesion& s, qint64 filasEnDosMitades = kFilasEnDosMitades);

// Seals every row: writes each one's digest in key order. For the upgrade that adds the digests,
// before the ledger refuses changes. Returns the number of rows sealed.
qint64 Sellar(Sesion& s);

}  // namespace libro
