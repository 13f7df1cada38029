#include "Consulta.h"

#include "Conexion.h"

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

int CodigoSqlite(const QSqlError& e)
{
    bool ok = false;
    const int codigo = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok ? codigo : 0;
}

QString Describir(const Conexion& sesion, const QSqlError& e, const QString& sql)
{
    const QString texto = e.text().trimmed();
    if (sesion.dialecto().motor() == Dialecto::Motor::SQLite) {
        const QString archivo = sesion.db().databaseName();
        switch (CodigoSqlite(e)) {
            case 11:  // SQLITE_CORRUPT
            case 26:  // SQLITE_NOTADB
                return QStringLiteral(
                           "El archivo de la base de datos está dañado o no es una base de datos (%1). "
                           "Restáurelo desde un respaldo.")
                    .arg(texto);
            case 13:  // SQLITE_FULL: the disk, or the file's page limit
                return QStringLiteral(
                           "No se pudo escribir en la base de datos: no queda lugar en el disco (%1). "
                           "La operación no se guardó; libere espacio y hágala de nuevo.")
                    .arg(archivo);
            case 8:  // SQLITE_READONLY
                return QStringLiteral(
                           "No se pudo escribir en la base de datos: el archivo no admite escritura (%1). "
                           "La operación no se guardó; pida al administrador que revise el archivo y sus permisos.")
                    .arg(archivo);
            case 10:  // SQLITE_IOERR
            case 14:  // SQLITE_CANTOPEN
                return QStringLiteral(
                           "No se pudo leer o escribir el archivo de la base de datos (%1): %2. "
                           "Si era una operación, no se guardó.")
                    .arg(archivo, texto);
            default:
                break;
        }
    }
    return QStringLiteral("Error de base de datos: %1\n(%2)").arg(texto, sql.simplified());
}

// Some drivers bind 16-bit and 8-bit integers as text; widen them so numbers travel as numbers.
QVariant Ensanchar(const QVariant& v)
{
    switch (v.metaType().id()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return v.toInt();
        default:
            return v;
    }
}

// Binds the values and runs; q is prepared first unless it already holds sql prepared.
bool Correr(QSqlQuery& q, const QString& sql, const QVariantList& valores, bool preparada = false)
{
    if (!preparada) {
        q.setForwardOnly(true);
        // A statement without values runs as it is: PostgreSQL cannot prepare DDL.
        if (valores.isEmpty())
            return q.exec(sql);
        if (!q.prepare(sql))
            return false;
    }
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, Ensanchar(valores[i]));
    return q.exec();
}

// Reads only: asking them again on a new link cannot store anything twice.
bool EsLectura(const QString& sql)
{
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

// The connection under Qt's SQLite driver.
sqlite3* Sqlite(const Conexion& c)
{
    const QVariant h = c.db().driver() ? c.db().driver()->handle() : QVariant();
    return qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
}

// The engine's error as Qt's driver words it, so that it is described the same way.
QSqlError ErrorSqlite(sqlite3* db, const char* que)
{
    return QSqlError(QString::fromLatin1(que), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                     QString::number(sqlite3_extended_errcode(db)));
}

// Whether Qt's driver binds the value as NULL: a null variant, or a null text, date or time in one.
bool Nulo(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.metaType().id()) {
        case QMetaType::QString:
            return static_cast<const QString*>(v.constData())->isNull();
        case QMetaType::QByteArray:
            return static_cast<const QByteArray*>(v.constData())->isNull();
        case QMetaType::QDate:
            return static_cast<const QDate*>(v.constData())->isNull();
        case QMetaType::QTime:
            return static_cast<const QTime*>(v.constData())->isNull();
        case QMetaType::QDateTime:
            return static_cast<const QDateTime*>(v.constData())->isNull();
        default:
            return false;
    }
}

