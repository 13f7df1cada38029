#pragma once

#include "Hoja.h"
#include "records/Registros.h"

#include <QStringList>
#include <QVector>

#include <functional>

// The printable free-stock and booklet lists of the query screen, laid out from the rows its grid
// shows (header row left out, cells in the grid's column order). Landscape A4.
namespace impresion_listas {

// Called once per grid row laid out: rows done so far (1 to total) and the total.
using Avance = std::function<void(int hechas, int total)>;

// The rows of a free-stock list as the grids show them: Nro (six digits when seisCifras),
// Desde, Hasta, Fecha (carga) and Cantidad.
QVector<QStringList> FilasDeRangos(const ListaLibrecos& lista, bool seisCifras);

// Free stock: C2 "Formula: " and the chosen filter in bold, the titles on row 3 and one bold row
// per range from row 4 (Nro, Desde, Hasta, Cantidad). Rows hold Nro, Desde (boleto),
// Hasta (boleto), Fecha (carga), Cantidad; the loading date is not printed.
Hoja RangosLibres(const QVector<QStringList>& filas, const QString& formula, const Avance& avance = {});

// Booklets, in framed pages of 31 lines (B:L), grouped by travel date and time: each group opens
// with its date and time and the column titles, both repeated when a page breaks inside the group.
// Rows hold Nro, Fecha, Hora, Origen, Destino, Formula, Desde, Hasta, Interno, Conductor,
// Conductor 2 and the serial, which is not printed.
Hoja Librecos(const QVector<QStringList>& filas, const Avance& avance = {});

}  // namespace impresion_listas
