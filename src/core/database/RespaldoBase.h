#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

struct ConfigConexion;
struct Ubicacion;

// What the backup operations and their engine-specific helpers share: where backups go, which
// tables a schema version has, and what a backup, a restore or the examination of a file reports.
namespace respaldo {

// Where backups go unless told otherwise (see Ubicacion::Respaldos).
QString CarpetaPredeterminada(const ConfigConexion& c, const Ubicacion& ubicacion);

// The tables a database of this schema version holds (none for 0), as the schema creates them.
QStringList TablasDeVersion(int version);

struct Resultado {
    bool ok = false;
    QString archivo;       // the backup written, or the file restored from
    QString mensaje;       // what to tell the user, in one paragraph
    QStringList borrados;  // older automatic backups removed
};

// What reading a local database file back finds.
struct Examen {
    bool ok = false;
    QString mensaje;  // why the file cannot be used
    int version = 0;
    QStringList tablas;           // every table, as the engine names it
    QMap<QString, qint64> filas;  // rows of every table; not read from a PostgreSQL dump
    // What the file holds that the program does not create, or lacks: a restore refuses it.
    QStringList ajenos;
};

}  // namespace respaldo
