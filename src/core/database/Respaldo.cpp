/*
 * Backs up and restores the program's database. For the local SQLite file, a backup copies through
 * SQLite's online backup inside a read transaction, so the version and per-table row counts read
 * beside it describe the same moment; the copy is then examined, compared with those figures and
 * published under a timestamped name. A restore copies the chosen file next to the database,
 * examines it there, gives it the old file's permissions, moves the old file and its logs aside
 * and renames the copy into place, putting the old files back if that rename fails. PostgreSQL
 * goes to the server routines, SQL Server is refused, and Examinar is the shared check of any
 * candidate file.
 */
#include "Respaldo.h"

#include "Esquema.h"
#include "Forma.h"
#include "RespaldoComun.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"
#include "startup/UsoLocal.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace respaldo {

using namespace comun;

namespace {

const QString kBaseEnUso = QStringLiteral(
    "La base de datos está abierta en otro programa (Librecos o librecos-admin). Ciérrelo en todas las "
    "computadoras que la usan y repita la orden.");
const QString kSinSqlServer = QStringLiteral(
    "Los respaldos de SQL Server los hace el propio servidor (BACKUP DATABASE); esta orden trabaja con la base "
    "local y con PostgreSQL.");

// The driver's handle arrives as a QVariant; only one whose type name is "sqlite3*" is unwrapped,
// so any other driver gives null and RespaldarLocal refuses.
sqlite3* Manija(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// A read transaction: every read inside it, and the online backup, see the database as it was at
// its first read, whatever other offices write meanwhile.
class Lectura {
public:
    // BEGIN takes no snapshot until the first read, which is why the reads inside the
    // transaction's scope start right after it; the destructor rolls back and swallows errors,
    // since a destructor must not throw.
    explicit Lectura(Sesion& s) : s_(s) { Ejecutar(s_, QStringLiteral("BEGIN")); }
    ~Lectura()
    {
        try {
            Ejecutar(s_, QStringLiteral("ROLLBACK"));
        } catch (const ErrorBD&) {
            // Nothing was written: ending the read cannot lose anything.
        }
    }
    // Copying is disabled so that one BEGIN is matched by exactly one ROLLBACK.
    Lectura(const Lectura&) = delete;
    Lectura& operator=(const Lectura&) = delete;

private:
    Sesion& s_;
};

// Copies the database of origen into the file destino in a single step, so the copy is what the
// read transaction open on origen sees. Returns the engine's error, empty on success.
QString CopiarEnLinea(sqlite3* origen, const QString& destino)
{
    sqlite3* d = nullptr;
    int rc = sqlite3_open_v2(destino.toUtf8().constData(), &d, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(d, "main", origen, "main");
        if (!b) {
            rc = sqlite3_errcode(d);
        } else {
            // Only a database out of WAL mode makes a reader wait for a writer, and never long.
            for (int intento = 0;; ++intento) {
                // A step of -1 copies every page in one call, so the copy is a single snapshot;
                // BUSY or LOCKED is retried up to 50 times, 100 ms apart, about five seconds in
                // all.
                rc = sqlite3_backup_step(b, -1);
                if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || intento == 50)
                    break;
                QThread::msleep(100);
            }
            // The backup is finished whatever the step returned; rc still holds the step's result.
            sqlite3_backup_finish(b);
        }
    }
    QString error;
    // DONE is a completed step and OK covers the path where no step ran. The engine's short text
    // gets the handle's detail added when that detail says more and is not "not an error".
    if (rc != SQLITE_DONE && rc != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errstr(rc));
        const QString detalle = QString::fromUtf8(sqlite3_errmsg(d));
        if (detalle != error && detalle != QLatin1String("not an error"))
            error += QStringLiteral(" (") + detalle + QLatin1Char(')');
    }
    sqlite3_close(d);
    return error;
}

