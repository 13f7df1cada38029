/*
 * Builds the monthly sales report of one service. Encabezado writes the title merged over B1:E1
 * and the hour, origin and destination under their titles on rows 2 and 3, bold at kTamano and
 * framed thin. Armar then writes each grid row from row 5 through Fila, the first one as the
 * header, and puts the merged total on the row after the last.
 */
#include "InformeMensual.h"

namespace informe_mensual {

namespace {

constexpr int kB = 1, kC = 2, kD = 3, kE = 4;
constexpr int kFilaGrilla = 4;  // row 5: the grid's header
constexpr double kTamano = 14;

// The title block and the grid's header are framed thin, the runs with a hairline.
constexpr Grosor kMarco = Grosor::Fino;
constexpr Grosor kPelo = Grosor::Pelo;

void Encabezado(Hoja& h, const QString& hora, const QString& origen, const QString& destino)
{
    h.escribir(0, kB, QStringLiteral("INFORME MENSUAL DE VENTAS"));
    h.combinar({0, kB, 0, kE});
    const QStringList titulos{QStringLiteral("Hora"), QStringLiteral("Origen"), QStringLiteral("Destino")};
    const QStringList servicio{hora, origen, destino};
    for (int i = 0; i < 3; ++i) {
        h.escribir(1, kB + i, titulos[i]);
        h.escribir(2, kB + i, servicio[i]);
    }
    // Rows 1 to 3 over B:D take the bold 14-point font; the merged title's cell is B1, so E needs
    // none.
    for (int f = 0; f <= 2; ++f) {
        for (int c = kB; c <= kD; ++c) {
            h.celda(f, c).negrita = true;
            h.celda(f, c).tamano = kTamano;
        }
    }
    h.bordear({0, kB, 2, kE}, Todos, kMarco);
}

// The date stays text, day first, as the grid shows it.
void Fila(Hoja& h, int fila, const QStringList& celdas, bool encabezado)
{
    h.escribir(fila, kB, celdas.value(0));
    // The header keeps its titles as text, while the runs go through NumeroOTexto so counts can be
    // stored as numbers.
    h.escribir(fila, kC, encabezado ? QVariant(celdas.value(1)) : NumeroOTexto(celdas.value(1)));
    h.escribir(fila, kD, encabezado ? QVariant(celdas.value(2)) : NumeroOTexto(celdas.value(2)));
    h.bordear({fila, kB, fila, kD}, Todos, encabezado ? kMarco : kPelo);
}

}  // namespace

Hoja Armar(const QString& hora, const QString& origen, const QString& destino, const QVector<QStringList>& filas,
           const QString& total)
{
    Hoja h;
    h.papel = Hoja::Papel::A4;
    Encabezado(h, hora, origen, destino);
    for (int i = 0; i < filas.size(); ++i)
        Fila(h, kFilaGrilla + i, filas[i], i == 0);
    // t is the row just below the grid; with no rows it is index 4, so the total takes the
    // header's place.
    const int t = kFilaGrilla + static_cast<int>(filas.size());
    h.escribir(t, kB, QStringLiteral("CANTIDAD TOTAL: ") + total, true, kTamano);
    h.combinar({t, kB, t, kD});
    return h;
}

}  // namespace informe_mensual
