#pragma once

#include "Conexion.h"
#include "ConfigConexion.h"
#include "EstadoSesion.h"
#include "Ubicacion.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <memory>
#include <optional>

// The database session of one process: the configuration, the connection opened at the last
// log-in attempt, its dialect, the run log and the state the screens share.
class Sesion : public Conexion {
public:
    Sesion(ConfigConexion config, Ubicacion ubicacion);
    // The portable layout of carpetaAplicacion.
    Sesion(ConfigConexion config, const QString& carpetaAplicacion);
    ~Sesion();
    Sesion(const Sesion&) = delete;
    Sesion& operator=(const Sesion&) = delete;

    // Opens a new connection, replacing the previous one. rutaBase names the local database file (a
    // relative one under the program's folder) and is used only when Tipo is not 0.
    bool AbrirConexion(const QString& rutaBase);
    QString ErrorConexion() const { return error_; }

    // The log-in's link. Opening one to a server costs several round trips, so the log-in window
    // opens it while it waits (AbrirDeAntemano, nothing on the local database, which opens at
    // once) and every attempt uses it (AbrirParaIngresar) until someone logs in (Ingresado). A
    // link the server closed meanwhile, or one left waiting longer than kEsperaDeIngreso, is
    // opened again at the attempt.
    void AbrirDeAntemano(const QString& rutaBase);
    bool AbrirParaIngresar(const QString& rutaBase);
    void Ingresado() { deIngreso_.invalidate(); }
    // Where the connection dials, when a plain call can reach it: a server's name or address and
    // port. None for the local database, a named SQL Server instance without a port, or a socket
    // path. The log-in window calls it first, so that a server that does not answer never holds
    // the window while the connection waits for it.
    struct Direccion {
        QString host;
        quint16 puerto = 0;
    };
    std::optional<Direccion> DireccionServidor() const;
    static constexpr qint64 kEsperaDeIngresoMs = 10 * 60 * 1000;

    // The engine AbrirConexion picks for these settings.
    static Dialecto::Motor MotorDe(const ConfigConexion& c);
    // The ODBC connection text for SQL Server through FreeTDS.
    static QString CadenaSqlServer(const ConfigConexion& c);

    const ConfigConexion& config() const { return config_; }
    const Ubicacion& ubicacion() const { return ubicacion_; }

    // Today on the server; the workstation's date on the local database.
    QDate FechaServidor() const;

    // Appends "date hh:mm:ss - message" to logsalida.txt in the run log's folder (installed, the
    // user's state folder, made when missing); a failure loses the line silently.
    void EscribirLog(const QString& mensaje, bool omitir = false) const;

    // Highest key plus one (1 on an empty table). Call it inside a Transaccion so that the key
    // stays this office's until the insert commits. tabla and columna are fixed names from code.
    qint64 ProximoPid(const QString& tabla, const QString& columna = QStringLiteral("PID")) const;
    // The same for several tables at once, in one statement: one round trip for all the keys.
    QVector<qint64> ProximosPid(const QStringList& tablas, const QString& columna = QStringLiteral("PID")) const;
    // Sends ProximosPid's read ahead, with the next statement (see Anticipar).
    void AnticiparPids(const QStringList& tablas, const QString& columna = QStringLiteral("PID")) const;

    // Whether the ledger's rows carry their chained digest (a database of the current version; an
    // upgrade writes rows before the column exists). Read once; EsquemaCambiado() reads it again.
    bool LibroConHuellas() const;
    // What the log-in's check of the database's shape saw, so that LibroConHuellas need not ask.
    void RecordarHuellas(bool hay) const { huellas_ = hay; }
    void EsquemaCambiado()
    {
        huellas_.reset();
        OlvidarSentencias();
    }

    EstadoSesion estado;

protected:
    bool Reconectar(QString& error) override;

private:
    QString SentenciaPids(const QStringList& tablas, const QString& columna) const;

    mutable std::optional<bool> huellas_;
    QElapsedTimer deIngreso_;  // running while the link is the log-in's, opened for no session yet
    // Days from this computer's date to the server's, read once for the run log's lines.
    mutable std::optional<qint64> desfaseLog_;
    // The run log stays open for the session: opening the file for every line cost more than the
    // statements of a small list.
    mutable std::unique_ptr<QFile> log_;
    ConfigConexion config_;
    Ubicacion ubicacion_;
    QString error_;
};

// The short date of the offices: DD/MM/YYYY, whatever the machine's language.
QString FechaCorta(const QDate& fecha);
