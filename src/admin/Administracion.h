#pragma once

#include <QString>
#include <QStringList>

class Sesion;
namespace conciliacion {
struct Conciliacion;
}

// What the screens leave outside: the schema, sectors, routes, users of any level, a demo. Every
// write goes through the data operations, so it leaves its ledger row like the screens' writes.
namespace administracion {

QString ContraAleatoria(int largo = 12);  // letters and digits that cannot be mistaken for each other

// Adds a user with the next free key; the log-in name is stored in lower case.
qint16 AgregarUsuario(Sesion& s, const QString& nusuario, const QString& nombre, qint16 nivel, const QString& contra);

// Sectors, routes, services with non-running weekdays, ticket forms, stock and an administrator
// "admin" of level 3 with the given password.
void CargarDemo(Sesion& s, const QString& contraAdmin);

// The reconciliation as lines of text, one block per ticket form.
QStringList TextoConciliacion(const conciliacion::Conciliacion& c);

}  // namespace administracion
