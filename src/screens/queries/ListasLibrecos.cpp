#include "ListasLibrecos.h"

#include "Contexto.h"
#include "controls/Grilla.h"
#include "controls/Opcion.h"
#include "data/Columnas.h"
#include "data/Formularios.h"
#include "data/Librecos.h"
#include "report/ImpresionListas.h"
#include "startup/Sesion.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace listas_librecos {

namespace {

// The filter's options at most: with their frame they keep to the 3840 twips left of the grid.
constexpr int kAnchoFiltroTwips = 3200;

struct Columna {
    const char* titulo;
    int ancho;  // twips; 0 is the grid's default width
};

// setRows(1) drops every data row, leaving only the header row; the column count follows the list
// given.
void Columnas(Grilla& g, const QVector<Columna>& columnas)
{
    g.setRows(1);
    g.setCols(static_cast<int>(columnas.size()));
    for (int c = 0; c < columnas.size(); ++c) {
        g.setTextMatrix(0, c, QString::fromUtf8(columnas[c].titulo));
        // A positive width goes through setColWidth in twips; a zero one sets the column to the
        // header's default section size.
        if (columnas[c].ancho > 0)
            g.setColWidth(c, columnas[c].ancho);
        else
            g.setColumnWidth(c, g.horizontalHeader()->defaultSectionSize());
    }
}

// Gives all five free-range columns the same alignment code; only the query screen then widens
// columns 3 and 4 to 2000 and 1800 twips.
void AlinearRangos(Grilla& g, Pantalla p)
{
    for (int c = 0; c < 5; ++c)
        g.setColAlignment(c, 1);
    if (p == Pantalla::Consultas) {
        g.setColWidth(3, 2000);
        g.setColWidth(4, 1800);
    }
}

// The free ranges of one form, or of every form (empty), read as they are shown.
class FuenteRangos : public FuenteGrilla {
public:
    FuenteRangos(const Sesion& s, const QString& formula, Pantalla p) : s_(s), formula_(formula), p_(p) {}

    // The grid asks for n keys after the last one it holds; with none held, the reading starts
    // after key 0.
    QVector<qint64> Claves(std::optional<qint64> despues, int n) override
    {
        return librecos::ClavesRangosLibres(s_, formula_, despues.value_or(0), n);
    }

    QVector<Fila> Filas(qint64 primera, qint64 ultima) override
    {
        QVector<Fila> filas;
        // Each row is keyed by its desde value; the flag is true only on the query screen.
        librecos::LeerRangosLibres(
            s_, formula_, p_ == Pantalla::Consultas,
            [&](qint64 desde, QStringList&& celdas) {
                filas.append({desde, std::move(celdas)});
            },
            std::pair(primera, ultima));
        return filas;
    }

private:
    const Sesion& s_;
    QString formula_;
    Pantalla p_;
};

}  // namespace

void DisenoApertura(Grilla& g)
{
    Columnas(g, {{"Nro", 1000}, {"Desde (boleto)", 2000}, {"Hasta (boleto)", 2000}});
}

void Diseno(Grilla& g, int opcion, Pantalla p)
{
    // The free-range list has five columns; "Cantidad" is 2500 twips on the query screen and the
    // grid's default width on the maintenance screen.
    if (opcion == 0) {
        Columnas(g, {{"Nro", 1000},
                     {"Desde (boleto)", 2000},
                     {"Hasta (boleto)", 2000},
                     {"Fecha (carga)", 2000},
                     {"Cantidad", p == Pantalla::Consultas ? 2500 : 0}});
        return;
    }
    // Every other opcion gets the twelve booklet columns, whose last caption differs between lists
    // 1 and 2.
    Columnas(g, {{"Nro", 1000},
                 {"Fecha", 1800},
                 {"Hora", 1800},
                 {"Origen", 1000},
                 {"Destino", 1000},
                 {"Formula", 800},
                 {"Desde (boleto)", 2000},
                 {"Hasta (boleto)", 2000},
                 {"Interno", 1000},
                 {"Conductor", 2000},
                 {"Conductor 2", 2000},
                 {opcion == 1 ? "NroSerie" : "NrSerie", 2000}});
}

