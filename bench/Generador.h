#pragma once

#include <QDate>
#include <QString>

class Sesion;

// A company's years of work written straight into the tables of a database just created: every
// stock delivery, assignment and settled run with the ledger rows the data operations would have
// written, in the order they would have happened, many rows to a statement and many statements to
// a transaction. The same seed and size give the same rows.
namespace generador {

struct Tamano {
    int dias = 3650;      // days of history, ending on the day before `hoy`
    int servicios = 300;  // daily services, each with one booklet a day
    quint32 semilla = 1;
    QDate hoy = QDate::currentDate();
};

// What was written, for the report and for the benchmark to pick its samples.
struct Resumen {
    qint64 librecos = 0;  // booklets settled
    qint64 runs = 0;      // settled runs
    qint64 movimientos = 0;
    qint64 rangosLibres = 0;
    qint64 abiertos = 0;  // booklets still assigned
    qint64 milisegundos = 0;
};

// The log-in the generated database accepts.
inline constexpr auto Usuario = "banco";
inline constexpr auto Clave = "banco-2026";

// Creates the current schema (PostgreSQL: dropping the tables first) and fills it.
Resumen Generar(Sesion& s, const Tamano& t);

}  // namespace generador
