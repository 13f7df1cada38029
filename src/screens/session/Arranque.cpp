/*
 * Reads the connection settings at start-up. When they cannot be read, it shows the recovery
 * message, tries to rewrite the file and reports a failed write as critical.
 */
#include "Arranque.h"

#include "controls/Mensajes.h"

#include <QDir>

std::optional<ConfigConexion> LeerConfiguracion(Mensajes& mensajes, const Ubicacion& ubicacion)
{
    const QString& ruta = ubicacion.config;
    auto config = config::Leer(ruta);
    if (!config) {
        mensajes.Mostrar(nullptr, QString::fromUtf8(config::MensajeRecuperacion));
        if (!config::Recuperar(ruta))
            mensajes.Critico(nullptr, config::NoSeEscribe(ruta));
    }
    return config;
}