int BindTexto(sqlite3_stmt* st, int i, const QString& t)
{
    return sqlite3_bind_text16(st, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
}

// Binds as Qt's SQLite driver does, so that a value compares and stores the same either way.
int Bind(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (Nulo(v))
        return sqlite3_bind_null(st, i);
    switch (v.metaType().id()) {
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return sqlite3_bind_int(st, i, v.toInt());
        case QMetaType::Double:
            return sqlite3_bind_double(st, i, v.toDouble());
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(st, i, v.toLongLong());
        case QMetaType::QDateTime:
            return BindTexto(st, i, v.toDateTime().toString(Qt::ISODateWithMs));
        case QMetaType::QTime:
            return BindTexto(st, i, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
        default:
            return BindTexto(st, i, v.toString());
    }
}

QAtomicInt contadorComprobaciones;

}  // namespace

bool EnlaceRotoOdbc(const QString& estados)
{
    for (const QString& e : estados.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString s = e.trimmed();
        if (s.startsWith(QLatin1String("08")) || s == QLatin1String("HYT01"))
            return true;
    }
    return false;
}

bool EnlaceRotoPostgres(const QString& estado)
{
    return estado.startsWith(QLatin1String("08")) || estado == QLatin1String("57P01")
           || estado == QLatin1String("57P02") || estado == QLatin1String("57P03");
}

// What the statements and transactions do when the link to the server breaks.
class Enlace {
public:
    // libpq's connection under the driver; hay is false when the driver holds none.
    static PGconn* Pg(const Conexion& c, bool& hay)
    {
        const QVariant h = c.db().driver() ? c.db().driver()->handle() : QVariant();
        // The driver names the type by its struct.
        hay = qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0;
        return hay ? *static_cast<PGconn* const*>(h.data()) : nullptr;
    }

    static bool Roto(const Conexion& c, const QSqlError& e)
    {
        switch (c.dialecto().motor()) {
            case Dialecto::Motor::SQLite:
                return false;
            case Dialecto::Motor::PostgreSQL: {
                // libpq knows whether the socket is still there; an error text would be a guess.
                bool hay = false;
                PGconn* pg = Pg(c, hay);
                // An ended session may still look open until libpq reads past its last words.
                return hay
                       && (pg == nullptr || PQstatus(pg) == CONNECTION_BAD || EnlaceRotoPostgres(e.nativeErrorCode()));
            }
            case Dialecto::Motor::SQLServer:
                return e.type() == QSqlError::ConnectionError || EnlaceRotoOdbc(e.nativeErrorCode());
        }
        return false;
    }

    // The link may be opened again when no transaction and no other statement depends on it.
    static bool Libre(const Conexion& c, int propias)
    {
        return c.profundidadTransaccion_ == 0 && c.consultasVivas_ == propias;
    }

    // Before an action: a broken link is opened again, or the action is refused.
    static void Asegurar(const Conexion& c, int propias)
    {
        // A link may also break unseen: the driver's own clean-up statements fail in silence.
        if (!c.caida_ && (c.dialecto().motor() == Dialecto::Motor::SQLite || c.db().isOpen()))
            return;
        if (!Libre(c, propias))
            throw Perdida(c);
        Reabrir(c);
    }

    static void Reabrir(const Conexion& c)
    {
        c.OlvidarSentencias();
        QString error;
        if (!const_cast<Conexion&>(c).Reconectar(error))
            throw ConexionPerdida(ConexionPerdida::Escritura::Ninguna, error);
        c.caida_ = false;
    }

    // The error for a link that broke under a statement: inside a transaction nothing of it
    // reached the disk, the server rolls back what it had.
    static ConexionPerdida Perdida(const Conexion& c)
    {
        c.caida_ = true;
        return ConexionPerdida(c.profundidadTransaccion_ > 0 ? ConexionPerdida::Escritura::NoGuardada
                                                             : ConexionPerdida::Escritura::Ninguna);
    }

    // The link broke while committing: the write's ledger row, looked for on a new link, tells.
    static ConexionPerdida::Escritura Comprobar(const Conexion& c)
    {
        c.caida_ = true;
        if (!c.comprobante_)
            return ConexionPerdida::Escritura::Incierta;
        const QString nombre =
            c.db().connectionName() + QStringLiteral("-comprobar-%1").arg(contadorComprobaciones.fetchAndAddRelaxed(1));
        auto veredicto = ConexionPerdida::Escritura::Incierta;
        {
            QSqlDatabase otra = QSqlDatabase::cloneDatabase(c.db(), nombre);
            // Named apart from the link itself among the server's sessions (the last value counts).
            if (c.dialecto().motor() == Dialecto::Motor::PostgreSQL)
                otra.setConnectOptions(otra.connectOptions()
                                       + QStringLiteral(";application_name=librecos-comprobacion"));
            if (otra.open()) {
                QSqlQuery q(otra);
                if (Correr(q, c.comprobante_->sql, c.comprobante_->valores))
                    veredicto =
                        q.next() ? ConexionPerdida::Escritura::Guardada : ConexionPerdida::Escritura::NoGuardada;
            }
            otra.close();
        }
        QSqlDatabase::removeDatabase(nombre);
        return veredicto;
    }

    // Statements without values sent in one message, which libpq's simple protocol allows: one
    // round trip for all; the first that fails stops the rest and gives the error.
    static void EnUnMensaje(const Conexion& c, const QString& sql)
    {
        bool hay = false;
        PGconn* pg = Pg(c, hay);
        if (pg == nullptr)
            throw Perdida(c);
        PGresult* r = PQexec(pg, sql.toUtf8().constData());
        const ExecStatusType estado = PQresultStatus(r);
        const QString codigo = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        const QString texto = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
        PQclear(r);
        if (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK)
            return;
        if (PQstatus(pg) == CONNECTION_BAD || EnlaceRotoPostgres(codigo))
            throw Perdida(c);
        PQclear(PQexec(pg, "ROLLBACK"));
        throw ErrorBD(QStringLiteral("Error de base de datos: %1\n(%2)").arg(texto, sql));
    }

    static void Empezar(Conexion& c)
    {
        const Dialecto& d = c.dialecto();
        // PostgreSQL opens the transaction and takes the lock in one round trip, not one each.
        if (d.motor() == Dialecto::Motor::PostgreSQL)
            return EnUnMensaje(c, d.InicioEscritura().join(QStringLiteral("; ")));
        if (d.TransaccionDelDriver() && !c.db().transaction()) {
            if (Roto(c, c.db().lastError()))
                throw Perdida(c);
            throw ErrorBD(QStringLiteral("Error de base de datos: ") + c.db().lastError().text());
        }
        try {
            for (const QString& s : d.InicioEscritura())
                Ejecutar(c, s);
        } catch (...) {
            if (d.TransaccionDelDriver())
                c.db().rollback();
            throw;
        }
    }
};

QString ConexionPerdida::Texto(Escritura e, const QString& causa)
{
    QString t = QStringLiteral("Se perdió la conexión con el servidor. ");
    switch (e) {
        case Escritura::Ninguna:
            if (causa.isEmpty())
                return t + QStringLiteral("Vuelva a intentarlo: el programa se conecta de nuevo solo.");
            return t
                   + QStringLiteral("No se pudo volver a conectar (%1). Vuelva a intentarlo en unos minutos.")
                         .arg(causa.trimmed());
        case Escritura::NoGuardada:
            return t + QStringLiteral("La operación no se guardó: hágala de nuevo.");
        case Escritura::Guardada:
            return t + QStringLiteral("La operación quedó guardada: no la repita.");
        case Escritura::Incierta:
            return t
                   + QStringLiteral(
                       "No se pudo saber si la operación se guardó: cuando vuelva la conexión, "
                       "búsquela en el libro de movimientos antes de repetirla.");
    }
    return t;
}

Consulta::Viva::Viva(const Conexion& c) : conexion(c)
{
    ++conexion.consultasVivas_;
}

Consulta::Viva::~Viva()
{
    --conexion.consultasVivas_;
}

Consulta::Consulta(const Conexion& sesion, const QString& sql, const QVariantList& valores) : viva_(sesion)
{
    Enlace::Asegurar(sesion, 1);
    if (!sesion.db().isOpen())
        throw ErrorBD(QStringLiteral("Error de base de datos: no hay conexión abierta"));
    if (Correr(sql, valores))
        return;
    if (!Enlace::Roto(sesion, Error()))
        throw ErrorBD(Describir(sesion, Error(), sql));
    // The server went away since the last action (restarted, or this connection ended on it): a
    // read on its own is asked again on a new link.
    ConexionPerdida perdida = Enlace::Perdida(sesion);
    if (!EsLectura(sql) || !Enlace::Libre(sesion, 1))
        throw perdida;
    q_ = QSqlQuery();
    Enlace::Reabrir(sesion);
    if (Correr(sql, valores))
        return;
    if (Enlace::Roto(sesion, q_.lastError()))
        throw Enlace::Perdida(sesion);
    throw ErrorBD(Describir(sesion, q_.lastError(), sql));
}

// Statements kept per link at most; past it the ones used once more are dropped.
constexpr qsizetype kSentenciasGuardadas = 256;

void Conexion::FinSqlite::operator()(sqlite3_stmt* s) const
{
    sqlite3_finalize(s);
}

bool Consulta::CorrerSqlite(const QString& sql, const QVariantList& valores)
{
    const Conexion& c = viva_.conexion;
    sqlite3* db = Sqlite(c);
    const auto it = c.lecturasSqlite_.find(sql);
    if (it != c.lecturasSqlite_.end()) {
        sqlite_ = std::move(it->second);
        c.lecturasSqlite_.erase(it);
    } else {
        sqlite3_stmt* st = nullptr;
        const char* resto = nullptr;
        const QByteArray texto = sql.toUtf8();
        const int rc =
            sqlite3_prepare_v3(db, texto.constData(), int(texto.size()), SQLITE_PREPARE_PERSISTENT, &st, &resto);
        // One statement at a time, as the driver allows: what follows the first is refused, not dropped.
        const bool varias = rc == SQLITE_OK && resto && !QByteArray(resto).trimmed().isEmpty();
        if (rc != SQLITE_OK || varias) {
            sqlite3_finalize(st);
            sqlite_.reset();
            errorSqlite_ = varias ? QSqlError(QStringLiteral("Unable to execute multiple statements at a time"),
                                              QString(), QSqlError::StatementError)
                                  : ErrorSqlite(db, "Unable to execute statement");
            return false;
        }
        sqlite_.reset(st);
    }
    const auto fallo = [&](const char* que) {
        errorSqlite_ = ErrorSqlite(db, que);
        sqlite3_reset(sqlite_.get());
        return false;
    };
    for (int i = 0; i < valores.size(); ++i) {
        if (Bind(sqlite_.get(), i + 1, valores[i]) != SQLITE_OK)
            return fallo("Unable to bind parameters");
    }
    // Stepped to the first row at once, as Qt's driver does: a busy or damaged file fails here.
    const int rc = sqlite3_step(sqlite_.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return fallo("Unable to fetch row");
    filaPendiente_ = rc == SQLITE_ROW;
    guardar_ = sql;
    return true;
}

QVariant Consulta::ValorSqlite(int columna) const
{
    sqlite3_stmt* st = sqlite_.get();
    if (columna < 0 || columna >= sqlite3_data_count(st))
        return {};
    // The types Qt's driver gives: whole numbers as 64 bits, NULL as a null text.
    switch (sqlite3_column_type(st, columna)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(st, columna)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(st, columna));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, columna)),
                              sqlite3_column_bytes(st, columna));
        default:
            // The file keeps text as UTF-8: decoded here, not converted by the engine first.
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, columna)),
                                     sqlite3_column_bytes(st, columna));
    }
}

