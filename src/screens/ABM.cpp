/*
 * Builds a column of buttons, each appended to a vertical layout in call order. Three buttons open
 * other screens through the context's window registry, one shows a notice and the last closes this
 * window.
 */
#include "ABM.h"

#include "Configuracion.h"
#include "Contexto.h"
#include "Usuarios.h"

#include <QPushButton>
#include <QVBoxLayout>

ABM::ABM(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    // The registry and the F1 help look this screen up by this object name.
    setObjectName(QStringLiteral("ABM"));
    setWindowTitle(QStringLiteral("ABM'S"));
    // The layout belongs to this widget and is what layout() returns in Boton, so it must exist
    // before the first Boton call.
    new QVBoxLayout(this);

    auto* Usuariosx = Boton("Usuariosx", QStringLiteral("Usuarios"));
    Boton("Command2", QStringLiteral("Desasignacion de Boletos y librecos"));
    Boton("AMSectores", QStringLiteral("Sectores"));
    Boton("Command3", QStringLiteral("Servicios"));
    auto* Command4 = Boton("Command4", QStringLiteral("Rutas"));
    Boton("Command5", QStringLiteral("Formularios"));
    auto* Configurar = Boton("Configurar", QStringLiteral("Configurar programa"));
    auto* Command1 = Boton("Command1", QStringLiteral("Salir"));

    connect(Usuariosx, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar<Usuarios>(); });
    connect(Command4, &QPushButton::clicked, this,
            [this] { ctx_.mensajes.Informar(this, QStringLiteral("Proximamente")); });
    connect(Configurar, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar<Configuracion>(); });
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

QPushButton* ABM::Boton(const char* nombre, const QString& caption)
{
    // Parented to this widget, the button is deleted with it.
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(nombre));
    layout()->addWidget(b);
    return b;
}
