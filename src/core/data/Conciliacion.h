#pragma once

#include "TotalesVentas.h"

#include <QString>
#include <QVector>

#include <optional>

class Sesion;

// Where every ticket received has gone, per ticket form: the ledger says what came in and what was
// removed; the tables say what is free, in open booklets, sold and voided. Worked out on ranges,
// never ticket by ticket.
namespace conciliacion {

struct Tramo {
    qint32 desde = 0;
    qint32 hasta = 0;
    qint64 cantidad() const { return qint64(hasta) - desde + 1; }
    bool operator==(const Tramo&) const = default;
};

struct PorFormula {
    qint32 formula = 0;
    qint64 recibidos = 0;   // loaded, and found in stock or open booklets when the ledger began
    qint64 retirados = 0;   // free ranges deleted
    qint64 libres = 0;      // free stock now
    qint64 enLibrecos = 0;  // in open booklets, not yet settled
    qint64 vendidos = 0;    // settled "V" since the ledger began
    qint64 anulados = 0;    // settled "A" since the ledger began
    // Tickets in fewer places than the ledger received them: in none of the four.
    QVector<Tramo> faltantes;
    // Tickets in more places than received: in two of the four, or in one never received.
    QVector<Tramo> duplicados;

    qint64 esperados() const { return recibidos - retirados; }
    qint64 contados() const { return libres + enLibrecos + vendidos + anulados; }
    bool cuadra() const { return esperados() == contados() && faltantes.isEmpty() && duplicados.isEmpty(); }
};

struct Conciliacion {
    QString error;                 // why nothing was worked out (an unknown form); empty otherwise
    QVector<PorFormula> formulas;  // ascending by form
    // Kept daily sales totals that are not what their runs sum to; of the form asked for, or of all.
    QVector<totales::Diferencia> ventas;
    bool cuadra() const;
};

// Every form that has tickets in the ledger or the tables, or only `formula` (0 to 32767; a form
// neither catalogued nor holding tickets is unknown).
Conciliacion Conciliar(const Sesion& s, std::optional<qint32> formula = std::nullopt);

}  // namespace conciliacion
