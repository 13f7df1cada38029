#pragma once

#include "startup/ConfigConexion.h"
#include "startup/Ubicacion.h"

#include <QString>

#include <memory>

class QCommandLineParser;
class QTextStream;
class Sesion;

// The orders of a shared PostgreSQL server: preparing its two roles, and opening the connection
// with the owner's login for the orders that change the tables.
namespace ordenes_servidor {

// "servidor preparar --propietario U --oficinas U": a password for each new role is asked at the
// terminal, or generated and printed once when none is typed or there is no terminal.
int Preparar(Sesion& s, const QCommandLineParser& p, QTextStream& salida, QTextStream& errores);

// Opens the connection config names. With propietario, on PostgreSQL, the login must be the tables'
// owner: when it is not and --usuario was not given, the owner's login is asked at the terminal;
// without a terminal, error says what to pass. config keeps the login that was used.
std::unique_ptr<Sesion> Abrir(ConfigConexion& config, const Ubicacion& ubicacion, bool propietario,
                              const QCommandLineParser& p, QString* error);

// The login given with --usuario (and --contra, or asked for) in place of config.ini's.
void TomarUsuario(ConfigConexion& config, const QCommandLineParser& p);

}  // namespace ordenes_servidor
