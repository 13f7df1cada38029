#pragma once

#include "Dialecto.h"

#include <QSqlDatabase>
#include <QString>

// The open connection and its engine's dialect: all a statement or a transaction needs. The
// session builds on it.
class Conexion {
public:
    explicit Conexion(Dialecto::Motor motor) : dialecto_(motor) {}

    QSqlDatabase db() const { return QSqlDatabase::database(nombreConexion_, false); }
    bool conectada() const { return !nombreConexion_.isEmpty() && db().isOpen(); }
    const Dialecto& dialecto() const { return dialecto_; }

protected:
    ~Conexion() = default;
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    QString nombreConexion_;  // the Qt connection's name; empty before the first opening
    int profundidadTransaccion_ = 0;

private:
    friend class Transaccion;
    Dialecto dialecto_;
};
