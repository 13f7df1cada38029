#pragma once

#include "Conexion.h"
#include "ErrorBD.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <memory>
#include <optional>

struct pg_result;

// One statement with its values bound as "?" parameters, run once on construction.
// Rows are walked with Siguiente() and read by column position.
class Consulta {
public:
    enum class Envio {
        Habitual,  // kept prepared on the link from its first use
        Suelta,    // used once on a link (the log-in's): on PostgreSQL sent as it is, one round trip
        Flujo,     // rows of a read of any size, taken as they come and never all held at once
    };
    Consulta(const Conexion& sesion, const QString& sql, const QVariantList& valores = {},
             Envio envio = Envio::Habitual);
    ~Consulta();
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;
    // The next row; false at the end. A link that breaks while the rows come throws, so that a
    // list cut short is never taken for the whole one.
    bool Siguiente();
    QVariant Valor(int columna) const;
    int Columnas() const;
    int FilasAfectadas() const;
    void Cerrar();
    // The engine's own statement while a read runs on SQLite's interface, else null: a walk over
    // millions of rows takes the values from it as stored, without a variant each.
    sqlite3_stmt* SentenciaSqlite() const { return sqlite_.get(); }
    // Column i of the current row as PostgreSQL wrote it, while a read's rows come through libpq
    // itself: for the types whose text a list takes as it is (whole numbers in decimal, texts in
    // UTF-8, dates as yyyy-MM-dd, moments as yyyy-MM-dd hh:mm:ss[.f]). Nulo, without text, for NULL;
    // Otra, without text, for any other type, or another engine.
    enum class FormaPg { Otra, Nulo, Entero, Texto, Dia, Momento };
    struct TextoPg {
        FormaPg forma = FormaPg::Otra;
        QByteArrayView texto;
    };
    TextoPg TextoPostgres(int columna) const;

private:
    // Counts the statements whose rows may still be read: the link is opened again only when
    // none is, since reopening it ends them all.
    struct Viva {
        explicit Viva(const Conexion& c);
        ~Viva();
        const Conexion& conexion;
    };
    bool Correr(const QString& sql, const QVariantList& valores);
    // A read on SQLite runs on the engine's own interface: Qt's driver copies every value of a row
    // into a cache of variants first, several times what the engine takes to give the row.
    bool CorrerSqlite(const QString& sql, const QVariantList& valores);
    QVariant ValorSqlite(int columna) const;
    QSqlError Error() const { return errorSqlite_.type() != QSqlError::NoError ? errorSqlite_ : q_.lastError(); }

    Viva viva_;
    QSqlQuery q_;
    // PostgreSQL: whether the statement went through libpq itself (with other statements in one
    // message, or on its own) and not the driver; then its results, read in turn.
    bool libpq_ = false;
    QVector<std::shared_ptr<pg_result>> pg_;
    qsizetype trozo_ = 0;
    int fila_ = -1;
    QString guardar_;  // the text under which q_ goes back among the kept statements; empty: it does not
    QString sql_;
    std::unique_ptr<sqlite3_stmt, Conexion::FinSqlite> sqlite_;
    QSqlError errorSqlite_;
    bool filaPendiente_ = false;  // the first row, stepped to when the statement ran, not yet handed out
};

// Runs a writing statement; returns the number of rows it changed.
int Ejecutar(const Conexion& sesion, const QString& sql, const QVariantList& valores = {});

// A write whose count of rows is not needed. Inside a transaction on PostgreSQL it is held and
// sent with the other held ones in one message (libpq's pipeline mode): before the next statement,
// or with the COMMIT; a failure surfaces there, and the transaction rolls back as from any other.
// Elsewhere it runs at once.
void Encolar(const Conexion& sesion, const QString& sql, const QVariantList& valores = {});

// A read a later Consulta of the same text and values will make: on PostgreSQL it is sent with
// the next statement, in the same message, and its rows wait for that Consulta. Elsewhere nothing.
void Anticipar(const Conexion& sesion, const QString& sql, const QVariantList& valores = {});

// The text with its "?" markers numbered as PostgreSQL's own ($1, $2…); a "?" inside quotes stays.
QString MarcasNumeradas(const QString& sql);

// Column 0 of the first row, or nullopt when no row comes back.
std::optional<QVariant> Escalar(const Conexion& sesion, const QString& sql, const QVariantList& valores = {});

// Whether the link still stands, known without a round trip: on PostgreSQL what the server sent
// while it sat idle (a closing, a shutdown) is read first. A link that broke in silence still
// looks whole.
bool EnlaceVivo(const Conexion& sesion);

// Whether an ODBC error's SQLSTATEs (class 08, or the connection's time-out) say that the link to
// the server is gone.
bool EnlaceRotoOdbc(const QString& estados);

// Whether a PostgreSQL error's SQLSTATE says the server ended the session (class 08, or an
// administrator's or a crash's shutdown).
bool EnlaceRotoPostgres(const QString& estado);

// Commits or rolls back on leaving scope. Every operation that sends more than one writing
// statement runs inside one; it takes the write lock at once, so keys read inside it are safe.
// A transaction opened while another is open joins it: only the outermost one commits.
class Transaccion {
public:
    explicit Transaccion(Conexion& sesion);
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;
    void Confirmar();

private:
    Conexion& sesion_;
    bool exterior_ = false;
    bool terminada_ = false;
};
