#pragma once

#include "startup/ConfigConexion.h"

#include <optional>

class Mensajes;

// Reads config.ini in carpeta. When it is missing or malformed, tells the user, writes the
// factory file (a malformed one is kept as config.ini.bak) and returns nullopt: the program
// then ends so the operator can edit it.
std::optional<ConfigConexion> LeerConfiguracion(Mensajes& mensajes, const QString& carpeta);
