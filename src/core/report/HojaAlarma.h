#pragma once

#include "Hoja.h"
#include "records/Registros.h"

#include <QDate>

// The overdue booklets as the alarm exports them.
namespace hoja_alarma {

// A booklet still unsettled this many days after its travel date is overdue.
constexpr int kDiasDeGracia = 10;

// Landscape A4: the limit date on row 1, the titles "Nro", "Desde", "Hasta", "Fecha" in C3:F3 and
// one bold row per booklet from row 4 (key, first unsettled ticket, last ticket, travel date).
Hoja Armar(const ListaLibrecos& lista, const QDate& fechaLimite);

}  // namespace hoja_alarma