// The first line of the engine's integrity check of the file ruta ("ok" for a sound file), or why
// the file cannot be read as a database at all, with the engine's own words.
QString Integridad(const QString& ruta)
{
    sqlite3* d = nullptr;
    sqlite3_stmt* st = nullptr;
    QString r;
    // Only the first row of the check is kept; it is exactly "ok" when the file is sound.
    if (sqlite3_open_v2(ruta.toUtf8().constData(), &d, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(d, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    else
        r = QString::fromUtf8(sqlite3_errmsg(d));
    sqlite3_finalize(st);
    sqlite3_close(d);
    return r;
}

// Adds the counts of all tables: {a: 3, b: 4} gives "7 filas en 2 tablas".
QString FilasEnTexto(const QMap<QString, qint64>& filas)
{
    qint64 total = 0;
    for (qint64 n : filas)
        total += n;
    return QStringLiteral("%1 filas en %2 tablas").arg(total).arg(filas.size());
}

Resultado RespaldarLocal(Sesion& s, const QString& carpeta, const QString& prefijo, const QDateTime& momento)
{
    sqlite3* origen = Manija(s.db());
    if (!origen)
        return Fallo(QStringLiteral("La conexión no da acceso a la base local"));
    // The temporary file is made in the destination folder before anything is read.
    Temporal tmp(carpeta, QStringLiteral("respaldo-incompleto-XXXXXX.tmp"));
    if (!tmp.ok())
        return Fallo(tmp.error());
    int version = 0;
    QMap<QString, qint64> filas;
    QString error;
    {
        // Version, counts and copy all run within this transaction, so the counts describe exactly
        // the pages copied; the transaction ends at the closing brace, before the copy is
        // examined.
        Lectura lectura(s);
        version = esquema::LeerVersion(s);
        // Version 0 means none of the program's tables, so there is nothing to back up.
        if (version == 0)
            return Fallo(QStringLiteral("La base de datos no tiene las tablas de Librecos: no hay nada que respaldar"));
        filas = ContarFilas(s);
        error = CopiarEnLinea(origen, tmp.ruta());
    }
    if (!error.isEmpty())
        return Fallo(QStringLiteral("No se pudo escribir el respaldo en %1: %2. Revise el espacio libre y los "
                                    "permisos de la carpeta; la base de datos no cambió.")
                         .arg(QDir::toNativeSeparators(carpeta), error));
    const Examen copia = Examinar(tmp.ruta(), QStringLiteral("El respaldo"));
    if (!copia.ok)
        return Fallo(QStringLiteral("El respaldo no pasó la verificación y se descartó: ") + copia.mensaje);
    // Equal maps mean the same table names with the same counts, so a table lost or added in the
    // copy also fails.
    if (copia.version != version || copia.filas != filas)
        return Fallo(QStringLiteral("El respaldo no coincide con la base de datos (%1 en la base, %2 en la copia) "
                                    "y se descartó")
                         .arg(FilasEnTexto(filas), FilasEnTexto(copia.filas)));
    // Publicar returns the final path, empty on failure, with the reason written to error.
    const QString final = Publicar(tmp, carpeta, prefijo + Momento(momento), QStringLiteral(".db"), &error);
    if (final.isEmpty())
        return Fallo(error);
    return {true,
            final,
            QStringLiteral("Respaldo verificado: %1\nIntegridad correcta, versión %2 de las tablas, %3: las mismas "
                           "que tenía la base de datos al copiarla.")
                .arg(QDir::toNativeSeparators(final), QString::number(version), FilasEnTexto(filas)),
            {}};
}

// Copies a file byte for byte and flushes it to the disk.
QString CopiarArchivo(const QString& de, const QString& a)
{
    // Copies in blocks of 1 MiB; a read error or a short write stops with that file's message.
    QFile origen(de);
    QFile destino(a);
    if (!origen.open(QIODevice::ReadOnly))
        return origen.errorString();
    if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return destino.errorString();
    while (!origen.atEnd()) {
        const QByteArray bloque = origen.read(1 << 20);
        if (bloque.isEmpty() && origen.error() != QFileDevice::NoError)
            return origen.errorString();
        if (destino.write(bloque) != bloque.size())
            return destino.errorString();
    }
    // fsync puts the bytes on the disk before the copy is examined and renamed over the database.
    if (!destino.flush() || ::fsync(destino.handle()) != 0)
        return destino.errorString();
    return {};
}

// The restored file takes the access of the one it replaces, so the offices can still open it.
void HeredarPermisos(const QString& actual, const QString& nuevo)
{
    // With no current file the new one is owner read-write and readable by group and others.
    if (!QFileInfo::exists(actual)) {
        QFile::setPermissions(nuevo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return;
    }
    QFile::setPermissions(nuevo, QFile::permissions(actual));
    struct stat st {};
    // Only root can hand the file to the old owner and group; a failed chown is ignored.
    if (::geteuid() == 0 && ::stat(QFile::encodeName(actual).constData(), &st) == 0
        && ::chown(QFile::encodeName(nuevo).constData(), st.st_uid, st.st_gid) != 0) {
        // Root keeps the file; the permissions copied above still apply.
    }
}

// The database file with the files the engine keeps beside it that hold data: the write-ahead log
// of WAL mode, the journal of rollback mode.
const char* const kLadosConDatos[] = {"", "-wal", "-journal"};

// Moves the current database and its logs to aparte; the shared-memory index is rebuilt from the
// log and goes. Undoes its moves when one fails.
bool Apartar(const QString& base, const QString& aparte, QString* error)
{
    // Moves base, its -wal and its -journal, whichever exist, to aparte with the same suffixes; on
    // a failure the ones already moved go back before returning false.
    QStringList movidos;
    for (const char* lado : kLadosConDatos) {
        const QString de = base + QLatin1String(lado);
        if (!QFileInfo::exists(de))
            continue;
        QFile f(de);
        if (!f.rename(aparte + QLatin1String(lado))) {
            *error = f.errorString();
            for (const QString& m : movidos)
                QFile::rename(aparte + m, base + m);
            return false;
        }
        movidos << QLatin1String(lado);
    }
    // The -shm file is removed rather than moved.
    QFile::remove(base + QStringLiteral("-shm"));
    return true;
}

// Moves back whichever files exist at aparte.
void Reponer(const QString& base, const QString& aparte)
{
    for (const char* lado : kLadosConDatos) {
        if (QFileInfo::exists(aparte + QLatin1String(lado)))
            QFile::rename(aparte + QLatin1String(lado), base + QLatin1String(lado));
    }
}

Resultado RestaurarLocal(const Ubicacion& ubicacion, const QString& archivo, const QDateTime& momento)
{
    const QString base = ubicacion.BaseLocal();
    const QString carpeta = QFileInfo(base).absolutePath();
    if (!QDir().mkpath(carpeta))
        return Fallo(QStringLiteral("No se puede crear la carpeta ") + QDir::toNativeSeparators(carpeta));
    UsoLocal uso;
    // The exclusive reservation makes a restore fail with kBaseEnUso while any other program has
    // the database open.
    switch (uso.Tomar(base, UsoLocal::Modo::Exclusivo)) {
        case UsoLocal::Estado::Tomado:
            break;
        case UsoLocal::Estado::Ocupado:
            return Fallo(kBaseEnUso);
        case UsoLocal::Estado::Error:
            return Fallo(QStringLiteral("No se puede reservar la base de datos para restaurarla: ") + uso.error());
    }
    // The copy is checked where it will stay, so what was checked is what goes in place.
    Temporal tmp(carpeta, QStringLiteral("librecos.db.restaurando-XXXXXX"));
    if (!tmp.ok())
        return Fallo(tmp.error());
    const QString nombre = QDir::toNativeSeparators(archivo);
    QString error = CopiarArchivo(archivo, tmp.ruta());
    if (!error.isEmpty())
        return Fallo(QStringLiteral("No se pudo copiar %1 junto a la base de datos: %2. Revise el espacio libre; "
                                    "la base de datos no cambió.")
                         .arg(nombre, error));
    // Juzgar runs only on a copy that passed the examination; any message, from either, refuses
    // the restore.
    Examen e = Examinar(tmp.ruta(), nombre);
    if (e.ok)
        e.mensaje = Juzgar(nombre, e);
    if (!e.mensaje.isEmpty())
        return Fallo(QStringLiteral("No se restauró la base de datos: ") + e.mensaje);
    // Permissions are set before the rename, so the file is never in place with the wrong access.
    HeredarPermisos(base, tmp.ruta());

    QString aparte;
    if (QFileInfo::exists(base)) {
        // The set-aside name carries the moment; if it is taken, -2, -3 and so on are tried until
        // a free name is found.
        aparte = QDir(carpeta).filePath(kPrefijoAparte + Momento(momento) + QStringLiteral(".db"));
        for (int n = 2; QFileInfo::exists(aparte); ++n)
            aparte = QDir(carpeta).filePath(kPrefijoAparte + Momento(momento) + QStringLiteral("-%1.db").arg(n));
        if (!Apartar(base, aparte, &error))
            return Fallo(
                QStringLiteral("No se pudo apartar la base actual: %1; la base de datos no cambió.").arg(error));
    }
    QFile nueva(tmp.ruta());
    // Both files are in the same folder, so the rename puts the copy in place in one step.
    if (!nueva.rename(base)) {
        error = nueva.errorString();
        if (!aparte.isEmpty())
            Reponer(base, aparte);
        return Fallo(QStringLiteral("No se pudo poner el respaldo en lugar de la base: %1; la base de datos no cambió.")
                         .arg(error));
    }
    // Conservar comes only after the rename succeeds, since the temporary path is now the database
    // itself.
    tmp.Conservar();
    QString texto = QStringLiteral("Base de datos restaurada desde %1 (versión %2 de las tablas, %3).")
                        .arg(nombre, QString::number(e.version), FilasEnTexto(e.filas));
    if (!aparte.isEmpty())
        texto += QStringLiteral(" La base anterior quedó en ") + QDir::toNativeSeparators(aparte) + QLatin1Char('.');
    // An older version is restored as it is, and the message names the command that brings it up
    // to date.
    if (e.version < esquema::VersionActual)
        texto += QStringLiteral(" Actualícela con: librecos-admin actualizar");
    return {true, archivo, texto, {}};
}

const QRegularExpression& PatronRespaldoLocal()
{
    // Matches only names of the form librecos-YYYYMMDD-HHMMSS, optionally followed by -n, ending
    // in .db.
    static const QRegularExpression r(QStringLiteral(R"(^librecos-\d{8}-\d{6}(-\d+)?\.db$)"));
    return r;
}

// Removes all but the newest `guardar` backups of carpeta; the names sort by their moment.
QStringList Podar(const QString& carpeta, int guardar)
{
    // Name order is time order because the moment in each name has a fixed width, so the list runs
    // oldest first.
    QStringList respaldos;
    for (const QString& n : QDir(carpeta).entryList(QDir::Files, QDir::Name)) {
        if (PatronRespaldoLocal().match(n).hasMatch())
            respaldos << n;
    }
    QStringList borrados;
    // Removes index i while i + guardar < size: with 7 backups and guardar 5, indexes 0 and 1 go.
    // Only files actually removed are reported.
    for (qsizetype i = 0; i + guardar < respaldos.size(); ++i) {
        if (QFile::remove(QDir(carpeta).filePath(respaldos[i])))
            borrados << respaldos[i];
    }
    return borrados;
}

}  // namespace

Resultado Respaldar(Sesion& s, const QString& carpeta, const QDateTime& momento)
{
    // SQL Server is refused before any destination folder is resolved.
    if (s.dialecto().motor() == Dialecto::Motor::SQLServer)
        return Fallo(kSinSqlServer);
    QString error;
    const auto destino = CarpetaDestino(s.config(), s.ubicacion(), carpeta, &error);
    if (!destino)
        return Fallo(error);
    // A database error thrown by either engine's backup becomes a failed Resultado with its text.
    try {
        if (s.dialecto().motor() == Dialecto::Motor::SQLite)
            return RespaldarLocal(s, *destino, kPrefijo, momento);
        return RespaldarServidor(s, *destino, kPrefijo, momento);
    } catch (const ErrorBD& e) {
        return Fallo(e.texto());
    }
}

bool HayRespaldoDelDia(const QString& carpeta, const QDate& dia)
{
    const QString del = kPrefijo + dia.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-');
    // The glob narrows the files to that day's prefix, and the full pattern then rejects other
    // files that start alike.
    for (const QString& n : QDir(carpeta).entryList({del + QLatin1Char('*')}, QDir::Files)) {
        if (PatronRespaldoLocal().match(n).hasMatch())
            return true;
    }
    return false;
}

Resultado RespaldoDiario(Sesion& s, const QDateTime& ahora, int guardar)
{
    const QString carpeta = CarpetaPredeterminada(s.config(), s.ubicacion());
    if (HayRespaldoDelDia(carpeta, ahora.date()))
        return {true, {}, QStringLiteral("Ya hay un respaldo de hoy"), {}};
    Resultado r = Respaldar(s, {}, ahora);
    // Pruning runs only after a successful backup.
    if (r.ok)
        r.borrados = Podar(carpeta, guardar);
    return r;
}

Resultado Restaurar(const ConfigConexion& config, const Ubicacion& ubicacion, const QString& archivo, bool confirmado,
                    const QDateTime& momento)
{
    // The file is checked before the engine is chosen from the configuration, with no session
    // opened.
    if (!QFileInfo(archivo).isFile())
        return Fallo(QStringLiteral("No existe el archivo ") + QDir::toNativeSeparators(archivo));
    switch (Sesion::MotorDe(config)) {
        case Dialecto::Motor::SQLite:
            return RestaurarLocal(ubicacion, archivo, momento);
        case Dialecto::Motor::PostgreSQL:
            return RestaurarServidor(config, ubicacion, archivo, confirmado, momento);
        case Dialecto::Motor::SQLServer:
            break;
    }
    return Fallo(kSinSqlServer);
}

Examen Examinar(const QString& ruta, const QString& nombre)
{
    Examen e;
    const QString integridad = Integridad(ruta);
    // The integrity check runs before the file is opened through a session; anything but "ok"
    // stops with the engine's words.
    if (integridad != QLatin1String("ok")) {
        e.mensaje = QStringLiteral("%1 está dañado, incompleto o no es una base de datos (%2)").arg(nombre, integridad);
        return e;
    }
    const QFileInfo fi(ruta);
    ConfigConexion local;
    local.Tipo = 1;
    {
        // The session is scoped, so its connection is closed before the function returns.
        Sesion v(local, fi.absolutePath());
        if (!v.AbrirConexion(fi.fileName())) {
            e.mensaje =
                QStringLiteral("%1 no es una base de datos que se pueda abrir (%2)").arg(nombre, v.ErrorConexion());
            return e;
        }
        try {
            e.version = esquema::LeerVersion(v);
            // Foreign objects are looked for only when the file holds the program's tables.
            if (e.version > 0)
                e.ajenos = forma::Diferencias(v, e.version);
            e.filas = ContarFilas(v);
            e.tablas = e.filas.keys();
            // Back to a single file: a backup needs nothing beside it.
            Escalar(v, QStringLiteral("PRAGMA journal_mode=DELETE"));
        } catch (const ErrorBD& error) {
            e.mensaje = QStringLiteral("%1 no se puede leer: %2").arg(nombre, error.texto());
            return e;
        }
    }
    e.ok = true;
    return e;
}

QMap<QString, qint64> ContarFilas(const Sesion& s)
{
    QMap<QString, qint64> filas;
    const QSqlDatabase db = s.db();
    // Counts every table the driver lists, with the name escaped for the driver; a missing result
    // counts as 0.
    for (const QString& t : db.tables()) {
        const QString sql =
            QStringLiteral("SELECT COUNT(*) FROM ") + db.driver()->escapeIdentifier(t, QSqlDriver::TableName);
        filas.insert(t, Escalar(s, sql).value_or(QVariant(0)).toLongLong());
    }
    return filas;
}

}  // namespace respaldo
