/*
 * Turns each task into the SQL text that SQLite, PostgreSQL or SQL Server needs for it: row
 * limits, the server's date and time, opening a writing transaction, an upsert that adds to a
 * column, and type placeholders in DDL. Every method switches on the engine fixed at construction.
 * None of them touches a database; they only return text for callers to run.
 */
#include "Dialecto.h"

#include <QRegularExpression>

QString Dialecto::nombre() const
{
    switch (motor_) {
        case Motor::SQLite:
            return QStringLiteral("SQLite");
        case Motor::PostgreSQL:
            return QStringLiteral("PostgreSQL");
        case Motor::SQLServer:
            return QStringLiteral("SQL Server");
    }
    // Reached only if motor_ holds a value not named in the switch; the caller then gets empty
    // text.
    return {};
}

QString Dialecto::Primero(const QString& select) const
{
    return Primeros(select, 1);
}

QString Dialecto::Primeros(const QString& select, int n) const
{
    if (motor_ == Motor::SQLServer) {
        // Anchored and case-insensitive, so only a leading SELECT is rewritten: "select a from t"
        // with n = 3 becomes "SELECT top 3 a from t". Text not starting with select comes back
        // unchanged.
        static const QRegularExpression inicio(QStringLiteral("^\\s*select\\s+"),
                                               QRegularExpression::CaseInsensitiveOption);
        QString s = select;
        return s.replace(inicio, QStringLiteral("SELECT top %1 ").arg(n));
    }
    // Appended after everything, ORDER BY included, so the select must not end in a semicolon:
    // "SELECT a FROM t ORDER BY a" becomes "... ORDER BY a LIMIT 1".
    return select + QStringLiteral(" LIMIT %1").arg(n);
}

QString Dialecto::FechaServidor() const
{
    switch (motor_) {
        case Motor::SQLite:
            return QStringLiteral("SELECT date('now', 'localtime')");
        case Motor::PostgreSQL:
            return QStringLiteral("SELECT CURRENT_DATE");
        case Motor::SQLServer:
            return QStringLiteral("SELECT getdate()");
    }
    return {};
}

QString Dialecto::Hoy() const
{
    switch (motor_) {
        case Motor::SQLite:
            return QStringLiteral("date('now', 'localtime')");
        case Motor::PostgreSQL:
            return QStringLiteral("CURRENT_DATE");
        case Motor::SQLServer:
            return QStringLiteral("CAST(getdate() AS DATE)");
    }
    return {};
}

QString Dialecto::MomentoServidor() const
{
    // SQLite's CURRENT_TIMESTAMP is UTC, unlike its date('now', 'localtime') the offices see.
    switch (motor_) {
        case Motor::SQLite:
            return QStringLiteral("datetime('now', 'localtime')");
        case Motor::PostgreSQL:
            return QStringLiteral("LOCALTIMESTAMP(0)");
        case Motor::SQLServer:
            return QStringLiteral("CURRENT_TIMESTAMP");
    }
    return {};
}

QString Dialecto::MomentoServidorTexto() const
{
    switch (motor_) {
        case Motor::SQLite:
            // SQLite's datetime() already gives text as yyyy-MM-dd hh:mm:ss.
            return MomentoServidor();
        case Motor::PostgreSQL:
            return QStringLiteral("to_char(LOCALTIMESTAMP(0), 'YYYY-MM-DD HH24:MI:SS')");
        case Motor::SQLServer:
            // Style 120 gives yyyy-mm-dd hh:mi:ss, and VARCHAR(19) keeps exactly those 19
            // characters.
            return QStringLiteral("CONVERT(VARCHAR(19), CURRENT_TIMESTAMP, 120)");
    }
    return {};
}

