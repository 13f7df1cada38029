/*
 * Builds and publishes backup files and judges whether a database may be restored. CarpetaDestino
 * chooses the folder. Temporal holds the unfinished file under a random name. Publicar gives it
 * its final timestamped name once it has been checked. Juzgar reads an Examen and says why a
 * database cannot be restored. Callers create a Temporal, write and verify it, then call Publicar,
 * and any return before that lets the Temporal's destructor delete the unfinished file.
 */
#include "RespaldoComun.h"

#include "Esquema.h"
#include "startup/Sesion.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace respaldo::comun {

QString Momento(const QDateTime& momento)
{
    // Every field is zero-padded, so backup names sort in the order they were taken.
    return momento.toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

std::optional<QString> CarpetaDestino(const ConfigConexion& c, const Ubicacion& ubicacion, const QString& carpeta,
                                      QString* error)
{
    if (carpeta.isEmpty()) {
        const QString predeterminada = CarpetaPredeterminada(c, ubicacion);
        // mkpath also succeeds when the folder already exists, so only a folder that cannot be
        // created is an error.
        if (QDir().mkpath(predeterminada))
            return predeterminada;
        *error =
            QStringLiteral("No se puede crear la carpeta de respaldos ") + QDir::toNativeSeparators(predeterminada);
        return std::nullopt;
    }
    const QFileInfo fi(carpeta);
    if (!fi.exists())
        *error = QStringLiteral("No existe la carpeta ") + QDir::toNativeSeparators(carpeta);
    else if (!fi.isDir())
        *error = QDir::toNativeSeparators(carpeta) + QStringLiteral(" no es una carpeta");
    else
        return fi.absoluteFilePath();
    return std::nullopt;
}

Temporal::Temporal(const QString& carpeta, const QString& plantilla)
{
    QTemporaryFile f(QDir(carpeta).filePath(plantilla));
    // Without this, QTemporaryFile would delete the file when f goes out of scope; Temporal's
    // destructor does the removal instead.
    f.setAutoRemove(false);
    // Opening creates the file, which reserves the random name until it is renamed or removed.
    if (f.open())
        ruta_ = f.fileName();
    else
        error_ = QStringLiteral("No se puede escribir en la carpeta %1: %2")
                     .arg(QDir::toNativeSeparators(carpeta), f.errorString());
}

Temporal::~Temporal()
{
    if (ruta_.isEmpty())
        return;
    // Also removes any rollback journal, write-ahead log or shared-memory file the engine left
    // beside the file; Conservar clears ruta_, so a published file is not touched.
    for (const char* lado : {"", "-journal", "-wal", "-shm"})
        QFile::remove(ruta_ + QLatin1String(lado));
}

QString Publicar(Temporal& temporal, const QString& carpeta, const QString& nombre, const QString& extension,
                 QString* error)
{
    // Tries nombre, then nombre-2, nombre-3 and so on. A rename that fails while the target exists
    // moves to the next number; one that fails with no target present stops with that error.
    for (int n = 1;; ++n) {
        const QString ruta =
            QDir(carpeta).filePath(nombre + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + extension);
        // Qt renames without replacing, so two backups of the same second keep both.
        QFile f(temporal.ruta());
        if (f.rename(ruta)) {
            // The file now has its final name, so the destructor must not remove it.
            temporal.Conservar();
            return ruta;
        }
        if (!QFileInfo::exists(ruta)) {
            *error = QStringLiteral("No se puede dar nombre al respaldo %1: %2")
                         .arg(QDir::toNativeSeparators(ruta), f.errorString());
            return {};
        }
    }
}

QString Juzgar(const QString& nombre, const Examen& e)
{
    const int version = e.version;
    const QStringList& tablas = e.tablas;
    // Version 0 is an examination that found no version of the program's tables.
    if (version == 0)
        return nombre + QStringLiteral(" no tiene las tablas de Librecos");
    if (version > esquema::VersionActual)
        return QStringLiteral("%1 es de la versión %2 de las tablas, más nueva que la versión %3 de este programa")
            .arg(nombre, QString::number(version), QString::number(esquema::VersionActual));
    QStringList faltan;
    // Names are compared without case because a PostgreSQL dump lists them in lower case, while
    // the schema spells them in mixed case.
    for (const QString& t : TablasDeVersion(version)) {
        if (!tablas.contains(t, Qt::CaseInsensitive))
            faltan << t;
    }
    if (!faltan.isEmpty())
        return QStringLiteral("A %1 le faltan tablas de la versión %2: %3")
            .arg(nombre, QString::number(version), faltan.join(QStringLiteral(", ")));
    // Anything else the program does not create (a trigger, a function, a view) would run or
    // answer in the program's place once restored.
    if (!e.ajenos.isEmpty())
        return QStringLiteral("%1 no es una base de datos como la que crea el programa: %2")
            .arg(nombre, e.ajenos.join(QStringLiteral("; ")));
    return {};
}

}  // namespace respaldo::comun
