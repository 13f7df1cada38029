#pragma once

#include "Hoja.h"
#include "data/Libro.h"

#include <QStringList>

#include <functional>

// Ledger rows as the screens list them and as they are exported: the ledger view and the
// history of one ticket share the columns, so what is read on screen is what the sheet holds.
namespace hoja_movimientos {

// "Fecha y hora", "Usuario", "Sector", "Operación", "Formulario", "Desde", "Hasta", "Libreco",
// "Servicio", "Viaje", "Detalle".
QStringList Titulos();

// The operation as people read it; a code this program does not know is shown as stored.
QString Operacion(const libro::Movimiento& m);

// The cells of one row, in the order of Titulos(); what is missing stays empty.
QStringList Celdas(const libro::Movimiento& m);

// Landscape A4: the title on row 1 and what was asked for on row 2; from row 4 the titles and one
// row per movement, oldest first, numbers kept as numbers and the moment as a date and time.
Hoja Armar(const QString& titulo, const QString& pedido, const QVector<libro::Movimiento>& movimientos);

// The same for a list of any length: leer(despues, cuantas) gives up to cuantas rows after the key
// despues (0 for the first), fewer at the end. The sheet holds no row: the workbook and the printed
// pages read them a page at a time as they are made.
Hoja Armar(const QString& titulo, const QString& pedido,
           const std::function<QVector<libro::Movimiento>(qint64 despues, int cuantas)>& leer);

}  // namespace hoja_movimientos
