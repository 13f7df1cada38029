#pragma once

#include "ErrorBD.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

class Conexion;

// One statement with its values bound as "?" parameters, run once on construction.
// Rows are walked with Siguiente() and read by column position.
class Consulta {
public:
    Consulta(const Conexion& sesion, const QString& sql, const QVariantList& valores = {});
    bool Siguiente() { return q_.next(); }
    QVariant Valor(int columna) const { return q_.value(columna); }
    int Columnas() const { return q_.record().count(); }
    int FilasAfectadas() const { return q_.numRowsAffected(); }
    void Cerrar() { q_.finish(); }

private:
    QSqlQuery q_;
};

// Runs a writing statement; returns the number of rows it changed.
int Ejecutar(const Conexion& sesion, const QString& sql, const QVariantList& valores = {});

// Column 0 of the first row, or nullopt when no row comes back.
std::optional<QVariant> Escalar(const Conexion& sesion, const QString& sql, const QVariantList& valores = {});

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
