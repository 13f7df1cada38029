#pragma once

#include <QString>
#include <QStringList>

// The one place that knows how the three engines differ. Every other statement is written once.
class Dialecto {
public:
    enum class Motor { SQLite, PostgreSQL, SQLServer };

    explicit Dialecto(Motor motor) : motor_(motor) {}
    Motor motor() const { return motor_; }
    QString nombre() const;

    // "SELECT ... ORDER BY ..." limited to its first row: "SELECT top 1 ..." or "... LIMIT 1".
    QString Primero(const QString& select) const;
    // The same limited to its first n rows.
    QString Primeros(const QString& select, int n) const;

    // A query whose only column is today's date on the server.
    QString FechaServidor() const;
    // The same as an expression, for a value in a statement: no round trip of its own.
    QString Hoy() const;

    // An expression for the server's local date and time to the second, for a value in a statement.
    QString MomentoServidor() const;
    // The same as text, "yyyy-MM-dd hh:mm:ss" on every engine.
    QString MomentoServidorTexto() const;

    // Statements that open a writing transaction holding the write lock, so that a highest-plus-one
    // key read inside it cannot be read by another office before this one commits. PostgreSQL's
    // open the transaction themselves and go to the server in one message.
    QStringList InicioEscritura() const;
    // True where the driver's own transaction call must open the transaction first.
    bool TransaccionDelDriver() const { return motor_ == Motor::SQLServer; }

    // A statement that adds a value to a column of the row that claves name, making the row when
    // there is none, in one round trip: the keys' values are bound first, in order, then the value.
    QString Acumular(const QString& tabla, const QStringList& claves, const QString& columna) const;

    // DDL: the schema is written with {ENTERO}, {CORTO}, {TEXTO}, {FECHA}, {MOMENTO} placeholders.
    QString Ddl(const QString& plantilla) const;

private:
    Motor motor_;
};