QStringList Dialecto::InicioEscritura() const
{
    switch (motor_) {
        case Motor::SQLite:
            return {QStringLiteral("BEGIN IMMEDIATE")};
        case Motor::PostgreSQL:
            // The advisory lock is scoped to the transaction, so commit or rollback releases it.
            // Sessions queue on it only because every one asks for the same key.
            return {QStringLiteral("BEGIN"), QStringLiteral("SELECT pg_advisory_xact_lock(7305)")};
        case Motor::SQLServer:
            // sp_getapplock opens no transaction of its own, which is why SQL Server's driver call
            // must open it first. With @LockOwner = 'Transaction', the lock ends with that
            // transaction.
            return {
                QStringLiteral("EXEC sp_getapplock @Resource = 'librecos', @LockMode = 'Exclusive', "
                               "@LockOwner = 'Transaction'")};
    }
    return {};
}

QString Dialecto::Acumular(const QString& tabla, const QStringList& claves, const QString& columna) const
{
    // The keys come first and the added column last; this is the order in which callers bind their
    // values.
    const QStringList columnas = claves + QStringList{columna};
    if (motor_ == Motor::SQLServer) {
        // HOLDLOCK: without it two sessions may both find no row and both insert one.
        QStringList fuente, iguales, nuevas;
        // With claves {a, b} and columna c this builds USING (SELECT ? AS a, ? AS b, ? AS c) AS n
        // ON t.a = n.a AND t.b = n.b, an update of c = t.c + n.c, and an insert of (a, b, c)
        // VALUES (n.a, n.b, n.c).
        for (const QString& c : columnas) {
            fuente << QStringLiteral("? AS ") + c;
            nuevas << QStringLiteral("n.") + c;
        }
        for (const QString& c : claves)
            iguales << QStringLiteral("t.%1 = n.%1").arg(c);
        return QStringLiteral(
                   "MERGE %1 WITH (HOLDLOCK) AS t USING (SELECT %2) AS n ON %3 "
                   "WHEN MATCHED THEN UPDATE SET %4 = t.%4 + n.%4 "
                   "WHEN NOT MATCHED THEN INSERT (%5) VALUES (%6);")
            .arg(tabla, fuente.join(QStringLiteral(", ")), iguales.join(QStringLiteral(" AND ")), columna,
                 columnas.join(QStringLiteral(", ")), nuevas.join(QStringLiteral(", ")));
    }
    QStringList marcas;
    for (qsizetype i = 0; i < columnas.size(); ++i)
        marcas << QStringLiteral("?");
    // SQLite and PostgreSQL both take this form. With T, {a, b} and c: INSERT INTO T (a, b, c)
    // VALUES (?, ?, ?) ON CONFLICT (a, b) DO UPDATE SET c = T.c + excluded.c. ON CONFLICT needs a
    // unique constraint on exactly the key columns.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5 = %1.%5 + excluded.%5")
        .arg(tabla, columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")),
             claves.join(QStringLiteral(", ")), columna);
}

QString Dialecto::Ddl(const QString& plantilla) const
{
    QString s = plantilla;
    const bool mssql = motor_ == Motor::SQLServer;
    // Each replace changes every occurrence. {CORTO} and {FECHA} map to the same type on all
    // engines.
    s.replace(QStringLiteral("{ENTERO}"), mssql ? QStringLiteral("INT") : QStringLiteral("INTEGER"));
    s.replace(QStringLiteral("{CORTO}"), QStringLiteral("SMALLINT"));
    s.replace(QStringLiteral("{TEXTO}"), mssql ? QStringLiteral("NVARCHAR(255)") : QStringLiteral("VARCHAR(255)"));
    s.replace(QStringLiteral("{FECHA}"), QStringLiteral("DATE"));
    // DATETIME2(0) and TIMESTAMP(0) keep whole seconds only.
    s.replace(QStringLiteral("{MOMENTO}"), mssql                         ? QStringLiteral("DATETIME2(0)")
                                           : motor_ == Motor::PostgreSQL ? QStringLiteral("TIMESTAMP(0)")
                                                                         : QStringLiteral("DATETIME"));
    return s;
}
