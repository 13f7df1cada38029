#pragma once

#include "Esquema.h"

#include <QStringList>

class Dialecto;
class Sesion;

// The shape of the database: the tables, columns, indexes, triggers, views, functions and rules
// it holds, against those the program's own statements create for a version. Anything else is
// foreign (a trigger slipped into a backup could empty the ledger at the next write) and anything
// missing is damage; either way the database is not the program's.
namespace forma {

// What the statements of version (1 .. current) create on this engine, as "tipo nombre" in
// lower case ("tabla boletos", "columna boletos.desde", "indice ix_boletos_desde", …).
QStringList Esperada(const Dialecto& d, int version);

// The same read from the database.
QStringList Leida(const Sesion& s);

// The differences, for people: "sobra el disparador x", "falta la columna movimientos.huella".
// Empty when the database is exactly the program's for that version (and always on SQL Server,
// whose catalogue is not read).
QStringList Diferencias(const Sesion& s, int version);

// The version check, then the shape: Ajena, naming what differs, when a database of the current
// version is not exactly the program's. The log-in and the administration tool call it right after
// the connection opens.
esquema::Comprobacion ComprobarBase(const Sesion& s);

// The objects a PostgreSQL dump listing (pg_restore --list) holds that run code or rewrite
// statements (functions, triggers, rules, views…) and that the program does not create.
QStringList AjenosDelVolcado(const QByteArray& lista, const Dialecto& d, int version);

}  // namespace forma
