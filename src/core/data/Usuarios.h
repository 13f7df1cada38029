#pragma once

#include "records/Registros.h"

class Sesion;

// The users of the program and their access levels. Passwords are stored as argon2id hashes;
// the clear text never reaches the table.
namespace usuarios {

// The user whose log-in name is `usuario` in lower case, checked against `contra` as typed.
// Nivel 0 with Valido false: unknown user or wrong password; Nivel 0 with Valido true: a disabled
// user. A row still holding a readable password is rewritten with its hash once it matches.
// Every attempt leaves a ledger row with the name as typed; a user of level 1 to 3 becomes the
// session's UsuarioActual, anything else leaves nobody logged in.
UsuarioReg ValidarUsuario(Sesion& s, const QString& usuario, const QString& contra);

// Sends ValidarUsuario's lookup of the user's row ahead, with the next statement (the log-in's
// check of the database's shape): one round trip for both on a server.
void AnticiparIngreso(const Sesion& s, const QString& usuario);

enum class Aprobacion {
    Aprobada,
    Rechazada,          // unknown user or wrong password
    Inhabilitado,       // a disabled user (level 0)
    NivelInsuficiente,  // below the level asked for
};

// A second user approving what the logged-in one does: the password is checked as at log-in, and
// a refused one leaves the same ledger row a refused log-in does. Nobody logs in or out.
Aprobacion Aprobar(Sesion& s, const QString& usuario, const QString& contra, qint16 nivelMinimo);

// Every user; Cantidad is the number of rows (-1 when there is none).
ListaUsuarios ListarUsuarios(const Sesion& s);

// Inserts rec with rec.Contra typed in clear (it is stored hashed). When rec.PID was taken by
// another office in the meantime the user gets the next free one. Returns the PID stored.
qint16 AgregarUsuario(Sesion& s, const UsuarioReg& rec);

// Updates the row with rec.PID. An empty rec.Contra keeps the stored password.
void ModificarUsuario(Sesion& s, const UsuarioReg& rec);

// Replaces the password of every user with that log-in name; false when there is none.
bool CambiarContra(Sesion& s, const QString& nusuario, const QString& contra);

// The PID a new user is offered: the highest plus one, 1 on an empty table.
qint16 ProximoPidUsuario(const Sesion& s);

}  // namespace usuarios
