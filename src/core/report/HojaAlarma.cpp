/*
 * Builds the overdue-booklet sheet. Armar sets landscape A4 and the widths of C:E, writes the
 * limit date on row 1 and the titles on row 3, then passes each record to EscribirLibreco, which
 * fills one bold row starting at column C. Dates go through EscribirFecha as spreadsheet day
 * numbers with a day-first format.
 */
#include "HojaAlarma.h"

#include "data/Fechas.h"

namespace hoja_alarma {

namespace {

constexpr int kColumnaC = 2;
constexpr int kFilaTitulosAlarma = 2;  // row 3

// A spreadsheet keeps a date as the days since 30/12/1899; the format shows it day first.
void EscribirFecha(Hoja& h, int fila, int col, const QDate& fecha, bool negrita)
{
    // The cell holds the day count as a number, so 1/1/1900 is stored as 2.0.
    h.escribir(fila, col, double(QDate(1899, 12, 30).daysTo(fecha)), negrita);
    h.celda(fila, col).formatoNumero = QStringLiteral("dd/mm/yyyy");
}

void EscribirLibreco(Hoja& h, int fila, const LibrecoReg& r)
{
    h.escribir(fila, kColumnaC, r.PID, true);
    h.escribir(fila, kColumnaC + 1, NumeroOTexto(r.Desde), true);
    h.escribir(fila, kColumnaC + 2, NumeroOTexto(r.Hasta), true);
    // A travel date that fechas::LeerFecha cannot read as a valid date is written as its stored
    // text, so the row still shows what was recorded.
    const QDate viaje = fechas::LeerFecha(r.FechaAux);
    if (viaje.isValid())
        EscribirFecha(h, fila, kColumnaC + 3, viaje, true);
    else
        h.escribir(fila, kColumnaC + 3, r.FechaAux, true);
}

}  // namespace

Hoja Armar(const ListaLibrecos& lista, const QDate& fechaLimite)
{
    Hoja h;
    h.orientacion = Hoja::Orientacion::Horizontal;
    h.papel = Hoja::Papel::A4;
    // Only C:E get a width; column F, which holds the travel date, keeps the default.
    h.anchoColumna(kColumnaC, 5);
    h.anchoColumna(kColumnaC + 1, 11);
    h.anchoColumna(kColumnaC + 2, 11);

    // The label runs on over the empty D1; the date sits in E1.
    h.escribir(0, kColumnaC, QStringLiteral("FECHA FINAL:"));
    EscribirFecha(h, 0, kColumnaC + 2, fechaLimite, false);

    const QStringList titulos{QStringLiteral("Nro"), QStringLiteral("Desde"), QStringLiteral("Hasta"),
                              QStringLiteral("Fecha")};
    for (int i = 0; i < titulos.size(); ++i)
        h.escribir(kFilaTitulosAlarma, kColumnaC + i, titulos[i]);
    // Rows follow the list's order from index 3 (row 4), one per entry of lista.Reg. An empty list
    // leaves only the limit date and the titles.
    for (int i = 0; i < lista.Reg.size(); ++i)
        EscribirLibreco(h, kFilaTitulosAlarma + 1 + i, lista.Reg[i]);
    return h;
}

}  // namespace hoja_alarma
