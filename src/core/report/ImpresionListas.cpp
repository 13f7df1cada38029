#include "ImpresionListas.h"

#include "data/Librecos.h"

#include <algorithm>
#include <iterator>

namespace impresion_listas {

namespace {

// Cells are named here as the spreadsheet shows them: a column letter and a row from 1.
int Col(char letra)
{
    return letra - 'A';
}

void Escribir(Hoja& h, int fila, char col, const QVariant& valor, bool negrita = false)
{
    h.escribir(fila - 1, Col(col), valor, negrita);
}

Rango Celdas(char col1, int fila1, char col2, int fila2)
{
    return {fila1 - 1, Col(col1), fila2 - 1, Col(col2)};
}

Hoja Apaisada()
{
    Hoja h;
    h.orientacion = Hoja::Orientacion::Horizontal;
    h.papel = Hoja::Papel::A4;
    return h;
}

// The booklet pages: 31 lines in a frame over B:L, two blank rows between frames. A group
// (travel date and time) opens with its date and time and the column titles; a page that breaks
// inside a group repeats both, and a group that would not fit its titles and one row moves on.
class PaginasLibrecos {
public:
    explicit PaginasLibrecos(Hoja& h) : h_(h) { Marco(0); }

    void Agregar(const QStringList& f)
    {
        if (!hayGrupo_ || f.value(1) != fecha_ || f.value(2) != hora_)
            AbrirGrupo(f.value(1), f.value(2));
        if (quedan_ < 0) {
            quedan_ = kLineasPorPagina - 1;
            fila_ += 3;
            Marco(fila_ - 2);
            Grupo();
            --quedan_;
            ++fila_;
            Titulos();
            --quedan_;
        }
        ++fila_;
        Datos(f);
        --quedan_;
    }

private:
    static constexpr int kLineasPorPagina = 31;

    void AbrirGrupo(const QString& fecha, const QString& hora)
    {
        hayGrupo_ = true;
        fecha_ = fecha;
        hora_ = hora;
        if (quedan_ < 3) {
            fila_ += 4 + quedan_;
            Marco(fila_ - 2);
            quedan_ = kLineasPorPagina - 2;
        } else {
            ++fila_;
            --quedan_;
        }
        Grupo();
        ++fila_;
        Titulos();
        --quedan_;
    }

    // The frame of the page whose first line is row r + 2, and the column widths it is drawn for.
    // The printed page starts on the blank row above the frame, as the first one does.
    void Marco(int r)
    {
        if (r > 0)
            h_.saltoDePagina(r);
        h_.bordear(Celdas('B', r + 2, 'L', r + 32), Contorno, Grosor::Pelo);
        const double anchos[] = {4, 10.71, 4.86, 8.71, 10.71, 8, 13, 13, 10, 14, 14, 4, 4};
        for (int c = 0; c < int(std::size(anchos)); ++c)
            h_.anchoColumna(c, anchos[c]);
    }

    // The date stays text so that it reads day first whatever the spreadsheet's regional settings.
    void Grupo()
    {
        Escribir(h_, fila_, 'B', fecha_, true);
        Escribir(h_, fila_, 'C', hora_, true);
    }

    void Titulos()
    {
        const char* titulos[] = {"Nro",   "Origen",  "Destino",   "Formula",    "Desde",
                                 "Hasta", "Interno", "Conductor", "Conductor 2"};
        for (int i = 0; i < int(std::size(titulos)); ++i)
            Escribir(h_, fila_, char('C' + i), QString::fromLatin1(titulos[i]));
        h_.bordear(Celdas('C', fila_, 'K', fila_), Todos, Grosor::Pelo);
    }

    // Nro, then Origen to Conductor 2: date and time are in the group's header, the serial is left out.
    void Datos(const QStringList& f)
    {
        const int columnas[] = {0, 3, 4, 5, 6, 7, 8, 9, 10};
        for (int i = 0; i < int(std::size(columnas)); ++i)
            Escribir(h_, fila_, char('C' + i), NumeroOTexto(f.value(columnas[i])));
        h_.bordear(Celdas('C', fila_, 'K', fila_), Todos, Grosor::Pelo);
    }

    Hoja& h_;
    int fila_ = 1;
    int quedan_ = kLineasPorPagina - 1;  // lines left on the page; the page is full below 0
    bool hayGrupo_ = false;
    QString fecha_;
    QString hora_;
};

}  // namespace

QVector<QStringList> FilasDeRangos(const ListaLibrecos& lista, bool seisCifras)
{
    QVector<QStringList> filas;
    filas.reserve(std::max(lista.Cantidad, 0));
    for (int n = 0; n < lista.Cantidad; ++n) {
        const LibrecoReg& r = lista.Reg[n];
        filas.append(librecos::CeldasDeRango(r.PID, r.Desde, r.Hasta, r.FechaAux, seisCifras));
    }
    return filas;
}

Hoja RangosLibres(const QVector<QStringList>& filas, const QString& formula, const Avance& avance)
{
    Hoja h = Apaisada();
    Escribir(h, 2, 'C', QStringLiteral("Formula: ") + formula, true);
    h.anchoColumna(Col('C'), 5);
    h.anchoColumna(Col('D'), 11);
    h.anchoColumna(Col('E'), 11);
    h.anchoColumna(Col('F'), 12);
    Escribir(h, 3, 'C', QStringLiteral("Nro"));
    Escribir(h, 3, 'D', QStringLiteral("Desde"));
    Escribir(h, 3, 'E', QStringLiteral("Hasta"));
    Escribir(h, 3, 'F', QStringLiteral("Cantidad"));
    const int n = int(filas.size());
    for (int i = 0; i < n; ++i) {
        const QStringList& f = filas[i];
        const int fila = 4 + i;
        Escribir(h, fila, 'C', NumeroOTexto(f.value(0)), true);
        Escribir(h, fila, 'D', NumeroOTexto(f.value(1)), true);
        Escribir(h, fila, 'E', NumeroOTexto(f.value(2)), true);
        Escribir(h, fila, 'F', NumeroOTexto(f.value(4)), true);
        if (avance)
            avance(i + 1, n);
    }
    return h;
}

Hoja Librecos(const QVector<QStringList>& filas, const Avance& avance)
{
    Hoja h = Apaisada();
    PaginasLibrecos paginas(h);
    const int n = int(filas.size());
    for (int i = 0; i < n; ++i) {
        paginas.Agregar(filas[i]);
        if (avance)
            avance(i + 1, n);
    }
    return h;
}

}  // namespace impresion_listas