void Llenar(Grilla& g, int opcion, const ListaLibrecos& lista, Pantalla p)
{
    if (opcion == 0) {
        g.AddItems(impresion_listas::FilasDeRangos(lista, p == Pantalla::Consultas));
        AlinearRangos(g, p);
        return;
    }
    QVector<QStringList> filas;
    // Cantidad is the index of the last row: Cantidad 2 gives Reg[0] to Reg[2], three rows, and
    // Cantidad -1 gives none.
    filas.reserve(lista.Cantidad + 1);
    for (int i = 0; i <= lista.Cantidad; ++i) {
        const LibrecoReg& r = lista.Reg[i];
        filas.append({columnas::SeisCifras(r.PID), r.Fecha, r.Hora, r.Origen, r.Destino, r.Formula, r.Desde, r.Hasta,
                      r.Interno, r.Conductor1, r.Conductor2, r.NrSerie});
    }
    g.AddItems(filas);
}

bool LeerFormulas(Contexto& ctx, QWidget* pantalla, QTimer& tmrsalir, ListaFormularios& formulas)
{
    // When the read fails, leidas is false and the answer is still true, with formulas as it was
    // before the call.
    const bool leidas = Protegido(ctx, pantalla, [&] { formulas = formularios::ListarFormularios(ctx.sesion, 0); });
    if (leidas && formulas.Cantidad == -1) {
        ctx.mensajes.Critico(pantalla, QStringLiteral("No hay formulas en existencias."),
                             QStringLiteral("No se puede cargar"));
        tmrsalir.start();
        return false;
    }
    return true;
}

QVector<QRadioButton*> ArmarFiltro(QGroupBox& marco, QPushButton& consultar, const ListaFormularios& formulas,
                                   const std::function<void(int)>& elegir)
{
    QStringList captions;
    for (int k = 0; k < formulas.Cantidad; ++k)
        captions << formulas.Reg[k].formulario + QStringLiteral(" - ") + formulas.Reg[k].detalle;
    captions << QStringLiteral("Todos");
    auto* contenido = new QWidget;
    auto* columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    QVector<QRadioButton*> opciones;
    for (int k = 0; k < captions.size(); ++k) {
        auto* s = new QRadioButton(captions[k], contenido);
        s->setObjectName(QStringLiteral("Seleccion(%1)").arg(k));
        columna->addWidget(s);
        opciones.append(s);
    }
    // "Todos" is where the filter starts, not a choice: it is checked before the options answer.
    opciones.last()->setChecked(true);
    for (int k = 0; k < opciones.size(); ++k)
        AlElegir(opciones[k], &marco, [elegir, k] { elegir(k); });
    columna->addStretch();

    // The options scroll inside the frame, which keeps the width the grid leaves it: many forms, or
    // a long detail, must not stretch the screen past the desktop.
    auto* lista = new QScrollArea(&marco);
    lista->setObjectName(QStringLiteral("ListaSeleccion"));
    lista->setFrameShape(QFrame::NoFrame);
    lista->setWidgetResizable(true);
    lista->setWidget(contenido);
    // The vertical bar's width is added so it does not cover the captions, and the total is capped
    // at kAnchoFiltroTwips converted to pixels.
    const int barra = lista->verticalScrollBar()->sizeHint().width();
    lista->setFixedWidth(std::min(contenido->sizeHint().width() + barra, TwipsAPixeles(&marco, kAnchoFiltroTwips)));
    auto* filtro = new QVBoxLayout(&marco);
    filtro->addWidget(lista, 1);
    filtro->addWidget(&consultar);
    return opciones;
}

void ListarRangos(Grilla& g, const Sesion& s, const ListaFormularios& formulas, int seleccion, Pantalla p)
{
    AlinearRangos(g, p);
    const QString formula =
        seleccion >= 1 && seleccion <= formulas.Cantidad ? formulas.Reg[seleccion - 1].formulario : QString();
    // The source holds a reference to s, not a copy, so the session must outlive the grid's
    // reading.
    g.Llenar(std::make_unique<FuenteRangos>(s, formula, p));
}

}  // namespace listas_librecos