int Consulta::Columnas() const
{
    return sqlite_ ? sqlite3_column_count(sqlite_.get()) : q_.record().count();
}

void Consulta::Cerrar()
{
    if (sqlite_)
        sqlite3_reset(sqlite_.get());
    filaPendiente_ = false;
    q_.finish();
}

bool Consulta::Correr(const QString& sql, const QVariantList& valores)
{
    const Conexion& c = viva_.conexion;
    guardar_.clear();
    sql_ = sql;
    if (c.dialecto().motor() == Dialecto::Motor::SQLite && EsLectura(sql) && Sqlite(c))
        return CorrerSqlite(sql, valores);
    // DDL may change what a kept statement returns: a statement without values that is not a read,
    // nor the start of a write, drops them all.
    if (valores.isEmpty() && !EsLectura(sql) && !c.dialecto().InicioEscritura().contains(sql))
        c.OlvidarSentencias();
    // A kept statement in use by another Consulta (a nested read of the same text) stays with it.
    const auto it = valores.isEmpty() ? c.preparadas_.end() : c.preparadas_.find(sql);
    const bool preparada = it != c.preparadas_.end();
    if (preparada) {
        q_ = std::move(*it);
        c.preparadas_.erase(it);
    } else {
        q_ = QSqlQuery(c.db());
    }
    if (!::Correr(q_, sql, valores, preparada))
        return false;
    if (!valores.isEmpty())
        guardar_ = sql;
    return true;
}

