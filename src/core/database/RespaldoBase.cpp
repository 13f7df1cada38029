/*
 * Finds the default backup folder for a connection and the tables a schema version holds. It
 * builds the table list by running through the local schema's statements up to that version and
 * taking the name from each CREATE TABLE.
 */
#include "RespaldoBase.h"

#include "Esquema.h"
#include "startup/Sesion.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace respaldo {

QString CarpetaPredeterminada(const ConfigConexion& c, const Ubicacion& ubicacion)
{
    return ubicacion.Respaldos(Sesion::MotorDe(c) == Dialecto::Motor::SQLite);
}

QStringList TablasDeVersion(int version)
{
    const Dialecto d(Dialecto::Motor::SQLite);
    QStringList ddl = version >= 1 ? esquema::Sentencias(d) : QStringList();
    // Versions above VersionActual add nothing, so a file claiming a newer version is checked
    // against the current tables.
    for (int k = 2; k <= version && k <= esquema::VersionActual; ++k)
        ddl += esquema::SentenciasVersion(d, k);
    static const QRegularExpression crear(QStringLiteral(R"(^CREATE TABLE (\w+))"));
    QStringList tablas;
    for (const QString& s : ddl) {
        const auto m = crear.match(s);
        if (m.hasMatch())
            tablas << m.captured(1);
    }
    return tablas;
}

}  // namespace respaldo
