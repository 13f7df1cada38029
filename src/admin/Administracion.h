#pragma once

#include <QString>

class Sesion;

// What the screens leave outside: the schema, sectors, routes, users of any level, a demo.
namespace administracion {

QString ContraAleatoria();  // 12 characters, letters and digits

qint16 AgregarRuta(Sesion& s, const QString& nombre);
qint16 AgregarUsuario(Sesion& s, const QString& nusuario, const QString& nombre, qint16 nivel, const QString& contra);
// False when no user has that name.
bool CambiarContra(Sesion& s, const QString& nusuario, const QString& contra);

// Sectors, routes, services with non-running weekdays, ticket forms, stock and an administrator
// "admin" of level 3 with the given password.
void CargarDemo(Sesion& s, const QString& contraAdmin);

}  // namespace administracion
