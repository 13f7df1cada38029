#pragma once

#include "records/Registros.h"

class Sesion;

// The catalogue of ticket forms.
namespace formularios {

// filtro -1: every form; 0: active forms only. Ordered by formulario; Cantidad is the count.
ListaFormularios ListarFormularios(const Sesion& s, qint16 filtro);

void ModificarFormulario(Sesion& s, qint16 pid, const QString& formulario, const QString& detalle, qint16 activado);

// The new form takes the highest pid plus one, whatever key the screen shows; returns it.
// Keys are 16-bit: past 32767 nothing is stored and ErrorBD says why.
qint16 AgregarFormulario(Sesion& s, const QString& formulario, const QString& detalle, qint16 activado);

}  // namespace formularios
