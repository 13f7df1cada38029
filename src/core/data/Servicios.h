#pragma once

#include "records/Registros.h"

#include <QDate>
#include <QStringList>

#include <array>

class Sesion;

// The weekdays on which a service does not run, Monday (0) to Sunday (6): 1 = it does not run.
struct DiasServicio {
    std::array<qint16, 7> Dia{};
};

// Services: the scheduled trips of each route, the weekdays they skip and whether they are disabled.
namespace servicios {

// The weekday column of HabilitServ for a date ("lun" ... "dom"); empty for an invalid date.
QString ColumnaDia(const QDate& fecha);

// The enabled services of the route and sector still without a booklet on that date and running
// on its weekday, by number. A route none of whose services was ever assigned lists every enabled
// service of the route instead. Cantidad: index of the last element, -1 when none.
ListaServicios ListarServiciosDelDia(const Sesion& s, qint16 ruta, const QDate& fecha, qint16 sector);

// Every enabled service of the route, by number. Cantidad: index of the last element, -1 when none.
ListaServicios ListarServiciosRuta(const Sesion& s, qint16 ruta);

// Every service, disabled ones included, by number, with its sector. Cantidad: number of rows.
ListaServicios ListarServicios(const Sesion& s);

// A new service takes the next key, and that key as its number too: assignments point to a
// service by its number and the daily list reads them back by key. Returns the key.
qint16 AgregarServicio(Sesion& s, qint16 codigo, const QString& horario, const QString& origen, const QString& destino,
                       const QString& formula, qint16 ruta);

// Every route as "005- NORTE", by key.
QStringList ListarRutas(const Sesion& s);

// The key at the start of a route or sector line ("005- NORTE" gives 5, "1200 CENTRO" 1200);
// -1 when the line does not start with a key of at most 32767.
qint16 ClaveDeLinea(const QString& linea);

DiasServicio LeerDiasServicio(const Sesion& s, qint16 pid);
void BorrarDiasServicio(Sesion& s, qint16 pid);
void DeshabilitarServicio(Sesion& s, qint16 pid, qint16 valor);
// Marks one weekday (0..6) as not running, creating the service's row when it has none.
void MarcarDiaSinServicio(Sesion& s, qint16 pid, qint16 dia);

// Rebuilds the service's weekday row from sinServicio and writes its disabled flag, all or nothing.
void ModificarDiasServicio(Sesion& s, qint16 pid, const std::array<bool, 7>& sinServicio, bool deshabilitar);

}  // namespace servicios
