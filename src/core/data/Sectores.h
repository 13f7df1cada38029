#pragma once

#include "Registros.h"

class Sesion;

// Sectors are the ticket offices.
namespace sectores {

// Every sector by PID; Cantidad is the index of the last one.
ListaSectores ListarSectores(const Sesion& s);

// The sector's name, empty for an unknown PID.
QString NombreSector(const Sesion& s, qint16 pid);

// A new sector takes the next PID, and CODIGO equal to it so that both readings of a
// service's sector agree. Returns the new PID.
qint16 AgregarSector(Sesion& s, const QString& centro, qint16 habilitado, qint16 perDiaAnt);
void ModificarSector(Sesion& s, qint16 pid, const QString& centro, qint16 habilitado, qint16 perDiaAnt);

}  // namespace sectores
