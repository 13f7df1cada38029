#pragma once

#include "records/Registros.h"

#include <QVector>

#include <functional>

struct Contexto;
class Grilla;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;
class Sesion;

// The three booklet lists that the query screen and the booklet maintenance show in their grid:
// 0 free stock ranges, 1 booklets assigned and unused, 2 booklets with settled tickets.
namespace listas_librecos {

// Where the lists are shown. The maintenance screen numbers free ranges without leading zeros,
// gives "Cantidad" the grid's default width and changes no width after a query.
enum class Pantalla { Consultas, Mantenimiento };

// "Nro", "Desde (boleto)", "Hasta (boleto)": the grid before a list is chosen.
void DisenoApertura(Grilla& g);

// The header row of list opcion, without data rows. Call it before Llenar.
void Diseno(Grilla& g, int opcion, Pantalla p);

// Appends the rows of lista, read by the counting of the operation behind opcion: the free-range
// lists count their rows, the booklet lists hold the index of their last row. All rows go in at
// once: an assistive tool hears of one change to the grid, not of one per row.
void Llenar(Grilla& g, int opcion, const ListaLibrecos& lista, Pantalla p);

// The ticket-form filter of the free-stock list.

// The active ticket forms into formulas. With none there is nothing to filter by: the message is
// shown, tmrsalir starts (it closes the screen) and the answer is false. A database error is shown
// and leaves "Todos" alone to choose.
bool LeerFormulas(Contexto& ctx, QWidget* pantalla, QTimer& tmrsalir, ListaFormularios& formulas);

// Lays out marco: one option Seleccion(k) per form ("formulario - detalle"), then "Todos", chosen,
// in a list that scrolls, and consultar at the bottom. elegir(k) runs when Seleccion(k) becomes the
// chosen one.
QVector<QRadioButton*> ArmarFiltro(QGroupBox& marco, QPushButton& consultar, const ListaFormularios& formulas,
                                   const std::function<void(int)>& elegir);

// The free ranges the filter names, into the grid Diseno(g, 0, p) left, read as they are shown:
// seleccion k + 1 the form Reg(k), any other value every form. The first rows are in on return,
// the rest come from the event loop (the grid's model tells when all are in).
void ListarRangos(Grilla& g, const Sesion& s, const ListaFormularios& formulas, int seleccion, Pantalla p);

}  // namespace listas_librecos
