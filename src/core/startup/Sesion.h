#pragma once

#include "Conexion.h"
#include "ConfigConexion.h"
#include "EstadoSesion.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>

// The database session of one process: the configuration, the connection opened at the last
// log-in attempt, its dialect, the run log and the state the screens share.
class Sesion : public Conexion {
public:
    Sesion(ConfigConexion config, QString carpetaAplicacion);
    ~Sesion();
    Sesion(const Sesion&) = delete;
    Sesion& operator=(const Sesion&) = delete;

    // Opens a new connection, replacing the previous one. rutaRelativa names the local database
    // file under the application folder and is used only when Tipo is not 0.
    bool AbrirConexion(const QString& rutaRelativa);
    QString ErrorConexion() const { return error_; }

    // The engine AbrirConexion picks for these settings.
    static Dialecto::Motor MotorDe(const ConfigConexion& c);
    // The ODBC connection text for SQL Server through FreeTDS.
    static QString CadenaSqlServer(const ConfigConexion& c);

    const ConfigConexion& config() const { return config_; }
    const QString& carpeta() const { return carpeta_; }

    // Today on the server; the workstation's date on the local database.
    QDate FechaServidor() const;

    // Appends "date hh:mm:ss - message" to logsalida.txt; a failure loses the line silently.
    void EscribirLog(const QString& mensaje, bool omitir = false) const;

    // Highest key plus one (1 on an empty table). Call it inside a Transaccion so that the key
    // stays this office's until the insert commits. tabla and columna are fixed names from code.
    qint64 ProximoPid(const QString& tabla, const QString& columna = QStringLiteral("PID")) const;

    // Whether the ledger's rows carry their chained digest (a database of the current version; an
    // upgrade writes rows before the column exists). Read once; EsquemaCambiado() reads it again.
    bool LibroConHuellas() const;
    void EsquemaCambiado() { huellas_.reset(); }

    EstadoSesion estado;

protected:
    bool Reconectar(QString& error) override;

private:
    mutable std::optional<bool> huellas_;
    // Days from this computer's date to the server's, read once for the run log's lines.
    mutable std::optional<qint64> desfaseLog_;
    ConfigConexion config_;
    QString carpeta_;
    QString error_;
};

// The short date of the offices: DD/MM/YYYY, whatever the machine's language.
QString FechaCorta(const QDate& fecha);
