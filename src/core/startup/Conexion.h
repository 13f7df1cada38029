#pragma once

#include "Dialecto.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <memory>
#include <optional>
#include <unordered_map>

struct sqlite3_stmt;

struct pg_result;

// The open connection and its engine's dialect: all a statement or a transaction needs. The
// session builds on it.
class Conexion {
public:
    explicit Conexion(Dialecto::Motor motor) : dialecto_(motor) {}

    QSqlDatabase db() const { return QSqlDatabase::database(nombreConexion_, false); }
    bool conectada() const { return !nombreConexion_.isEmpty() && db().isOpen(); }
    const Dialecto& dialecto() const { return dialecto_; }
    bool EnTransaccion() const { return profundidadTransaccion_ > 0; }

    // The statement that finds the ledger row of the write under way: when the link breaks while
    // it commits, that row tells whether the server kept the write. Set by the ledger.
    void RecordarEscritura(QString sql, QVariantList valores) { comprobante_ = Comprobante{sql, valores}; }

    // Drops the statements kept prepared, and the writes held: before the link is closed or opened again.
    void OlvidarSentencias() const
    {
        OlvidarPreparadas();
        lecturasSqlite_.clear();
        inicio_.clear();
        cola_.clear();
        anticipadas_.clear();
    }

protected:
    virtual ~Conexion() = default;
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    QString nombreConexion_;  // the Qt connection's name; empty before the first opening
    int profundidadTransaccion_ = 0;

    // Opens the same connection again after the link broke; false with error filled when it fails.
    virtual bool Reconectar(QString& error) = 0;

private:
    friend class Transaccion;
    friend class Consulta;
    friend class Enlace;
    struct Pendiente {
        QString sql;
        QVariantList valores;
        bool lectura = false;  // a read whose rows wait for the Consulta that asks it
        bool suelta = false;   // used once: not kept prepared
    };
    struct Anticipada {
        QString sql;
        QVariantList valores;
        QVector<std::shared_ptr<pg_result>> filas;
    };
    struct Comprobante {
        QString sql;
        QVariantList valores;
    };
    Dialecto dialecto_;
    mutable bool caida_ = false;      // the link broke; the next action opens it again
    mutable int consultasVivas_ = 0;  // statements whose rows may still be read
    // Statements with values, kept prepared by their text for the rest of the link's life: on a
    // server each new one costs a round trip to prepare and another to free.
    mutable QHash<QString, QSqlQuery> preparadas_;
    // PostgreSQL's reads and the rows writes change, kept prepared on the server under a name of
    // their own: after the first use only the values go, in the same message as any other statement. The count behind
    // the names only goes up, so that no name is used twice on one link.
    mutable std::unordered_map<QString, QByteArray> nombresPg_;
    mutable qint64 siguienteNombrePg_ = 0;
    void OlvidarPreparadas() const
    {
        preparadas_.clear();
        nombresPg_.clear();
    }
    // SQLite's reads, kept the same way but prepared on the engine's own interface (see Consulta).
    struct FinSqlite {
        void operator()(sqlite3_stmt* s) const;
    };
    using SentenciaSqlite = std::unique_ptr<sqlite3_stmt, FinSqlite>;
    mutable std::unordered_map<QString, SentenciaSqlite> lecturasSqlite_;
    // PostgreSQL: the start of the transaction under way (BEGIN, the write lock) and the statements
    // held after it, not sent yet; they go together, in one message, with the next statement or
    // with the COMMIT. While inicio_ waits nothing of the transaction has reached the server.
    mutable QStringList inicio_;
    mutable QVector<Pendiente> cola_;
    // Rows of reads sent ahead, until their Consulta takes them.
    mutable QVector<Anticipada> anticipadas_;
    std::optional<Comprobante> comprobante_;
};
