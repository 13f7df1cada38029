#pragma once

#include "RespaldoBase.h"

#include <QDateTime>

#include <optional>

class Sesion;
struct ConfigConexion;

// What the local and the server backups share; used by Respaldo.cpp and RespaldoServidor.cpp only.
namespace respaldo::comun {

inline const QString kPrefijo = QStringLiteral("librecos-");
inline const QString kPrefijoAparte = QStringLiteral("librecos-antes-de-restaurar-");

inline Resultado Fallo(const QString& mensaje)
{
    return {false, {}, mensaje, {}};
}

// AAAAMMDD-HHMMSS, the moment in the names of backups.
QString Momento(const QDateTime& momento);

// The folder a backup goes to: carpeta, or the default one when carpeta is empty (created when
// missing). nullopt with *error set when carpeta is missing or not a folder.
std::optional<QString> CarpetaDestino(const ConfigConexion& c, const Ubicacion& ubicacion, const QString& carpeta,
                                      QString* error);

// A file of a work in progress, under a name no backup has, removed with whatever the engine left
// beside it unless Conservar() is called.
class Temporal {
public:
    Temporal(const QString& carpeta, const QString& plantilla);
    ~Temporal();
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;
    bool ok() const { return !ruta_.isEmpty(); }
    const QString& ruta() const { return ruta_; }
    const QString& error() const { return error_; }
    void Conservar() { ruta_.clear(); }

private:
    QString ruta_;
    QString error_;
};

// Renames the finished temporal file to carpeta/nombre + extension, or nombre-2, -3… when a backup
// of the same second is there: an existing file is never replaced. Returns the final path, or an
// empty string with *error set.
QString Publicar(Temporal& temporal, const QString& carpeta, const QString& nombre, const QString& extension,
                 QString* error);

// Why the database the examination describes cannot be restored: its version, a table missing,
// anything the program does not create. Empty when it can.
QString Juzgar(const QString& nombre, const Examen& e);

// The server side of Respaldar and Restaurar and the check of a dump file.
Resultado RespaldarServidor(Sesion& s, const QString& carpeta, const QString& prefijo, const QDateTime& momento);
Resultado RestaurarServidor(const ConfigConexion& config, const Ubicacion& ubicacion, const QString& archivo,
                            bool confirmado, const QDateTime& momento);
Examen ExaminarVolcado(const ConfigConexion& config, const QString& ruta, const QString& nombre);

}  // namespace respaldo::comun
