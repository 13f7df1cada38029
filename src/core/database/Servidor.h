#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class Sesion;

// The two logins of a shared PostgreSQL server. The owner owns the tables and is the login of the
// commands that change them (init, actualizar, respaldo, restaurar); the offices' login reads and
// writes the operating tables, adds and reads ledger rows and nothing else: no DDL, no change or
// removal of a ledger row, no truncation.
namespace servidor {

struct Revision {
    QString error;           // why the roles cannot be prepared; empty when they can
    QStringList aCrear;      // the roles that do not exist yet and need a password
    bool sinTablas = false;  // the database holds no tables: preparing creates them as the owner
};

// Checks, before anything is asked or changed, that the session's login may create roles and grant
// on the database (a superuser, or a login with CREATEROLE that owns the database), and that
// neither role exists with rights beyond its job (superuser, creating roles or databases,
// replication, membership of other roles; for the offices, owning anything in the database).
Revision Revisar(const Sesion& s, const QString& propietario, const QString& oficinas);

struct Preparacion {
    bool ok = false;
    QString mensaje;
};

// In one transaction: creates the missing roles with the given passwords (sent to the server only
// as SCRAM verifiers), creates the tables as the owner when there are none, hands every table to
// the owner and gives the offices their rights, and records it in the ledger. Run again it puts
// the rights back as they should be, tables added by later versions included.
Preparacion Preparar(Sesion& s, const QString& propietario, const QString& oficinas,
                     const QMap<QString, QString>& contras);

// Empty when the session's login may change the tables (it owns them, or may create them in an
// empty database); otherwise what to tell the user.
QString ComprobarPropietario(const Sesion& s);

// The roles that hold the offices' rights on the ledger, so that the commands that remake tables
// (actualizar, restaurar) can give them their rights again.
QStringList Oficinas(const Sesion& s);

// Gives oficinas their rights on every table of the current version, as the tables' owner.
void DarPermisos(Sesion& s, const QStringList& oficinas);

// The form in which PostgreSQL keeps a SCRAM-SHA-256 password, for salt and 4096 rounds.
QString VerificadorScram(const QString& contra, const QByteArray& sal);

}  // namespace servidor
