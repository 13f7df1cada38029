/*
 * Builds the administration menu: one button per maintenance screen, stacked in creation order,
 * and a closing button. Each button asks ctx_.ventanas to show a window by name, so the menu holds
 * no pointer to the screens it opens.
 */
#include "ABM.h"

#include "Contexto.h"

#include <QPushButton>
#include <QVBoxLayout>

ABM::ABM(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("ABM"));
    setWindowTitle(QStringLiteral("ABM'S"));
    // The widget owns this layout, and Boton reaches it through layout() to add each button, so it
    // has to exist before the first Boton call.
    new QVBoxLayout(this);

    // Creation order is display order; the connections below may follow any order.
    auto* Usuariosx = Boton("Usuariosx", QStringLiteral("Usuarios"));
    auto* Command2 = Boton("Command2", QStringLiteral("Desasignacion de Boletos y librecos"));
    auto* AMSectores = Boton("AMSectores", QStringLiteral("Sectores"));
    auto* Command3 = Boton("Command3", QStringLiteral("Servicios"));
    auto* Command4 = Boton("Command4", QStringLiteral("Rutas"));
    auto* Command5 = Boton("Command5", QStringLiteral("Formularios"));
    auto* Conciliacion = Boton("Conciliacion", QStringLiteral("Conciliación de boletos"));
    auto* Movimientos = Boton("Movimientos", QStringLiteral("Movimientos de boletos"));
    auto* Configurar = Boton("Configurar", QStringLiteral("Configurar programa"));
    auto* Command1 = Boton("Command1", QStringLiteral("Salir"));

    // These names match the objectName each target screen gives itself where that screen is shown,
    // for example "ABMForma", "ABMLIBRECO" and "FrmMovimientos".
    connect(Usuariosx, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar(QStringLiteral("Usuarios")); });
    connect(Command2, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar(QStringLiteral("ABMLIBRECO")); });
    connect(AMSectores, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar(QStringLiteral("AbmSect")); });
    connect(Command3, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar(QStringLiteral("ABMServicios")); });
    connect(Command5, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar(QStringLiteral("ABMForma")); });
    connect(Command4, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar(QStringLiteral("AbmRutas")); });
    connect(Conciliacion, &QPushButton::clicked, this,
            [this] { ctx_.ventanas.Mostrar(QStringLiteral("FrmConciliacion")); });
    connect(Movimientos, &QPushButton::clicked, this,
            [this] { ctx_.ventanas.Mostrar(QStringLiteral("FrmMovimientos")); });
    connect(Configurar, &QPushButton::clicked, this,
            [this] { ctx_.ventanas.Mostrar(QStringLiteral("Configuracion")); });
    // Only the window closes; screens already opened from it stay open.
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

// Creates the button as a child of this widget, adds it to the bottom of the vertical layout and
// returns it for connecting.
QPushButton* ABM::Boton(const char* nombre, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(nombre));
    layout()->addWidget(b);
    return b;
}