Consulta::~Consulta()
{
    const Conexion& c = viva_.conexion;
    if (guardar_.isEmpty() || c.caida_)
        return;
    if (sqlite_) {
        sqlite3_reset(sqlite_.get());
        sqlite3_clear_bindings(sqlite_.get());
        // A statement of a link since closed is not kept for the next one.
        if (sqlite3_db_handle(sqlite_.get()) != Sqlite(c))
            return;
        if (c.lecturasSqlite_.size() >= size_t(kSentenciasGuardadas))
            c.lecturasSqlite_.clear();
        c.lecturasSqlite_.insert_or_assign(guardar_, std::move(sqlite_));
        return;
    }
    q_.finish();
    if (c.preparadas_.size() >= kSentenciasGuardadas)
        c.preparadas_.clear();
    c.preparadas_.insert(guardar_, std::move(q_));
}

bool Consulta::Siguiente()
{
    if (sqlite_) {
        if (filaPendiente_) {
            filaPendiente_ = false;
            return true;
        }
        const int rc = sqlite3_step(sqlite_.get());
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        errorSqlite_ = ErrorSqlite(sqlite3_db_handle(sqlite_.get()), "Unable to fetch row");
        throw ErrorBD(Describir(viva_.conexion, errorSqlite_, sql_));
    }
    if (q_.next())
        return true;
    const QSqlError e = q_.lastError();
    if (e.type() == QSqlError::NoError)
        return false;
    if (Enlace::Roto(viva_.conexion, e))
        throw Enlace::Perdida(viva_.conexion);
    throw ErrorBD(Describir(viva_.conexion, e, q_.lastQuery()));
}

