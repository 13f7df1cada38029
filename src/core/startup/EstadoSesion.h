#pragma once

#include "records/Registros.h"

// What the screens hand to one another for the whole process; logging out keeps it.
struct EstadoSesion {
    qint16 NivelUsuario = 0;  // 0 disabled, 1 user, 2 administrator, 3 system administrator
    QString UsuarioActual;    // log-in name of the user logged in, empty when nobody is
    QString SectorActual;     // name of the sector chosen last

    // Sector-button table of the main window: entry k holds a button index and its sector's PID.
    QVector<qint16> IndiceBoton;
    QVector<qint16> PidSector;
    qint16 CantBotones = 0;

    ListaServicios ServiciosDia;       // Cantidad: index of the last element
    ListaServicios ServiciosConsulta;  // Cantidad: number of elements
    ListaLibrecos RangosLibres;        // Cantidad: number of elements, -1 when empty
};
