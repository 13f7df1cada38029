#pragma once

#include "records/Registros.h"

#include <QStringList>

#include <optional>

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

// Number of enabled sectors minus one (-1 when there is none).
qint32 ContarSectores(const Sesion& s);

// The k-th enabled sector (from 0), in the database's own order, which is the same for every
// call of one load of the main window; nullopt past the last one.
struct SectorBoton {
    qint16 PID = 0;
    QString CENTRO;
};
std::optional<SectorBoton> CargarBotonSector(const Sesion& s, qint16 k);

// The routes served in the sector, one "007- NAME" line each, ordered by route PID. The first
// three characters are the route PID.
QStringList CargarRutasSector(const Sesion& s, qint16 pid);

}  // namespace sectores
