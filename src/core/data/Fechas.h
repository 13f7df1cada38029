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

// Local times are worked out by the C library, which with TZ unset looks at /etc/localtime again
// (a system call) for each one: over the ledger's millions of moments that was a third of reading a
// row. Called first thing in main, it sets TZ to ":/etc/localtime", the same zone read once; a TZ
// already set is kept. A zone changed while the program runs is seen at its next start.
void ZonaLeidaUnaVez();

}  // namespace fechas
