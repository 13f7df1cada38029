#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Sesion;

// The reports of the screens, written from the command line for offices that send them by a
// scheduled job: the same layouts, read through the same operations.
namespace informes {

// Exit statuses: written; bad input (an order, month or form that does not parse or exist, a file
// that exists or cannot be written); the database could not be read.
enum Estado { kEscrito = 0, kEntradaMala = 1, kBaseIlegible = 2 };

struct Pedido {
    QString informe;  // ventas, alarma, conciliacion, stock
    QString mes;      // AAAA-MM, for ventas
    QString formula;  // as typed; empty for every form
    QString pdf;      // the file to write, one of the two
    QString xlsx;
    bool reemplazar = false;  // an existing file may be replaced
};

struct Resultado {
    Estado estado = kEscrito;
    QString mensaje;  // what was written, or why not
};

// Checks the order, reads, lays out and writes. A database error reaches the caller as ErrorBD.
Resultado Escribir(Sesion& s, const Pedido& p);

// The month of "AAAA-MM", its first day; nullopt when it does not parse.
std::optional<QDate> LeerMes(const QString& texto);

}  // namespace informes
