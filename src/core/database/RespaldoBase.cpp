#include "RespaldoBase.h"

#include "Esquema.h"
#include "startup/Sesion.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace respaldo {

QString RutaBaseLocal(const QString& carpetaAplicacion)
{
    return QDir(carpetaAplicacion).filePath(QStringLiteral("bd/librecos.db"));
}

QString CarpetaPredeterminada(const ConfigConexion& c, const QString& carpetaAplicacion)
{
    if (Sesion::MotorDe(c) == Dialecto::Motor::SQLite)
        return QFileInfo(RutaBaseLocal(carpetaAplicacion)).dir().filePath(QStringLiteral("respaldos"));
    return QDir(carpetaAplicacion).filePath(QStringLiteral("respaldos"));
}

QStringList TablasDeVersion(int version)
{
    const Dialecto d(Dialecto::Motor::SQLite);
    QStringList ddl = version >= 1 ? esquema::Sentencias(d) : QStringList();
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
