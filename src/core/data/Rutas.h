#pragma once

#include <QString>
#include <QVector>

class Sesion;

// The routes the services run on.
namespace rutas {

struct Ruta {
    qint16 PID = 0;
    QString Nombre;
    bool operator==(const Ruta&) const = default;
};

// Every route, by key.
QVector<Ruta> ListarRutas(const Sesion& s);

// How many services run on the route.
qint64 ServiciosDeRuta(const Sesion& s, qint16 pid);

// A new route takes the next key (the highest plus one, read under the write lock); returns it.
// A blank name, or one that no text column can hold, is refused with ErrorBD.
qint16 AgregarRuta(Sesion& s, const QString& nombre);

enum class Estado {
    Hecho,
    NoEncontrada,  // no route has the key and name seen any more: renamed or deleted meanwhile
    EnUso,         // services run on it: not deleted
};

struct Resultado {
    Estado estado = Estado::Hecho;
    qint64 servicios = 0;  // with EnUso, how many services use the route
};

// Renames the route seen, only while it still has the name it was seen with.
Resultado ModificarRuta(Sesion& s, const Ruta& vista, const QString& nombre);

// Deletes the route seen, only while no service runs on it and it still has that name.
Resultado BorrarRuta(Sesion& s, const Ruta& vista);

}  // namespace rutas
