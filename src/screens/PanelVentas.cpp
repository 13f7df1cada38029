/*
 * Only names the panel's object and keeps the context it was given.
 */
#include "PanelVentas.h"

#include "Contexto.h"

PanelVentas::PanelVentas(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("PanelVentas"));
}
