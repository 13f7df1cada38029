/*
 * Prepares a PostgreSQL database for two roles, an owner of the tables and an offices role that
 * works in them, and checks those roles later. Revisar inspects the server without changing it.
 * Preparar repeats those checks, then creates missing roles with only SCRAM verifiers sent,
 * narrows database and schema rights, creates the tables as the owner when there are none, gives
 * tables and guard functions to the owner and grants the offices their rights through DarPermisos.
 * Oficinas finds the offices roles again from grants on movimientos, and ComprobarPropietario
 * tells whether the current user may act as the owner.
 */
#include "Servidor.h"

#include "Esquema.h"
#include "data/Libro.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <sodium.h>

namespace servidor {
namespace {

// The round count is written into every verifier, so the server reads it back from the verifier
// itself.
constexpr int kRondasScram = 4096;  // PostgreSQL's own default

bool EsPostgres(const Sesion& s)
{
    return s.dialecto().motor() == Dialecto::Motor::PostgreSQL;
}

// A statement with names and literals quoted by the server itself from bound values.
QString Formato(const Sesion& s, const QString& plantilla, const QStringList& valores)
{
    QString sql = QStringLiteral("SELECT format(?::text");
    QVariantList v{plantilla};
    for (const QString& x : valores) {
        sql += QStringLiteral(", ?::text");
        v << x;
    }
    return Escalar(s, sql + QLatin1Char(')'), v)->toString();
}

// What the offices may do on each table: the ledger only grows, the version is the owner's.
QString Derechos(const QString& tabla)
{
    // Movimientos gets no UPDATE or DELETE, so offices can only add to it; every other table gets
    // full row rights.
    if (tabla.compare(QLatin1String("Movimientos"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT, INSERT");
    if (tabla.compare(QLatin1String("VersionEsquema"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SELECT");
    return QStringLiteral("SELECT, INSERT, UPDATE, DELETE");
}

// The program's tables this database holds, as the program names them.
QStringList TablasPresentes(const Sesion& s)
{
    // The server's names are matched without case, but the program's spelling is returned; that
    // spelling is pasted unquoted into the statements that use it.
    const QStringList presentes = s.db().tables();
    QStringList t;
    for (const QString& tabla : esquema::Tablas()) {
        if (presentes.contains(tabla, Qt::CaseInsensitive))
            t << tabla;
    }
    return t;
}

bool Superusuario(const Sesion& s)
{
    return Escalar(s, QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user"))->toBool();
}

// What a role that already exists holds beyond its job, in the server's words.
QStringList DerechosDeMas(const Sesion& s, const QString& rol, bool esOficina)
{
    QStringList extra;
    // One row of the role's attributes, in the order of kAtributos; Revisar calls this only for a
    // role it has found.
    Consulta c(s,
               QStringLiteral("SELECT rolsuper, rolcreaterole, rolcreatedb, rolreplication, rolbypassrls FROM pg_roles "
                              "WHERE rolname = ?"),
               {rol});
    c.Siguiente();
    const char* const kAtributos[] = {"SUPERUSER", "CREATEROLE", "CREATEDB", "REPLICATION", "BYPASSRLS"};
    for (int i = 0; i < 5; ++i) {
        if (c.Valor(i).toBool())
            extra << QLatin1String(kAtributos[i]);
    }
    c.Cerrar();
    // Membership in any other role counts as a right beyond the role's job.
    Consulta grupos(s,
                    QStringLiteral("SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid "
                                   "JOIN pg_roles u ON u.oid = m.member WHERE u.rolname = ? ORDER BY 1"),
                    {rol});
    while (grupos.Siguiente())
        extra << QStringLiteral("miembro de ") + grupos.Valor(0).toString();
    // Only the offices role must own nothing: no table, schema, function or this database.
    if (esOficina) {
        const auto propios =
            Escalar(s,
                    QStringLiteral("SELECT (SELECT count(*) FROM pg_class WHERE relowner = r.oid) "
                                   "+ (SELECT count(*) FROM pg_namespace WHERE nspowner = r.oid) "
                                   "+ (SELECT count(*) FROM pg_proc WHERE proowner = r.oid) "
                                   "+ (SELECT count(*) FROM pg_database WHERE datname = current_database() "
                                   "AND datdba = r.oid) FROM pg_roles r WHERE r.rolname = ?"),
                    {rol});
        // An empty result, when no row for the role is found, adds nothing.
        if (propios && propios->toLongLong() > 0)
            extra << QStringLiteral("dueño de objetos de esta base");
    }
    return extra;
}

QByteArray Hmac(const QByteArray& clave, const QByteArray& mensaje)
{
    return QMessageAuthenticationCode::hash(mensaje, clave, QCryptographicHash::Sha256);
}

}  // namespace

QString VerificadorScram(const QString& contra, const QByteArray& sal)
{
    // PBKDF2-HMAC-SHA-256, one block: the key is as long as the hash.
    const QByteArray clave = contra.normalized(QString::NormalizationForm_KC).toUtf8();
    // The first HMAC takes the salt with the block number appended; each further round hashes the
    // previous result and XORs it into salada, 4096 HMACs in all.
    QByteArray u = Hmac(clave, sal + QByteArray("\x00\x00\x00\x01", 4));
    QByteArray salada = u;
    for (int i = 1; i < kRondasScram; ++i) {
        u = Hmac(clave, u);
        for (qsizetype j = 0; j < salada.size(); ++j)
            salada[j] = static_cast<char>(salada[j] ^ u[j]);
    }
    // StoredKey is the SHA-256 of the HMAC keyed by the salted password; ServerKey is another HMAC
    // with that key. Only these reach the server, not the password.
    const QByteArray guardada =
        QCryptographicHash::hash(Hmac(salada, QByteArrayLiteral("Client Key")), QCryptographicHash::Sha256);
    const QByteArray delServidor = Hmac(salada, QByteArrayLiteral("Server Key"));
    // The layout PostgreSQL accepts as an already-hashed password: the mechanism, the rounds and
    // the base64 salt, then the two keys.
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(QString::number(kRondasScram), QString::fromLatin1(sal.toBase64()),
             QString::fromLatin1(guardada.toBase64()), QString::fromLatin1(delServidor.toBase64()));
}

Revision Revisar(const Sesion& s, const QString& propietario, const QString& oficinas)
{
    Revision r;
    if (!EsPostgres(s)) {
        r.error =
            QStringLiteral("Los roles del servidor se preparan solo en PostgreSQL (motor=postgresql en config.ini)");
        return r;
    }
    // The argument checks come before any query.
    if (propietario.isEmpty() || oficinas.isEmpty()) {
        r.error = QStringLiteral("Indique los dos roles: --propietario USUARIO --oficinas USUARIO");
        return r;
    }
    if (propietario == oficinas) {
        r.error = QStringLiteral("El propietario y las oficinas deben ser roles distintos");
        return r;
    }
    // Short of a superuser, only a login that creates roles and owns the database can grant on it;
    // anyone else would see its grants skipped with a mere warning.
    Consulta yo(s, QStringLiteral("SELECT current_user, rolsuper OR (rolcreaterole AND pg_has_role(current_user, "
                                  "(SELECT datdba FROM pg_database WHERE datname = current_database()), 'USAGE')) "
                                  "FROM pg_roles WHERE rolname = current_user"));
    yo.Siguiente();
    const QString usuario = yo.Valor(0).toString();
    const bool puede = yo.Valor(1).toBool();
    yo.Cerrar();
    if (!puede) {
        r.error = QStringLiteral(
                      "El usuario %1 no puede preparar los roles: hace falta el administrador del servidor "
                      "(por ejemplo postgres) o un usuario que cree roles y sea dueño de la base; "
                      "indíquelo con --usuario o en config.ini")
                      .arg(usuario);
        return r;
    }
    for (const QString& rol : {propietario, oficinas}) {
        // Checked before existence, so naming the connected login is refused even though that role
        // exists.
        if (rol == usuario) {
            r.error = QStringLiteral("%1 es el usuario que ejecuta la orden: elija otro nombre para el rol").arg(rol);
            return r;
        }
        // A missing role is only listed for creation; only existing roles are searched for rights
        // beyond their job.
        if (!Escalar(s, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {rol})) {
            r.aCrear << rol;
            continue;
        }
        const QStringList extra = DerechosDeMas(s, rol, rol == oficinas);
        if (!extra.isEmpty()) {
            r.error = QStringLiteral("El rol %1 ya existe con otros permisos (%2): elija otro nombre o quíteselos")
                          .arg(rol, extra.join(QStringLiteral(", ")));
            return r;
        }
    }
    // When none of the program's tables is present, Preparar creates them as the owner.
    r.sinTablas = TablasPresentes(s).isEmpty();
    return r;
}

Preparacion Preparar(Sesion& s, const QString& propietario, const QString& oficinas,
                     const QMap<QString, QString>& contras)
{
    // Preparar repeats every check of Revisar, so a caller that skipped Revisar is refused the
    // same way.
    const Revision r = Revisar(s, propietario, oficinas);
    if (!r.error.isEmpty())
        return {false, r.error};
    // Every role to be created needs a non-empty password before anything is changed; existing
    // roles keep theirs.
    for (const QString& rol : r.aCrear) {
        if (contras.value(rol).isEmpty())
            return {false, QStringLiteral("Falta la clave del rol nuevo ") + rol};
    }
    // randombytes_buf below needs the library started; sodium_init gives a negative value only on
    // failure.
    if (sodium_init() < 0)
        return {false, QStringLiteral("No se pudo iniciar la biblioteca criptográfica")};
    // Every statement until t.Confirmar() runs inside this transaction.
    Transaccion t(s);
    for (const QString& rol : r.aCrear) {
        // A fresh random 16-byte salt for each role created.
        QByteArray sal(16, '\0');
        randombytes_buf(sal.data(), static_cast<size_t>(sal.size()));
        const QString sql = Formato(s, QStringLiteral("CREATE ROLE %I LOGIN PASSWORD %L"),
                                    {rol, VerificadorScram(contras.value(rol), sal)});
        try {
            Ejecutar(s, sql);
        } catch (const ErrorBD& e) {
            // The statement holds the password's verifier: it stays out of the message.
            throw ErrorBD(QStringLiteral("No se pudo crear el rol %1: %2").arg(rol, e.texto().section('\n', 0, 0)));
        }
    }
    // Both roles get LOGIN, including existing ones that lacked it.
    for (const QString& rol : {propietario, oficinas})
        Ejecutar(s, Formato(s, QStringLiteral("ALTER ROLE %I LOGIN"), {rol}));
    // Handing tables to a role, or acting as it, needs its membership unless one is a superuser.
    if (!Superusuario(s))
        Ejecutar(s, Formato(s, QStringLiteral("GRANT %I TO CURRENT_USER"), {propietario}));

    // The server quotes these names, so a database or schema name with capitals or spaces is
    // written correctly in the statements below.
    const QString base = Escalar(s, QStringLiteral("SELECT quote_ident(current_database())"))->toString();
    const QString esquemaActual = Escalar(s, QStringLiteral("SELECT quote_ident(current_schema())"))->toString();
    const QString p = Formato(s, QStringLiteral("%I"), {propietario});
    const QString o = Formato(s, QStringLiteral("%I"), {oficinas});
    // Nobody else connects or makes temporary tables; only the owner creates tables.
    Ejecutar(s, QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC, %2").arg(base, o));
    Ejecutar(s, QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2, %3").arg(base, p, o));
    Ejecutar(s, QStringLiteral("REVOKE CREATE ON SCHEMA %1 FROM PUBLIC").arg(esquemaActual));
    // Every schema right of the offices is revoked first, so any earlier CREATE is gone before
    // USAGE alone is granted.
    Ejecutar(s, QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM %2").arg(esquemaActual, o));
    Ejecutar(s, QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2").arg(esquemaActual, o));
    Ejecutar(s, QStringLiteral("GRANT USAGE, CREATE ON SCHEMA %1 TO %2").arg(esquemaActual, p));

    if (r.sinTablas) {
        // SET LOCAL ends with the transaction at the latest, and RESET ROLE returns to the
        // connected login at once; in between, the tables are created owned by the owner role.
        Ejecutar(s, QStringLiteral("SET LOCAL ROLE ") + p);
        esquema::Crear(s);
        Ejecutar(s, QStringLiteral("RESET ROLE"));
    }
    // Every table present, old or just created, goes to the owner; the unquoted program names fold
    // to lower case, as PostgreSQL stores them.
    for (const QString& tabla : TablasPresentes(s))
        Ejecutar(s, QStringLiteral("ALTER TABLE %1 OWNER TO %2").arg(tabla, p));
    // The ledger's guard goes with the tables: whoever restores or upgrades them replaces it.
    for (const QString& f : esquema::FuncionesDelServidor()) {
        // Only functions found in the current schema are handed over, so a missing one is skipped.
        if (Escalar(s,
                    QStringLiteral("SELECT 1 FROM pg_proc JOIN pg_namespace ON pg_namespace.oid = pg_proc.pronamespace "
                                   "WHERE pg_namespace.nspname = current_schema() AND pg_proc.proname = ?"),
                    {f}))
            Ejecutar(s, QStringLiteral("ALTER FUNCTION %1() OWNER TO %2").arg(f, p));
    }
    // The offices' table and sequence rights, by the same rule DarPermisos applies in later calls.
    DarPermisos(s, {oficinas});
    // The write lock every writing transaction takes; PostgreSQL lets everyone call it by default.
    if (!Escalar(s,
                 QStringLiteral("SELECT has_function_privilege(?::text, 'pg_advisory_xact_lock(bigint)', 'EXECUTE')"),
                 {oficinas})
             ->toBool())
        Ejecutar(s, QStringLiteral("GRANT EXECUTE ON FUNCTION pg_advisory_xact_lock(bigint) TO ") + o);

    // A database of the first version has no ledger yet; its upgrade starts one.
    if (TablasPresentes(s).contains(QStringLiteral("Movimientos"))) {
        // The role change is recorded in the ledger as a schema operation, within the same
        // transaction.
        libro::Movimiento m;
        m.Detalle = QStringLiteral("Roles del servidor: propietario %1, oficinas %2").arg(propietario, oficinas);
        libro::Anotar(s, libro::Operacion::Esquema, m);
    }
    // Commits everything above; the summary below counts the tables after the commit.
    t.Confirmar();

    QString mensaje = QStringLiteral(
                          "Roles preparados: %1 es dueño de las %2 tablas; %3 trabaja en ellas sin poder "
                          "cambiarlas ni alterar el libro de movimientos.")
                          .arg(propietario, QString::number(TablasPresentes(s).size()), oficinas);
    if (r.sinTablas)
        mensaje += QStringLiteral(" Las tablas se crearon en la versión %1.").arg(esquema::VersionActual);
    return {true, mensaje};
}

void DarPermisos(Sesion& s, const QStringList& oficinas)
{
    // Does nothing on the local database or with no roles.
    if (!EsPostgres(s) || oficinas.isEmpty())
        return;
    QStringList roles;
    for (const QString& rol : oficinas)
        roles << Formato(s, QStringLiteral("%I"), {rol});
    const QString lista = roles.join(QStringLiteral(", "));
    for (const QString& tabla : TablasPresentes(s)) {
        // Revoking first means each grant leaves exactly the rights Derechos gives, removing any
        // others, from PUBLIC too.
        Ejecutar(s, QStringLiteral("REVOKE ALL ON %1 FROM PUBLIC, %2").arg(tabla, lista));
        Ejecutar(s, QStringLiteral("GRANT %1 ON %2 TO %3").arg(Derechos(tabla), tabla, lista));
    }
    const QString esquemaActual = Escalar(s, QStringLiteral("SELECT quote_ident(current_schema())"))->toString();
    // USAGE lets the offices call nextval on every sequence in the schema, which inserts into
    // columns whose defaults draw from them need.
    Ejecutar(s, QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA %1 TO %2").arg(esquemaActual, lista));
}

QStringList Oficinas(const Sesion& s)
{
    QStringList roles;
    if (!EsPostgres(s))
        return roles;
    // An offices role is any grantee, other than the table's owner and PUBLIC, that holds INSERT
    // on movimientos in the current schema; movimientos is written in lower case, as PostgreSQL
    // stores the name.
    Consulta c(s, QStringLiteral("SELECT DISTINCT p.grantee FROM information_schema.table_privileges p "
                                 "JOIN pg_tables t ON t.schemaname = p.table_schema AND t.tablename = p.table_name "
                                 "WHERE p.table_schema = current_schema() AND p.table_name = 'movimientos' "
                                 "AND p.privilege_type = 'INSERT' AND p.grantee <> t.tableowner "
                                 "AND p.grantee <> 'PUBLIC' ORDER BY 1"));
    while (c.Siguiente())
        roles << c.Valor(0).toString();
    return roles;
}

QString ComprobarPropietario(const Sesion& s)
{
    // Superusers pass without further checks, and the local database needs no owner.
    if (!EsPostgres(s) || Superusuario(s))
        return {};
    const QStringList tablas = TablasPresentes(s);
    // With no tables, the user must be able to create in the schema. With tables, none may belong
    // to a role the user cannot act as: Boletos and Movimientos are sent as boletos,movimientos,
    // and any row found is a table the user cannot act on.
    const bool puede =
        tablas.isEmpty()
            ? Escalar(s, QStringLiteral("SELECT has_schema_privilege(current_schema(), 'CREATE')"))->toBool()
            : !Escalar(s,
                       QStringLiteral("SELECT 1 FROM pg_tables WHERE schemaname = current_schema() "
                                      "AND tablename = ANY(string_to_array(?::text, ',')) "
                                      "AND NOT pg_has_role(current_user, tableowner, 'USAGE')"),
                       {tablas.join(QLatin1Char(',')).toLower()})
                   .has_value();
    if (puede)
        return {};
    const QString usuario = Escalar(s, QStringLiteral("SELECT current_user"))->toString();
    return QStringLiteral(
               "Esta orden necesita el usuario propietario de las tablas y %1 no lo es (el usuario de las "
               "oficinas no alcanza). Indíquelo con --usuario USUARIO y --contra CLAVE.")
        .arg(usuario);
}

}  // namespace servidor
