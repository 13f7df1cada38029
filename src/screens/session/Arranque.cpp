#include "Arranque.h"

#include "controls/Mensajes.h"

#include <QDir>

std::optional<ConfigConexion> LeerConfiguracion(Mensajes& mensajes, const QString& carpeta)
{
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("config.ini"));
    auto config = config::Leer(ruta);
    if (!config) {
        mensajes.Mostrar(nullptr, QString::fromUtf8(config::MensajeRecuperacion));
        config::Recuperar(ruta);
    }
    return config;
}
