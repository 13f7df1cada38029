#pragma once

#include "records/Registros.h"

#include <QDate>
#include <QVector>

class Sesion;

// Sales: the tickets sold on a date and during its month, over all ticket forms, for one form or
// for one service. Over all forms or one form they come from the kept daily totals; for one
// service, from the settled runs (BoletosUtilizados) of the settlements of those dates
// (DatosLibrecos). Figures are 64-bit: a busy month passes 32767 tickets.
namespace ventas {

// The code of the runs sold: only these are counted as sales.
inline const QString kVendido = QStringLiteral("V");

// The days of the month that holds fecha (28 to 31); 0 for an invalid date.
qint16 DiasDelMes(const QDate& fecha);

// What a count filters on; each mode reads only its own fields: formula in modes 3 and 4,
// hora, origen and destino in modes 5 and 6. Empty texts match settlements stored empty.
struct Filtro {
    QString formula;
    QString hora;
    QString origen;
    QString destino;
};

// The tickets of each day of one month.
struct VentasMes {
    QDate Primero;           // the first day of the month
    QVector<qint64> PorDia;  // PorDia[d - 1]: day d; DiasDelMes entries
    qint64 Total() const;
};

// The tickets of the runs with code codigo settled for fecha: modo 1 over all forms, 3 for
// filtro.formula, 5 for the service of filtro. Modes 2, 4 and 6 count the same over fecha's
// month (VentasDelMes(...).Total()). Any other modo: 0, nothing sent.
qint64 CantidadBoletos(const Sesion& s, const QDate& fecha, qint16 modo, const QString& codigo, const Filtro& filtro,
                       ListaLibrecos& lista);

// A month mode (2, 4, 6) day by day, in one statement. Mode 6 also appends every run of the month
// to lista, by day and within a day as recorded: Fecha (dd/MM/yyyy), Formula and CantBoletos;
// lista.Cantidad becomes the number of elements. Any other modo or an invalid date: no days.
VentasMes VentasDelMes(const Sesion& s, const QDate& fecha, qint16 modo, const QString& codigo, const Filtro& filtro,
                       ListaLibrecos& lista);

}  // namespace ventas
