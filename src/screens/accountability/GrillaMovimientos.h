#pragma once

#include "data/Libro.h"

class Grilla;
class Sesion;

// The grid of ledger rows that the ledger view and a ticket's history share.
namespace grilla_movimientos {

// Titles and widths, with no rows: how the grid opens.
void Disenar(Grilla& g);

// The rows in the order given (oldest first), replacing what the grid held.
void Llenar(Grilla& g, const QVector<libro::Movimiento>& movimientos);

// The rows the filter lets through, oldest first, read as they are shown (the grid as Disenar left
// it): the first ones at once, the rest while the window stays in use.
void Listar(Grilla& g, const Sesion& s, const libro::Filtro& f);

}  // namespace grilla_movimientos
