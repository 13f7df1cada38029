#pragma once

#include "Registros.h"

class Sesion;

// The catalogue of ticket forms.
namespace formularios {

// filtro -1: every form; 0: active forms only. Ordered by formulario; Cantidad is the count.
ListaFormularios ListarFormularios(const Sesion& s, qint16 filtro);

}  // namespace formularios
