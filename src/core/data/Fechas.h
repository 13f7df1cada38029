#pragma once

#include <QDate>
#include <QString>

// The travel-date box of the offices: short forms typed without slashes, and the past-days limit.
namespace fechas {

// DDMM, DDMMYY and DDMMYYYY gain their slashes (DDMM takes anioActual, DDMMYY the 2000s);
// any other length is returned as typed.
QString ExpandirFecha(const QString& tecleado, int anioActual);

// dd/MM/yyyy, also d/M/yyyy; an invalid QDate for anything else.
QDate LeerFecha(const QString& texto);

// The earliest travel date a sector may still work on; a negative allowance counts as none.
QDate FechaMinima(const QDate& hoy, qint16 diasAnteriores);

}  // namespace fechas
