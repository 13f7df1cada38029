#pragma once

#include <QString>

#include <optional>

// Connection settings read from config.ini beside the executable.
struct ConfigConexion {
    qint16 Tipo = 0;            // 0: shared server; anything else: the local database file
    QString Usuario;            // server login name
    QString Contra;             // server login password
    QString Ip;                 // server address or DNS name, as typed
    QString Puerto;             // server TCP port, as typed
    QString Instancia;          // SQL Server instance name
    QString Base;               // database name
    QString Motor;              // server engine: "sqlserver" (default) or "postgresql"
    int RespaldosGuardar = 30;  // automatic daily backups of the local database kept
    QString Ssl;                // PostgreSQL link: "desactivado", "requerido", "verificar"; empty: the driver's own
    QString SslCa;              // the certificate authority file that "verificar" trusts
};

namespace config {

// Keys beyond tipo/ip/puerto that replace the built-in server login; absent keys keep the defaults.
inline constexpr auto ClaveUsuario = "usuario_servidor";
inline constexpr auto ClaveContra = "contra_servidor";
inline constexpr auto ClaveInstancia = "instancia";
inline constexpr auto ClaveBase = "base";
inline constexpr auto ClaveMotor = "motor";
// A whole number from 1 up; any other value keeps the default.
inline constexpr auto ClaveRespaldosGuardar = "respaldos_guardar";
// The encrypted link to PostgreSQL, checked when the connection opens (see startup/Cifrado.h).
inline constexpr auto ClaveSsl = "ssl";
inline constexpr auto ClaveSslCa = "ssl_ca";

inline constexpr auto MensajeRecuperacion = "Error en Config.ini, se creará uno con las opciones de fabrica, modifique";

// Parses the text of config.ini; nullopt means the file must be replaced by the factory one.
std::optional<ConfigConexion> Interpretar(const QString& texto);

// Reads the file; nullopt when it is missing, unreadable or malformed.
std::optional<ConfigConexion> Leer(const QString& ruta);

bool EscribirFabrica(const QString& ruta);

// Why the factory file could not take the place of ruta, naming its folder and the fix.
QString NoSeEscribe(const QString& ruta);

// Replaces a missing or malformed file by the factory one, first keeping an existing file as
// ruta + ".bak" (replacing an older copy) so that its server settings are not lost. A file that
// cannot be kept is not replaced.
bool Recuperar(const QString& ruta);

// Writes tipo, ip and puerto as the first three lines and keeps every other setting line of the file.
bool Guardar(const QString& ruta, const QString& tipo, const QString& ip, const QString& puerto);

}  // namespace config
