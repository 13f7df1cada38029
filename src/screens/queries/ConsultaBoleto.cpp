#include "ConsultaBoleto.h"

#include "Contexto.h"
#include "controls/Etiqueta.h"
#include "data/Cifras.h"
#include "data/Rendicion.h"

#include <QGridLayout>
#include <QLabel>

#include <limits>

namespace {

constexpr int kPares = 13;
constexpr int kPorColumna = 7;

const char* const kDescripciones[kPares] = {
    "Origen",      "Destino",   "Formula",      "Fecha viaje",        "Hora viaje",         "Fecha Rend.",
    "Interno",     "Conductor", "Conductor(2)", "Desde (Nro Boleto)", "Hasta (Nro Boleto)", "Estado de boleto",
    "Nro de Serie"};

// Room for n characters of the widget's font.
int Ancho(const QWidget* w, int n)
{
    return w->fontMetrics().horizontalAdvance(QString(n, QLatin1Char('0')));
}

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
        QLabel* descripcion =
            Etiqueta(this, QStringLiteral("descripcion(%1)").arg(i), QString::fromLatin1(kDescripciones[i]), DataX[i]);
        const int columna = i < kPorColumna ? 0 : 2;
        g->addWidget(descripcion, i % kPorColumna, columna);
        g->addWidget(DataX[i], i % kPorColumna, columna + 1);
    }
    for (int columna : {1, 3}) {
        g->setColumnMinimumWidth(columna, Ancho(this, 12));
        g->setColumnStretch(columna, 1);
    }
    g->setRowStretch(kPorColumna, 1);
}

void ConsultaBoleto::Consultar(const QString& texto)
{
    for (QLabel* l : DataX)
        l->clear();
    const auto nro = cifras::LeerNumero(texto);
    if (!nro)
        return;
    LibrecoReg r;
    // Every ticket number is a 32-bit number: a longer one names no ticket.
    if (*nro <= std::numeric_limits<qint32>::max()
        && !Protegido(ctx_, this, [&] { r = rendicion::BuscarLibreco(ctx_.sesion, static_cast<qint32>(*nro), 1); }))
        return;
    if (r.PID == 0)
        ctx_.mensajes.Informar(this, QStringLiteral("Boleto no asignado o vacio"));
    else
        Mostrar(r);
}

void ConsultaBoleto::Mostrar(const LibrecoReg& r)
{
    const QString valores[kPares] = {r.Origen,     r.Destino,    r.Formula, r.Fecha, r.Hora,   r.FechaAux, r.Interno,
                                     r.Conductor1, r.Conductor2, r.Desde,   r.Hasta, r.Estado, r.NrSerie};
    for (int i = 0; i < kPares; ++i)
        DataX[i]->setText(valores[i]);
}