int Ejecutar(const Conexion& sesion, const QString& sql, const QVariantList& valores)
{
    Consulta c(sesion, sql, valores);
    return c.FilasAfectadas();
}

std::optional<QVariant> Escalar(const Conexion& sesion, const QString& sql, const QVariantList& valores)
{
    Consulta c(sesion, sql, valores);
    if (!c.Siguiente())
        return std::nullopt;
    return c.Valor(0);
}

Transaccion::Transaccion(Conexion& sesion) : sesion_(sesion)
{
    exterior_ = sesion_.profundidadTransaccion_ == 0;
    if (!exterior_) {
        ++sesion_.profundidadTransaccion_;
        return;
    }
    Enlace::Asegurar(sesion_, 0);
    sesion_.comprobante_.reset();
    // Nothing is written yet: a link found broken here is opened again, once, and the write starts.
    for (int intento = 0;; ++intento) {
        ++sesion_.profundidadTransaccion_;
        try {
            Enlace::Empezar(sesion_);
            return;
        } catch (const ConexionPerdida&) {
            --sesion_.profundidadTransaccion_;
            if (intento > 0 || !Enlace::Libre(sesion_, 0))
                throw;
        } catch (...) {
            --sesion_.profundidadTransaccion_;
            throw;
        }
        Enlace::Reabrir(sesion_);
    }
}

Transaccion::~Transaccion()
{
    --sesion_.profundidadTransaccion_;
    if (exterior_ && !terminada_)
        sesion_.db().rollback();
}

void Transaccion::Confirmar()
{
    if (!exterior_ || terminada_)
        return;
    terminada_ = true;
    if (!sesion_.db().commit()) {
        const QSqlError e = sesion_.db().lastError();
        if (Enlace::Roto(sesion_, e))
            throw ConexionPerdida(Enlace::Comprobar(sesion_));
        sesion_.db().rollback();
        throw ErrorBD(Describir(sesion_, e, QStringLiteral("COMMIT")));
    }
}
