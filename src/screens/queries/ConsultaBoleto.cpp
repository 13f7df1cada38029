/*
 * Shows the settled run that holds one ticket number and lets a user of high enough level undo it.
 * The constructor lays out thirteen caption and value pairs and a disabled undo button. Consultar
 * empties the frame, reads the typed number, looks up its run, fills the values through Mostrar
 * and keeps the run in run_. PedirAnulacion opens the undo dialog for that run, and its Anulada
 * signal empties the frame again through Vaciar, which also disables the button.
 */
#include "ConsultaBoleto.h"

#include "AnularRendicion.h"
#include "Contexto.h"
#include "controls/Controles.h"
#include "controls/Etiqueta.h"
#include "data/Anulacion.h"
#include "data/Cifras.h"
#include "startup/Sesion.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <limits>

namespace {

// Must match the size of DataX, the captions below and the values Mostrar lists.
constexpr int kPares = 13;
constexpr int kPorColumna = 7;

const char* const kDescripcionesConsulta[kPares] = {
    "Origen",      "Destino",   "Formula",      "Fecha viaje",        "Hora viaje",         "Fecha Rend.",
    "Interno",     "Conductor", "Conductor(2)", "Desde (Nro Boleto)", "Hasta (Nro Boleto)", "Estado de boleto",
    "Nro de Serie"};

}  // namespace

ConsultaBoleto::ConsultaBoleto(Contexto& ctx, QWidget* padre)
    : QGroupBox(QStringLiteral("Datos del libreco"), padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("DataLibreco"));
    auto* g = new QGridLayout(this);
    // The trip on the left; bus, crew, the run and its state on the right.
    for (int i = 0; i < kPares; ++i) {
        DataX[i] = Etiqueta(this, QStringLiteral("DataX(%1)").arg(i), QString());
        DataX[i]->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        DataX[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The value is read as itself; its caption is tied to it as the label of what it describes.
        QLabel* descripcion = Etiqueta(this, QStringLiteral("descripcion(%1)").arg(i),
                                       QString::fromLatin1(kDescripcionesConsulta[i]), DataX[i]);
        // Pairs 0 to 6 fill rows 0 to 6 of columns 0 and 1, pairs 7 to 12 rows 0 to 5 of columns 2
        // and 3; for example i = 9 lands in row 2, column 2.
        const int columna = i < kPorColumna ? 0 : 2;
        g->addWidget(descripcion, i % kPorColumna, columna);
        g->addWidget(DataX[i], i % kPorColumna, columna + 1);
    }
    // Only the value columns take spare width; the captions keep their natural width.
    for (int columna : {1, 3}) {
        g->setColumnMinimumWidth(columna, Ancho(this, 12));
        g->setColumnStretch(columna, 1);
    }
    CmdAnularRendicion = new QPushButton(QStringLiteral("Anular rendición"), this);
    CmdAnularRendicion->setObjectName(QStringLiteral("CmdAnularRendicion"));
    CmdAnularRendicion->setEnabled(false);
    // The button sits in row 7, under the right column, and that row's stretch keeps the pairs
    // packed at the top.
    g->addWidget(CmdAnularRendicion, kPorColumna, 3, Qt::AlignRight | Qt::AlignBottom);
    g->setRowStretch(kPorColumna, 1);
    connect(CmdAnularRendicion, &QPushButton::clicked, this, &ConsultaBoleto::PedirAnulacion);
}

void ConsultaBoleto::Vaciar()
{
    for (QLabel* l : DataX)
        l->clear();
    run_.reset();
    CmdAnularRendicion->setEnabled(false);
}

void ConsultaBoleto::Consultar(const QString& texto)
{
    Vaciar();
    const auto nro = cifras::LeerNumero(texto);
    if (!nro)
        return;
    // A number above the qint32 range skips the lookup and leaves run empty, so it is reported as
    // an unassigned ticket; when Protegido answers false, nothing more is shown.
    std::optional<rendicion::RunRendido> run;
    // Every ticket number is a 32-bit number: a longer one names no ticket.
    if (*nro <= std::numeric_limits<qint32>::max()
        && !Protegido(ctx_, this, [&] { run = rendicion::RunDelBoleto(ctx_.sesion, static_cast<qint32>(*nro)); }))
        return;
    if (!run) {
        ctx_.mensajes.Informar(this, QStringLiteral("Boleto no asignado o vacio"));
        return;
    }
    run_ = run;
    Mostrar(run->registro);
    // run_ is kept whatever the level, but only a user at the approving level can reach the
    // dialog.
    CmdAnularRendicion->setEnabled(ctx_.sesion.estado.NivelUsuario >= anulacion::NivelAutorizante);
}

void ConsultaBoleto::PedirAnulacion()
{
    if (!run_)
        return;
    auto* d = new AnularRendicion(ctx_, *run_, this);
    // The dialog is deleted when it closes, so each click builds a fresh one for the run shown at
    // that moment.
    d->setAttribute(Qt::WA_DeleteOnClose);
    // Once undone, the run is no longer there to show.
    connect(d, &AnularRendicion::Anulada, this, &ConsultaBoleto::Vaciar);
    d->open();
    d->activateWindow();
}

void ConsultaBoleto::Mostrar(const LibrecoReg& r)
{
    // This order must follow kDescripcionesConsulta, pair by pair.
    const QString valores[kPares] = {r.Origen,     r.Destino,    r.Formula, r.Fecha, r.Hora,   r.FechaAux, r.Interno,
                                     r.Conductor1, r.Conductor2, r.Desde,   r.Hasta, r.Estado, r.NrSerie};
    for (int i = 0; i < kPares; ++i)
        DataX[i]->setText(valores[i]);
}
