/*
 * Lays out the body shared by the service pickers on the given screen, a Grilla stacked above a
 * "salir" button, then sets the grid's header and the screen's size and returns the grid for the
 * caller to fill.
 */
#include "ServiciosDiarios.h"

#include "Grilla.h"

#include <QPushButton>
#include <QVBoxLayout>

Grilla* ArmarServiciosDiarios(QWidget* pantalla, const QStringList& titulos, const QList<int>& anchos, int anchoTwips)
{
    pantalla->setWindowTitle(QStringLiteral("Servicios Diarios"));
    auto* msf = new Grilla(pantalla);
    msf->setObjectName(QStringLiteral("msf"));
    msf->setAccessibleName(QStringLiteral("Servicios Diarios"));
    auto* salir = new QPushButton(QStringLiteral("salir"), pantalla);
    salir->setObjectName(QStringLiteral("salir"));
    auto* v = new QVBoxLayout(pantalla);
    v->addWidget(msf);
    v->addWidget(salir);

    msf->FijarEncabezado(titulos, anchos);
    // The height is fixed at 4000 twips for every caller; only the width comes from anchoTwips.
    pantalla->resize(TwipsAPixeles(pantalla, anchoTwips), TwipsAPixeles(pantalla, 4000));
    QObject::connect(salir, &QPushButton::clicked, pantalla, &QWidget::close);
    return msf;
}
