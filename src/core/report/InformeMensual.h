#pragma once

#include "Hoja.h"

#include <QStringList>
#include <QVector>

// The monthly sales report of one service, from what the sales query shows.
namespace informe_mensual {

// A4 portrait. The title "INFORME MENSUAL DE VENTAS" merged over B1:E1, the service (hora,
// origen, destino) under "Hora", "Origen", "Destino" in B2:D3, all bold at 14 points and framed
// thin; from row 5 the rows of the grid, its header first (Fecha, Formula, Cantidad), the header
// framed thin and the runs hairline; then "CANTIDAD TOTAL: " and total merged over B:D.
Hoja Armar(const QString& hora, const QString& origen, const QString& destino, const QVector<QStringList>& filas,
           const QString& total);

}  // namespace informe_mensual
