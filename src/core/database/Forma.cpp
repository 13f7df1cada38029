/*
 * Lists the objects the program's own DDL creates for a version, reads the same list from the
 * engine's catalogue, and compares the two. Esperada parses each statement of versions 1 up to the
 * given one with regular expressions into sorted "tipo nombre" strings, and Leida runs one UNION
 * ALL catalogue query that yields rows of kind and name in the same vocabulary. Diferencias turns
 * the two set differences into readable "sobra" and "falta" phrases. ComprobarBase checks the
 * version first and compares the shape only when that version is usable. AjenosDelVolcado matches
 * a pg_restore listing against the expected list instead of a live catalogue.
 */
#include "Forma.h"

#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <QRegularExpression>
#include <QSet>

namespace forma {

namespace {

// The column names of a CREATE TABLE's list, skipping table constraints.
QStringList Columnas(const QString& lista)
{
    // Entries are split on commas only at depth 0, so a type such as NUMERIC(12,2) or a
    // parenthesised clause stays whole: "a INTEGER, b NUMERIC(12,2), PRIMARY KEY (a)" gives a and
    // b.
    QStringList columnas;
    int nivel = 0;
    QString actual;
    // Takes the first word of the gathered entry in lower case; only entries whose first word is
    // "primary" are dropped, and an empty entry adds nothing.
    const auto cerrar = [&] {
        const QString nombre = actual.trimmed().section(QLatin1Char(' '), 0, 0).toLower();
        if (!nombre.isEmpty() && nombre != QLatin1String("primary"))
            columnas << nombre;
        actual.clear();
    };
    for (const QChar c : lista) {
        if (c == QLatin1Char('('))
            ++nivel;
        else if (c == QLatin1Char(')'))
            --nivel;
        if (c == QLatin1Char(',') && nivel == 0)
            cerrar();
        else
            actual += c;
    }
    // The last entry has no comma after it, so it is closed once the loop ends.
    cerrar();
    return columnas;
}

// Version 1's statements come first, then each step from 2 upwards; the second bound stops at
// VersionActual, so a higher version never asks SentenciasVersion for a step it does not know.
QStringList Sentencias(const Dialecto& d, int version)
{
    QStringList s = esquema::Sentencias(d);
    for (int k = 2; k <= version && k <= esquema::VersionActual; ++k)
        s += esquema::SentenciasVersion(d, k);
    return s;
}

// Only the name is lowered, so names the catalogue reports in any case compare equal to those
// written in the DDL.
QString Nombre(const QString& tipo, const QString& nombre)
{
    return tipo + QLatin1Char(' ') + nombre.toLower();
}

// The rows of a two-column catalogue query: kind and name.
void Leer(const Sesion& s, const QString& sql, QStringList& objetos)
{
    Consulta c(s, sql);
    while (c.Siguiente())
        objetos << Nombre(c.Valor(0).toString(), c.Valor(1).toString());
}

// Maps a kind to its article phrase for messages; a kind not in the table reads as "el objeto".
const char* Plural(const QString& tipo)
{
    static const QHash<QString, const char*> kArticulos = {
        {QStringLiteral("tabla"), "la tabla"},   {QStringLiteral("columna"), "la columna"},
        {QStringLiteral("indice"), "el índice"}, {QStringLiteral("disparador"), "el disparador"},
        {QStringLiteral("vista"), "la vista"},   {QStringLiteral("funcion"), "la función"},
        {QStringLiteral("regla"), "la regla"},
    };
    return kArticulos.value(tipo, "el objeto");
}

// The kind is the first word and the rest is the name: "sobra" with "disparador x" gives "sobra el
// disparador x".
QString Describir(const QString& verbo, const QString& objeto)
{
    const QString tipo = objeto.section(QLatin1Char(' '), 0, 0);
    return verbo + QLatin1Char(' ') + QString::fromUtf8(Plural(tipo)) + QLatin1Char(' ')
           + objeto.section(QLatin1Char(' '), 1);
}

}  // namespace

// A statement that matches none of the three patterns adds nothing. Columns are named
// "tabla.columna", both for a CREATE TABLE's list and for an ALTER TABLE … ADD, and the result is
// sorted so it can be compared with Leida's.
QStringList Esperada(const Dialecto& d, int version)
{
    // Dot-matches-everything lets the column list span lines, and the greedy group runs to the
    // statement's final ")", nested parentheses included.
    static const QRegularExpression tabla(QStringLiteral(R"(^CREATE TABLE (\w+) \((.*)\)$)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression columna(QStringLiteral(R"(^ALTER TABLE (\w+) ADD (\w+))"));
    // OR REPLACE is accepted, so a function replaced in a later step still lists once per
    // statement under its name.
    static const QRegularExpression otro(
        QStringLiteral(R"(^CREATE (?:OR REPLACE )?(INDEX|TRIGGER|FUNCTION|VIEW|RULE) (\w+))"));
    static const QHash<QString, QString> kTipos = {{QStringLiteral("INDEX"), QStringLiteral("indice")},
                                                   {QStringLiteral("TRIGGER"), QStringLiteral("disparador")},
                                                   {QStringLiteral("FUNCTION"), QStringLiteral("funcion")},
                                                   {QStringLiteral("VIEW"), QStringLiteral("vista")},
                                                   {QStringLiteral("RULE"), QStringLiteral("regla")}};
    QStringList objetos;
    for (const QString& s : Sentencias(d, version)) {
        if (const auto m = tabla.match(s); m.hasMatch()) {
            objetos << Nombre(QStringLiteral("tabla"), m.captured(1));
            for (const QString& c : Columnas(m.captured(2)))
                objetos << Nombre(QStringLiteral("columna"), m.captured(1) + QLatin1Char('.') + c);
        } else if (const auto m2 = columna.match(s); m2.hasMatch()) {
            objetos << Nombre(QStringLiteral("columna"), m2.captured(1) + QLatin1Char('.') + m2.captured(2));
        } else if (const auto m3 = otro.match(s); m3.hasMatch()) {
            // The SQL keyword becomes the Spanish kind that the catalogue queries also produce.
            objetos << Nombre(kTipos.value(m3.captured(1)), m3.captured(2));
        }
    }
    objetos.sort();
    return objetos;
}

namespace {

// The catalogue's queries as one statement: on a server, one round trip for all. Empty where the
// shape is not compared (SQL Server).
QString Catalogo(const Dialecto& d)
{
    // Each engine's queries return two columns, kind and name, and are joined with UNION ALL; SQL
    // Server adds none, so the join is an empty string and callers skip the read.
    QStringList consultas;
    switch (d.motor()) {
        case Dialecto::Motor::SQLite:
            // ESCAPE '!' makes the underscore literal, so only the engine's own sqlite_ tables are
            // left out, not every name whose seventh letter is arbitrary.
            consultas << QStringLiteral(
                "SELECT CASE type WHEN 'table' THEN 'tabla' WHEN 'index' THEN 'indice' "
                "WHEN 'trigger' THEN 'disparador' WHEN 'view' THEN 'vista' ELSE type END, name "
                "FROM sqlite_master WHERE name NOT LIKE 'sqlite!_%' ESCAPE '!'")
                      << QStringLiteral(
                             "SELECT 'columna', m.name || '.' || p.name FROM sqlite_master m "
                             "JOIN pragma_table_info(m.name) p WHERE m.type = 'table' "
                             "AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!'");
            break;
        // Every query is limited to current_schema(); tgisinternal leaves out the triggers the
        // server creates for constraints, which no program statement names.
        case Dialecto::Motor::PostgreSQL:
            // Names as text, so that the catalogue's own types agree across the union.
            consultas << QStringLiteral(
                "SELECT CASE table_type WHEN 'VIEW' THEN 'vista' ELSE 'tabla' END, table_name::text "
                "FROM information_schema.tables WHERE table_schema = current_schema()")
                      << QStringLiteral(
                             "SELECT 'columna', table_name || '.' || column_name FROM "
                             "information_schema.columns WHERE table_schema = current_schema()")
                      // Indexes that back a primary key come with the table.
                      << QStringLiteral(
                             "SELECT 'indice', i.indexname::text FROM pg_indexes i WHERE i.schemaname = "
                             "current_schema() AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE "
                             "c.conname = i.indexname)")
                      << QStringLiteral(
                             "SELECT 'disparador', t.tgname::text FROM pg_trigger t JOIN pg_class c ON "
                             "c.oid = t.tgrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE NOT t.tgisinternal AND n.nspname = current_schema()")
                      << QStringLiteral(
                             "SELECT 'funcion', p.proname::text FROM pg_proc p JOIN pg_namespace n ON "
                             "n.oid = p.pronamespace WHERE n.nspname = current_schema()")
                      << QStringLiteral(
                             "SELECT 'regla', rulename::text FROM pg_rules WHERE schemaname = current_schema()");
            break;
        case Dialecto::Motor::SQLServer:
            break;
    }
    return consultas.join(QStringLiteral(" UNION ALL "));
}

// PostgreSQL: the version as esquema::LeerVersion reads it, as one more row of the catalogue's
// statement ("version", the number): the table is read only where it exists.
const char* const kVersionPostgres =
    "SELECT 'version', CASE WHEN to_regclass('versionesquema') IS NOT NULL THEN COALESCE((xpath("
    "'/table/row[1]/version/text()', query_to_xml('SELECT Version FROM VersionEsquema', false, false, '')))[1]::text, "
    "'1') WHEN to_regclass('boletos') IS NOT NULL THEN '1' ELSE '0' END";

// Objects read but not expected are listed first, in read order, then expected ones not read, in
// expected order; both inputs are sorted, so each group comes out alphabetical.
QStringList Diferencias(const Dialecto& d, int version, const QStringList& leida)
{
    const QStringList esperada = Esperada(d, version);
    const QSet<QString> e(esperada.begin(), esperada.end());
    const QSet<QString> l(leida.begin(), leida.end());
    QStringList dif;
    for (const QString& o : leida) {
        if (!e.contains(o))
            dif << Describir(QStringLiteral("sobra"), o);
    }
    for (const QString& o : esperada) {
        if (!l.contains(o))
            dif << Describir(QStringLiteral("falta"), o);
    }
    return dif;
}

}  // namespace

// Empty on SQL Server, since Catalogo gives no query there; sorted like Esperada.
QStringList Leida(const Sesion& s)
{
    QStringList objetos;
    const QString catalogo = Catalogo(s.dialecto());
    if (!catalogo.isEmpty())
        Leer(s, catalogo, objetos);
    objetos.sort();
    return objetos;
}

// SQL Server returns no differences, so its shape always counts as the program's.
QStringList Diferencias(const Sesion& s, int version)
{
    if (s.dialecto().motor() == Dialecto::Motor::SQLServer)
        return {};
    return Diferencias(s.dialecto(), version, Leida(s));
}

// The version is judged before the shape, so an older, newer or empty database gets the version's
// message rather than a list of differences.
esquema::Comprobacion ComprobarBase(const Sesion& s)
{
    esquema::Comprobacion c;
    QStringList diferencias;
    if (s.dialecto().motor() == Dialecto::Motor::PostgreSQL) {
        // The version and the shape in one round trip; the ledger's digest column read with them.
        QStringList objetos;
        int version = 0;
        // One statement brings the catalogue and the version row together, a single round trip to
        // the server.
        Consulta q(s, Catalogo(s.dialecto()) + QStringLiteral(" UNION ALL ") + QLatin1String(kVersionPostgres));
        while (q.Siguiente()) {
            // The version row is told apart by its kind "version"; every other row is an object.
            if (q.Valor(0).toString() == QLatin1String("version"))
                version = q.Valor(1).toInt();
            else
                objetos << Nombre(q.Valor(0).toString(), q.Valor(1).toString());
        }
        objetos.sort();
        c = esquema::ComprobarVersion(version);
        if (!c.usable())
            return c;
        // The session learns from the rows already read whether the ledger has its digest column,
        // without another query.
        s.RecordarHuellas(objetos.contains(QStringLiteral("columna movimientos.huella")));
        diferencias = Diferencias(s.dialecto(), c.version, objetos);
    } else {
        c = esquema::ComprobarVersion(s);
        if (!c.usable())
            return c;
        diferencias = Diferencias(s, c.version);
    }
    if (diferencias.isEmpty())
        return c;
    // Ajena keeps the version read, and the message joins every difference with "; ".
    return {esquema::EstadoVersion::Ajena, c.version,
            QStringLiteral("La base de datos no es la que crea este programa (%1). Restaure un respaldo verificado.")
                .arg(diferencias.join(QStringLiteral("; ")))};
}

// Multiline anchors the pattern on each line of the listing; only kinds that run code or rewrite
// statements match, so tables, indexes and data entries are never reported.
QStringList AjenosDelVolcado(const QByteArray& lista, const Dialecto& d, int version)
{
    // "ID; OID OID TYPE SCHEMA NAME OWNER"; a trigger's or rule's NAME is its table and its own name.
    static const QRegularExpression fila(
        QStringLiteral(
            R"(^\d+; \d+ \d+ (FUNCTION|PROCEDURE|AGGREGATE|TRIGGER|EVENT TRIGGER|RULE|VIEW|MATERIALIZED VIEW|POLICY) \S+ (.+) \S+$)"),
        QRegularExpression::MultilineOption);
    const QStringList esperada = Esperada(d, version);
    QStringList ajenos;
    for (auto it = fila.globalMatch(QString::fromUtf8(lista)); it.hasNext();) {
        const auto m = it.next();
        // The last word of NAME, without a function's argument list.
        const QString nombre = m.captured(2).section(QLatin1Char(' '), -1).section(QLatin1Char('('), 0, 0).toLower();
        // A line counts as the program's only when a trigger or a function of that name is
        // expected, so every matched view, rule, policy, aggregate or procedure line is reported.
        const bool nuestro = esperada.contains(Nombre(QStringLiteral("disparador"), nombre))
                             || esperada.contains(Nombre(QStringLiteral("funcion"), nombre));
        if (!nuestro)
            ajenos << m.captured(1).toLower() + QLatin1Char(' ') + m.captured(2);
    }
    return ajenos;
}

}  // namespace forma
