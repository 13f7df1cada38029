#pragma once

#include "startup/ConfigConexion.h"
#include "startup/Ubicacion.h"

#include <optional>

class Mensajes;

// Reads the config.ini of ubicacion. When it is missing or malformed, tells the user, writes the
// factory file (a malformed one is kept as config.ini.bak) and returns nullopt: the program
// then ends so the operator can edit it. A file that cannot be written is named, with the fix.
std::optional<ConfigConexion> LeerConfiguracion(Mensajes& mensajes, const Ubicacion& ubicacion);
