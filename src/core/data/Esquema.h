#pragma once

#include <QStringList>

class Dialecto;
class Sesion;

namespace esquema {

// CREATE TABLE and CREATE INDEX statements of the eleven tables for one engine.
QStringList Sentencias(const Dialecto& dialecto);

// Creates the tables and indexes in one transaction; the administration tool's "init".
void Crear(Sesion& sesion);

// Names of the eleven tables, in creation order.
QStringList Tablas();

}  // namespace esquema
