#include "Consulta.h"

#include "Conexion.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QTime>

#include <cstdlib>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <utility>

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

// Statements kept per link at most; past it the ones used once more are dropped.
constexpr qsizetype kSentenciasGuardadas = 256;

// Reads only: asking them again on a new link cannot store anything twice.
bool EsLectura(const QString& sql)
{
    return sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

// A statement that changes rows, never the tables' shape.
bool CambiaFilas(const QString& sql)
{
    const QString t = sql.trimmed();
    for (const char* orden : {"INSERT ", "UPDATE ", "DELETE "}) {
        if (t.startsWith(QLatin1String(orden), Qt::CaseInsensitive))
            return true;
    }
    return false;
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

// A bound value as PostgreSQL reads it in text form; nullopt for NULL (an invalid date is NULL,
// as the driver sends it).
std::optional<QByteArray> TextoPostgres(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    switch (v.metaType().id()) {
        case QMetaType::QDate:
            return v.toDate().isValid() ? std::optional(v.toDate().toString(Qt::ISODate).toLatin1()) : std::nullopt;
        case QMetaType::QDateTime:
            return v.toDateTime().isValid()
                       ? std::optional(v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toLatin1())
                       : std::nullopt;
        case QMetaType::Bool:
            return QByteArray(v.toBool() ? "true" : "false");
        case QMetaType::Double:
        case QMetaType::Float:
            return QByteArray::number(v.toDouble(), 'g', 17);
        case QMetaType::QByteArray:
            return QByteArray("\\x") + v.toByteArray().toHex();
        default:
            return v.toString().toUtf8();
    }
}

// A column as the driver would give it: by the column's type, NULL as a null of that type.
QVariant ValorPostgres(const PGresult* r, int fila, int columna)
{
    QMetaType tipo;
    switch (PQftype(r, columna)) {
        case 16:  // bool
            tipo = QMetaType::fromType<bool>();
            break;
        case 20:  // int8
            tipo = QMetaType::fromType<qlonglong>();
            break;
        case 21:  // int2
        case 23:  // int4
        case 26:  // oid
            tipo = QMetaType::fromType<int>();
            break;
        case 700:   // float4
        case 701:   // float8
        case 1700:  // numeric
            tipo = QMetaType::fromType<double>();
            break;
        case 1082:  // date
            tipo = QMetaType::fromType<QDate>();
            break;
        case 1083:  // time
            tipo = QMetaType::fromType<QTime>();
            break;
        case 1114:  // timestamp
        case 1184:  // timestamptz
            tipo = QMetaType::fromType<QDateTime>();
            break;
        case 17:  // bytea
            tipo = QMetaType::fromType<QByteArray>();
            break;
        default:
            tipo = QMetaType::fromType<QString>();
            break;
    }
    if (fila < 0 || fila >= PQntuples(r) || columna < 0 || columna >= PQnfields(r))
        return {};
    if (PQgetisnull(r, fila, columna))
        return QVariant(tipo);
    const char* v = PQgetvalue(r, fila, columna);
    switch (tipo.id()) {
        case QMetaType::Bool:
            return v[0] == 't';
        case QMetaType::LongLong:
            // As the driver reads it: unsigned unless negative.
            return v[0] == '-' ? QVariant(qlonglong(std::strtoll(v, nullptr, 10)))
                               : QVariant(qulonglong(std::strtoull(v, nullptr, 10)));
        case QMetaType::Int:
            return int(std::strtol(v, nullptr, 10));
        case QMetaType::Double:
            return QByteArray(v).toDouble();
        case QMetaType::QDate:
            return QDate::fromString(QString::fromLatin1(v), Qt::ISODate);
        case QMetaType::QTime:
            return QTime::fromString(QString::fromLatin1(v), Qt::ISODate);
        case QMetaType::QDateTime:
            return QDateTime::fromString(QString::fromLatin1(v).replace(QLatin1Char(' '), QLatin1Char('T')),
                                         Qt::ISODate)
                .toLocalTime();
        case QMetaType::QByteArray: {
            size_t n = 0;
            unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
            const QByteArray datos(reinterpret_cast<const char*>(b), qsizetype(n));
            PQfreemem(b);
            return datos;
        }
        default:
            return QString::fromUtf8(v);
    }
}

}  // namespace

QString MarcasNumeradas(const QString& sql)
{
    QString r;
    r.reserve(sql.size() + 16);
    int n = 0;
    QChar comilla;  // the quote open, if any
    for (const QChar c : sql) {
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            comilla = c;
        } else if (c == QLatin1Char('?')) {
            r += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        r += c;
    }
    return r;
}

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

    static bool Vivo(const Conexion& c)
    {
        if (c.caida_ || !c.conectada())
            return false;
        bool hay = false;
        PGconn* pg = Pg(c, hay);
        if (!hay)
            return true;
        // Twice: a server that ends the session sends its last message, then closes the stream.
        for (int i = 0; i < 2; ++i)
            if (PQconsumeInput(pg) == 0)
                return false;
        return PQstatus(pg) == CONNECTION_OK;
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

    // A statement's results: its rows may come in several (one each in the single-row mode the
    // driver may have left on for the first statement), the last one with the count.
    using Filas = QVector<std::shared_ptr<pg_result>>;

    struct Respuesta {
        bool enviada = false;  // some of it may have reached the server
        bool perdida = false;  // the link broke
        qsizetype fallo = -1;  // the first statement that failed
        QString texto;
        QString codigo;
        QVector<Filas> filas;  // each statement's results
    };

    // Drops the kept statements before a change of the tables: those the server keeps by name go
    // too, in one round trip, so that none runs against a table it no longer fits.
    static void OlvidarPreparadas(const Conexion& c)
    {
        bool hay = false;
        PGconn* pg = c.nombresPg_.empty() ? nullptr : Pg(c, hay);
        if (pg != nullptr && PQstatus(pg) == CONNECTION_OK) {
            QByteArray sql;
            for (const auto& [texto, nombre] : c.nombresPg_)
                sql += "DEALLOCATE " + nombre + ';';
            PQclear(PQexec(pg, sql.constData()));
        }
        c.OlvidarPreparadas();
    }

    // How a statement of a message goes: under the name it is kept prepared by (after preparing it
    // first when preparar), or unnamed, parsed again each time, when the name is empty.
    struct Preparada {
        QByteArray nombre;
        bool preparar = false;
    };

    // Reads and the rows a write changes are kept prepared, as many as the link keeps: the server
    // would parse and plan each again, and a write's statements wait for it under the write lock.
    // A statement used once is not, nor the start of a transaction, its end or the tables' shape.
    static QVector<Preparada> Nombrar(const Conexion& c, const QVector<Conexion::Pendiente>& lote)
    {
        QVector<Preparada> envios(lote.size());
        std::unordered_map<QString, QByteArray> nuevos;  // the same text twice in one message
        for (qsizetype i = 0; i < lote.size(); ++i) {
            const Conexion::Pendiente& p = lote[i];
            if (p.suelta || !(EsLectura(p.sql) || (!p.valores.isEmpty() && CambiaFilas(p.sql))))
                continue;
            if (const auto k = c.nombresPg_.find(p.sql); k != c.nombresPg_.end()) {
                envios[i].nombre = k->second;
            } else if (const auto n = nuevos.find(p.sql); n != nuevos.end()) {
                envios[i].nombre = n->second;
            } else if (c.nombresPg_.size() + nuevos.size() < size_t(kSentenciasGuardadas)) {
                envios[i] = {QByteArray("librecos_") + QByteArray::number(c.siguienteNombrePg_++), true};
                nuevos.emplace(p.sql, envios[i].nombre);
            }
        }
        return envios;
    }

    // The statements in one message through libpq's pipeline mode: one round trip for all.
    static Respuesta EnUnViaje(const Conexion& c, const QVector<Conexion::Pendiente>& lote)
    {
        Respuesta r;
        r.filas.resize(lote.size());
        bool hay = false;
        PGconn* pg = Pg(c, hay);
        if (pg == nullptr || PQstatus(pg) == CONNECTION_BAD) {
            r.perdida = true;
            return r;
        }
        // The rest of a read the driver left unfinished, as the driver's own next statement drops it.
        while (PGresult* resto = PQgetResult(pg))
            PQclear(resto);
        if (PQenterPipelineMode(pg) != 1) {
            r.fallo = 0;
            r.texto = QString::fromUtf8(PQerrorMessage(pg)).trimmed();
            return r;
        }
        const QVector<Preparada> envios = Nombrar(c, lote);
        bool enviado = true;
        for (qsizetype i = 0; i < lote.size(); ++i) {
            const Conexion::Pendiente& p = lote[i];
            QVector<std::optional<QByteArray>> textos;
            QVector<const char*> valores;
            for (const QVariant& v : p.valores)
                textos.append(TextoPostgres(Ensanchar(v)));
            for (const auto& t : textos)
                valores.append(t ? t->constData() : nullptr);
            const QByteArray& nombre = envios[i].nombre;
            if (envios[i].preparar)
                enviado =
                    enviado
                    && PQsendPrepare(pg, nombre.constData(), MarcasNumeradas(p.sql).toUtf8().constData(), 0, nullptr)
                           == 1;
            if (nombre.isEmpty())
                enviado = enviado
                          && PQsendQueryParams(pg, MarcasNumeradas(p.sql).toUtf8().constData(), int(valores.size()),
                                               nullptr, valores.constData(), nullptr, nullptr, 0)
                                 == 1;
            else
                enviado = enviado
                          && PQsendQueryPrepared(pg, nombre.constData(), int(valores.size()), valores.constData(),
                                                 nullptr, nullptr, 0)
                                 == 1;
            r.enviada = true;
        }
        enviado = enviado && PQpipelineSync(pg) == 1;
        // What was sent, in order: each statement, after its preparing when it had one.
        QVector<std::pair<qsizetype, bool>> partes;
        for (qsizetype i = 0; i < lote.size(); ++i) {
            if (envios[i].preparar)
                partes.append({i, true});
            partes.append({i, false});
        }
        // Each part's results end with a null; the sync's own result closes the message.
        qsizetype parte = 0;
        bool fin = false;
        for (int nulos = 0; enviado && !fin && nulos < 2;) {
            PGresult* res = PQgetResult(pg);
            if (res == nullptr) {
                ++parte;
                ++nulos;
                continue;
            }
            nulos = 0;
            const ExecStatusType estado = PQresultStatus(res);
            const qsizetype indice = parte < partes.size() ? partes[parte].first : lote.size();
            const bool preparando = parte < partes.size() && partes[parte].second;
            if (estado == PGRES_PIPELINE_SYNC) {
                fin = true;
            } else if (estado == PGRES_FATAL_ERROR && r.fallo < 0) {
                r.fallo = indice;
                r.texto = QString::fromUtf8(PQresultErrorMessage(res)).trimmed();
                r.codigo = QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE));
            } else if (preparando && estado == PGRES_COMMAND_OK) {
                c.nombresPg_.emplace(lote[indice].sql, envios[indice].nombre);
            } else if ((estado == PGRES_TUPLES_OK || estado == PGRES_SINGLE_TUPLE || estado == PGRES_COMMAND_OK)
                       && indice < lote.size()) {
                r.filas[indice].append(std::shared_ptr<pg_result>(res, PQclear));
                continue;
            }
            PQclear(res);
        }
        r.perdida =
            !fin || PQexitPipelineMode(pg) != 1 || PQstatus(pg) == CONNECTION_BAD || EnlaceRotoPostgres(r.codigo);
        return r;
    }

    // What waits to go (the transaction's start, the held statements), then propia when given,
    // then COMMIT when confirmar, in one message. Returns propia's rows; the rows of reads sent
    // ahead wait for their Consulta. The first statement that fails stops the rest and gives the
    // error; the transaction is left for its owner to roll back.
    static Filas Enviar(const Conexion& c, const Conexion::Pendiente* propia, bool confirmar)
    {
        const bool iniciando = !c.inicio_.isEmpty();
        QVector<Conexion::Pendiente> lote;
        for (const QString& s : std::exchange(c.inicio_, {}))
            lote.append({s, {}});
        lote += std::exchange(c.cola_, {});
        if (propia)
            lote.append(*propia);
        if (confirmar)
            lote.append({QStringLiteral("COMMIT"), {}});
        // Nothing is kept unless the message ends with COMMIT: when the link is found broken, a
        // transaction that had sent nothing before, or reads on their own, go again on a new link.
        bool repetible = !confirmar && (iniciando || c.profundidadTransaccion_ == 0);
        for (const Conexion::Pendiente& p : lote)
            repetible = repetible && (iniciando || p.lectura || EsLectura(p.sql));
        Respuesta r = EnUnViaje(c, lote);
        if (r.perdida && repetible && c.consultasVivas_ <= (propia ? 1 : 0)) {
            Reabrir(c);
            r = EnUnViaje(c, lote);
        }
        if (r.perdida) {
            // Once the COMMIT may have gone out, only the ledger row can tell whether it was kept.
            if (confirmar && r.enviada)
                throw ConexionPerdida(Comprobar(c));
            throw Perdida(c);
        }
        if (r.fallo >= 0) {
            const QSqlError e(QString(), r.texto, QSqlError::StatementError, r.codigo);
            throw ErrorBD(Describir(c, e, r.fallo < lote.size() ? lote[r.fallo].sql : QStringLiteral("COMMIT")));
        }
        for (qsizetype i = 0; i < lote.size(); ++i) {
            if (lote[i].lectura)
                c.anticipadas_.append({lote[i].sql, lote[i].valores, r.filas[i]});
        }
        return propia ? r.filas.last() : Filas();
    }

    // Whether a statement goes through libpq itself: something waits to go with it, or it is used once.
    // Reads go through libpq itself too, kept prepared under a name: the driver reads their rows
    // one result at a time and copies each value into a variant, several times libpq's own work.
    static bool PorLibpq(const Conexion& c, const QString& sql, Consulta::Envio envio)
    {
        return c.dialecto().motor() == Dialecto::Motor::PostgreSQL
               && (!c.inicio_.isEmpty() || !c.cola_.isEmpty() || envio == Consulta::Envio::Suelta
                   || (envio == Consulta::Envio::Habitual && EsLectura(sql)));
    }

    // The rows of a read sent ahead with this text and values, taken from where they waited.
    static std::optional<Filas> Tomar(const Conexion& c, const QString& sql, const QVariantList& valores)
    {
        for (qsizetype i = 0; i < c.anticipadas_.size(); ++i) {
            if (c.anticipadas_[i].sql == sql && c.anticipadas_[i].valores == valores)
                return c.anticipadas_.takeAt(i).filas;
        }
        return std::nullopt;
    }

    static void Encolar(const Conexion& c, const QString& sql, const QVariantList& valores, bool lectura)
    {
        if (c.dialecto().motor() != Dialecto::Motor::PostgreSQL)
            return lectura ? void() : void(::Ejecutar(c, sql, valores));
        if (!lectura && (c.profundidadTransaccion_ == 0 || c.caida_))
            return void(::Ejecutar(c, sql, valores));
        c.cola_.append({sql, valores, lectura});
    }

    // Confirmar on PostgreSQL: false when the driver's COMMIT is the one to send.
    static bool Confirmar(const Conexion& c)
    {
        if (c.dialecto().motor() != Dialecto::Motor::PostgreSQL)
            return false;
        c.anticipadas_.clear();
        // A write that sent nothing has nothing to commit.
        if (!c.inicio_.isEmpty() && c.cola_.isEmpty()) {
            c.inicio_.clear();
            return true;
        }
        if (c.inicio_.isEmpty() && c.cola_.isEmpty())
            return false;
        Enviar(c, nullptr, true);
        return true;
    }

    // Rolling back: false when nothing of the transaction reached the server.
    static bool Deshacer(const Conexion& c)
    {
        const bool enviada = c.inicio_.isEmpty();
        c.inicio_.clear();
        c.cola_.clear();
        c.anticipadas_.clear();
        return enviada;
    }

    // Opens the transaction: on PostgreSQL its start waits to go with the first statement.
    static void Abrir(Conexion& c)
    {
        if (c.dialecto().motor() != Dialecto::Motor::PostgreSQL)
            return Empezar(c);
        c.inicio_ = c.dialecto().InicioEscritura();
    }

    static void Empezar(Conexion& c)
    {
        const Dialecto& d = c.dialecto();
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

void Encolar(const Conexion& sesion, const QString& sql, const QVariantList& valores)
{
    Enlace::Encolar(sesion, sql, valores, false);
}

void Anticipar(const Conexion& sesion, const QString& sql, const QVariantList& valores)
{
    Enlace::Encolar(sesion, sql, valores, true);
}

bool EnlaceVivo(const Conexion& sesion)
{
    return Enlace::Vivo(sesion);
}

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

Consulta::Consulta(const Conexion& sesion, const QString& sql, const QVariantList& valores, Envio envio) : viva_(sesion)
{
    Enlace::Asegurar(sesion, 1);
    if (!sesion.db().isOpen())
        throw ErrorBD(QStringLiteral("Error de base de datos: no hay conexión abierta"));
    if (auto anticipada = Enlace::Tomar(sesion, sql, valores)) {
        pg_ = *anticipada;
        libpq_ = true;
        return;
    }
    // Rows sent ahead are for the statements that come next: any other one may change them.
    sesion.anticipadas_.clear();
    if (Enlace::PorLibpq(sesion, sql, envio)) {
        // Statements without values that are not reads may change what a kept one returns.
        if (valores.isEmpty() && !EsLectura(sql))
            Enlace::OlvidarPreparadas(sesion);
        const Conexion::Pendiente propia{sql, valores, false, envio == Envio::Suelta};
        pg_ = Enlace::Enviar(sesion, &propia, false);
        libpq_ = true;
        return;
    }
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
        Enlace::OlvidarPreparadas(c);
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

QVariant Consulta::Valor(int columna) const
{
    if (sqlite_)
        return ValorSqlite(columna);
    if (!libpq_)
        return q_.value(columna);
    return trozo_ < pg_.size() ? ValorPostgres(pg_[trozo_].get(), fila_, columna) : QVariant();
}

Consulta::TextoPg Consulta::TextoPostgres(int columna) const
{
    if (!libpq_ || trozo_ >= pg_.size())
        return {};
    const PGresult* r = pg_[trozo_].get();
    if (fila_ < 0 || fila_ >= PQntuples(r) || columna < 0 || columna >= PQnfields(r))
        return {};
    if (PQgetisnull(r, fila_, columna))
        return {FormaPg::Nulo, {}};
    FormaPg forma = FormaPg::Otra;
    switch (PQftype(r, columna)) {
        case 20:  // int8
        case 21:  // int2
        case 23:  // int4
            forma = FormaPg::Entero;
            break;
        case 25:    // text
        case 1042:  // bpchar
        case 1043:  // varchar
            forma = FormaPg::Texto;
            break;
        case 1082:  // date
            forma = FormaPg::Dia;
            break;
        case 1114:  // timestamp without time zone
            forma = FormaPg::Momento;
            break;
        default:
            return {};
    }
    return {forma, QByteArrayView(PQgetvalue(r, fila_, columna), PQgetlength(r, fila_, columna))};
}

int Consulta::Columnas() const
{
    if (sqlite_)
        return sqlite3_column_count(sqlite_.get());
    if (!libpq_)
        return q_.record().count();
    return pg_.isEmpty() ? 0 : PQnfields(pg_.last().get());
}

int Consulta::FilasAfectadas() const
{
    if (!libpq_)
        return q_.numRowsAffected();
    return pg_.isEmpty() ? 0 : QByteArray(PQcmdTuples(pg_.last().get())).toInt();
}

void Consulta::Cerrar()
{
    if (sqlite_)
        sqlite3_reset(sqlite_.get());
    filaPendiente_ = false;
    pg_.clear();
    q_.finish();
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
    if (libpq_) {
        for (++fila_; trozo_ < pg_.size() && fila_ >= PQntuples(pg_[trozo_].get()); fila_ = 0)
            ++trozo_;
        return trozo_ < pg_.size();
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
            Enlace::Abrir(sesion_);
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
    if (!exterior_ || terminada_)
        return;
    if (Enlace::Deshacer(sesion_))
        sesion_.db().rollback();
}

void Transaccion::Confirmar()
{
    if (!exterior_ || terminada_)
        return;
    terminada_ = true;
    try {
        if (Enlace::Confirmar(sesion_))
            return;
    } catch (const ConexionPerdida&) {
        throw;
    } catch (const ErrorBD&) {
        sesion_.db().rollback();
        throw;
    }
    if (!sesion_.db().commit()) {
        const QSqlError e = sesion_.db().lastError();
        if (Enlace::Roto(sesion_, e))
            throw ConexionPerdida(Enlace::Comprobar(sesion_));
        sesion_.db().rollback();
        throw ErrorBD(Describir(sesion_, e, QStringLiteral("COMMIT")));
    }
}
