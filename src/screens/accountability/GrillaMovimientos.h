#pragma once

#include "data/Libro.h"

class Grilla;

// The grid of ledger rows that the ledger view and a ticket's history share.
namespace grilla_movimientos {

// Titles and widths, with no rows: how the grid opens.
void Disenar(Grilla& g);

// The rows in the order given (oldest first), replacing what the grid held.
void Llenar(Grilla& g, const QVector<libro::Movimiento>& movimientos);

}  // namespace grilla_movimientos
