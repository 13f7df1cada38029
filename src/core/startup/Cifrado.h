#pragma once

#include <QList>
#include <QPair>
#include <QString>

struct ConfigConexion;

// The encrypted link to a PostgreSQL server: config.ini's ssl and ssl_ca as libpq sees them.
// "desactivado" sends everything in plain text, "requerido" refuses a server that does not encrypt,
// "verificar" also refuses one whose certificate the ssl_ca authority did not sign for the address
// in ip. Without the key the driver's own default stays (encrypt when the server offers it).
namespace cifrado {

struct Opciones {
    QString sslmode;      // libpq's value; empty without the key
    QString sslrootcert;  // the CA file, only for "verificar"
    QString error;        // why the settings cannot be used; empty when they can
};

// Reads and checks the settings: a known value, and for "verificar" a CA file that exists and
// holds a PEM certificate.
Opciones Leer(const ConfigConexion& c);

// The QPSQL connect options for these settings (connect_timeout included).
// How long opening a connection waits for a server that does not answer.
constexpr int kEsperaConexionS = 10;

QString OpcionesDriver(const Opciones& o);

// The same settings for pg_dump and pg_restore, as environment variables.
QList<QPair<QString, QString>> Entorno(const Opciones& o);

// The driver's refusal in words that name the cause when it is the link or the log-in; any other
// error comes back as it is.
QString ExplicarFallo(const ConfigConexion& c, const QString& errorDriver);

}  // namespace cifrado
