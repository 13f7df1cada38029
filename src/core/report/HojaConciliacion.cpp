/*
 * Lays out the reconciliation sheet. Armar writes the title and the moment, widens all eight
 * columns, then calls Totales, then Tramos once for missing ranges and once for doubled ranges,
 * then lists the sales differences. Each helper takes the next free row and returns the row after
 * what it wrote, so the sections stack downward. Tramos reads either list through a pointer to
 * member, so both lists share one layout.
 */
#include "HojaConciliacion.h"

namespace hoja_conciliacion {

namespace {

constexpr int kFilaTitulosConciliacion = 3;  // row 4
constexpr int kColumnas = 8;

void Titulos(Hoja& h, int fila, const QStringList& titulos)
{
    for (int i = 0; i < titulos.size(); ++i)
        h.escribir(fila, i, titulos[i], true);
}

// The totals of every form, framed; returns the first row after them.
int Totales(Hoja& h, const conciliacion::Conciliacion& c)
{
    Titulos(h, kFilaTitulosConciliacion,
            {QStringLiteral("Formulario"), QStringLiteral("Recibidos"), QStringLiteral("Retirados"),
             QStringLiteral("Libres"), QStringLiteral("En librecos"), QStringLiteral("Vendidos"),
             QStringLiteral("Anulados"), QStringLiteral("Diferencia")});
    int fila = kFilaTitulosConciliacion + 1;
    for (const conciliacion::PorFormula& p : c.formulas) {
        // The values follow the order of the titles, and kColumnas must equal the array's eight
        // entries. Diferencia is esperados() minus contados(), so 0 means every ticket is
        // accounted for.
        const qint64 valores[] = {p.formula,    p.recibidos, p.retirados, p.libres,
                                  p.enLibrecos, p.vendidos,  p.anulados,  p.esperados() - p.contados()};
        for (int i = 0; i < kColumnas; ++i)
            h.escribir(fila, i, valores[i]);
        ++fila;
    }
    // The frame runs from the titles row to the last form row. With no forms, fila - 1 is the
    // titles row, so only the titles are framed.
    h.bordear({kFilaTitulosConciliacion, 0, fila - 1, kColumnas - 1}, Todos, Grosor::Fino);
    return fila;
}

// One list of ranges under its heading; returns the first row after it.
int Tramos(Hoja& h, int fila, const QString& titulo, const conciliacion::Conciliacion& c,
           QVector<conciliacion::Tramo> conciliacion::PorFormula::*lista)
{
    h.escribir(fila++, 0, titulo, true);
    Titulos(
        h, fila++,
        {QStringLiteral("Formulario"), QStringLiteral("Desde"), QStringLiteral("Hasta"), QStringLiteral("Cantidad")});
    // Remembers where the ranges start, so an empty list can be detected once every form has been
    // read.
    const int primera = fila;
    for (const conciliacion::PorFormula& p : c.formulas) {
        for (const conciliacion::Tramo& t : p.*lista) {
            h.escribir(fila, 0, p.formula);
            h.escribir(fila, 1, t.desde);
            h.escribir(fila, 2, t.hasta);
            h.escribir(fila, 3, t.cantidad());
            ++fila;
        }
    }
    if (fila == primera)
        h.escribir(fila++, 0, QStringLiteral("Ninguno"));
    // The extra row leaves one blank line before the next section. With no ranges, a heading
    // written at row r yields titles at r+1, "Ninguno" at r+2, and a return of r+4.
    return fila + 1;
}

}  // namespace

Hoja Armar(const conciliacion::Conciliacion& c, const QDateTime& momento)
{
    Hoja h;
    h.nombre = QStringLiteral("Conciliacion");
    h.escribir(0, 0, QStringLiteral("CONCILIACIÓN DE BOLETOS"), true, 14);
    h.escribir(1, 0, momento.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    for (int i = 0; i < kColumnas; ++i)
        h.anchoColumna(i, 12);
    // The + 1 leaves a blank row between the totals frame and the missing-ranges heading.
    int fila = Totales(h, c) + 1;
    fila = Tramos(h, fila, QStringLiteral("FALTANTES"), c, &conciliacion::PorFormula::faltantes);
    fila = Tramos(h, fila, QStringLiteral("DUPLICADOS"), c, &conciliacion::PorFormula::duplicados);
    // The sales heading is written only when there are differences, so a sheet with none ends
    // after the doubled ranges.
    if (!c.ventas.isEmpty()) {
        h.escribir(fila++, 0, QStringLiteral("TOTALES DE VENTAS QUE NO SON LO RENDIDO"), true);
        for (const totales::Diferencia& d : c.ventas)
            h.escribir(fila++, 0, totales::Texto(d));
    }
    return h;
}

}  // namespace hoja_conciliacion
