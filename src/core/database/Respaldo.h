#pragma once

#include "RespaldoBase.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

class Sesion;
struct ConfigConexion;

// Verified backups and restores. A backup is written under a temporary name and takes its own name
// (librecos-AAAAMMDD-HHMMSS.db on the local database, .dump on PostgreSQL) only after it has been
// read back and found whole, so a file with that name is always a good backup.
namespace respaldo {

// A consistent copy of the database s is connected to, written to carpeta and verified: on the
// local database through the engine's online backup while other offices keep writing (integrity,
// schema version and every table's rows equal to the source at the moment of the copy); on
// PostgreSQL through pg_dump in its custom format, whose listing must hold every table.
// An empty carpeta means the default folder, created when missing; any other must exist.
Resultado Respaldar(Sesion& s, const QString& carpeta, const QDateTime& momento = QDateTime::currentDateTime());

// The backup of the first log-in of the day on the local database: nothing when the default folder
// already holds one of ahora's day; otherwise one backup, then only the newest `guardar` are kept.
// ok with an empty archivo means there was nothing to do.
Resultado RespaldoDiario(Sesion& s, const QDateTime& ahora, int guardar);

// Whether carpeta holds a backup of the local database taken on dia.
bool HayRespaldoDelDia(const QString& carpeta, const QDate& dia);

// Puts the backup archivo in place of the database config names. The file is checked first (it
// opens, its integrity, a schema version not newer than this program's, every table of its version)
// and a bad one is refused with the current database untouched. On the local database the current
// file is kept aside as librecos-antes-de-restaurar-AAAAMMDD-HHMMSS.db and replaced by a rename,
// refused while another program has the database open. On PostgreSQL the current database is first
// dumped aside, and nothing is replaced unless confirmado.
Resultado Restaurar(const ConfigConexion& config, const Ubicacion& ubicacion, const QString& archivo, bool confirmado,
                    const QDateTime& momento = QDateTime::currentDateTime());

// Opens the local database file ruta and reads it back: the engine's integrity check, the schema
// version and the rows of every table; nombre is how the messages name it. Any version passes: the
// restore judges it. The file is left in rollback-journal mode, a single file with nothing beside it.
Examen Examinar(const QString& ruta, const QString& nombre);

// Rows of every table of the database s is connected to, the table names as the engine gives them.
QMap<QString, qint64> ContarFilas(const Sesion& s);

}  // namespace respaldo
