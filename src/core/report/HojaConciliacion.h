#pragma once

#include "Hoja.h"
#include "data/Conciliacion.h"

#include <QDateTime>

// The reconciliation of tickets per form, as it is exported.
namespace hoja_conciliacion {

// Portrait A4: the title and the moment on rows 1 and 2; from row 4 the titles "Formulario",
// "Recibidos", "Retirados", "Libres", "En librecos", "Vendidos", "Anulados", "Diferencia" and one
// row per form; below, the ranges missing and the ranges doubled, each with its form, first and
// last ticket and count ("Ninguno" when there are none).
Hoja Armar(const conciliacion::Conciliacion& c, const QDateTime& momento);

}  // namespace hoja_conciliacion
