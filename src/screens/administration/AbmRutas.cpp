/*
 * Lists the routes and edits one at a time: a double-click puts a route in edit mode, and Nuevo
 * goes back to proposing a new one. rutas_ mirrors the list rows by index, and editada_ keeps the
 * route as it was read. ModificarRuta and BorrarRuta receive editada_, so a route another office
 * changed or deleted meanwhile comes back as NoEncontrada and leads to Cambiada. After each save
 * the list is reloaded and the saved route stays chosen, so a second click modifies it instead of
 * adding it again.
 */
#include "AbmRutas.h"

#include "Contexto.h"
#include "controls/Controles.h"
#include "controls/Etiqueta.h"
#include "startup/Sesion.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The same text is the list row and appears in messages, e.g. PID 3 gives "3 " followed by the
// name.
QString Linea(const rutas::Ruta& r)
{
    return QString::number(r.PID) + QLatin1Char(' ') + r.Nombre;
}

}  // namespace

AbmRutas::AbmRutas(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("AbmRutas"));
    setWindowTitle(QStringLiteral("ABM RUTAS"));

    LISTA = Control(this, QStringLiteral("LISTA"), new QListWidget);
    LISTA->setAccessibleName(QStringLiteral("Rutas"));
    Nombre = Control(this, QStringLiteral("Nombre"), new QLineEdit);
    Nombre->setMaxLength(255);
    LblPid = Control(this, QStringLiteral("LblPid"), new QLabel);
    auto* Nuevo = Control(this, QStringLiteral("Nuevo"), new QPushButton(QStringLiteral("Nuevo")));
    AM = Control(this, QStringLiteral("AM"), new QPushButton(QStringLiteral("Agregar")));
    Borrar = Control(this, QStringLiteral("Borrar"), new QPushButton(QStringLiteral("Borrar")));
    auto* Command1 = Control(this, QStringLiteral("Command1"), new QPushButton(QStringLiteral("Salir")));

    auto* g = new QGridLayout(this);
    g->addWidget(LISTA, 0, 0, 5, 1);
    g->addWidget(Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Nombre de la ruta"), Nombre), 0, 1);
    g->addWidget(Nombre, 0, 2);
    g->addWidget(Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("PID"), LblPid), 1, 1);
    g->addWidget(LblPid, 1, 2);
    g->addWidget(Nuevo, 2, 1);
    g->addWidget(AM, 2, 2);
    g->addWidget(Borrar, 3, 2);
    g->addWidget(Command1, 4, 2);
    g->setRowStretch(4, 1);
    g->setAlignment(Command1, Qt::AlignTop);

    connect(LISTA, &QListWidget::itemDoubleClicked, this, &AbmRutas::LISTA_DblClick);
    connect(Nuevo, &QPushButton::clicked, this, &AbmRutas::Nuevo_Click);
    connect(AM, &QPushButton::clicked, this, &AbmRutas::AM_Click);
    connect(Borrar, &QPushButton::clicked, this, &AbmRutas::Borrar_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    // Starts in new-route mode with the list loaded.
    Nuevo_Click();
}

void AbmRutas::Form_Load()
{
    CargarLista();
    // The proposal is one past the PID of the last route as listed, e.g. a last PID of 7 shows 8,
    // and an empty list shows 1; AgregarRuta returns the PID actually given.
    const qint16 ultima = rutas_.isEmpty() ? qint16(0) : rutas_.last().PID;
    LblPid->setText(QString::number(ultima + 1));
}

void AbmRutas::CargarLista()
{
    LISTA->clear();
    // Emptied before the read, so a failed read leaves the list and rutas_ both empty and still in
    // step.
    rutas_.clear();
    Protegido(ctx_, this, [&] { rutas_ = rutas::ListarRutas(ctx_.sesion); });
    for (const rutas::Ruta& r : rutas_)
        LISTA->addItem(Linea(r));
}

void AbmRutas::LISTA_DblClick()
{
    const int i = LISTA->currentRow();
    // Rows map to rutas_ by index, so a row outside it is ignored.
    if (i < 0 || i >= rutas_.size())
        return;
    Editar(rutas_[i]);
    Nombre->setText(rutas_[i].Nombre);
    Nombre->setFocus();
}

void AbmRutas::Editar(const rutas::Ruta& r)
{
    // The route is kept as read, not as edited, so the save can tell whether it changed
    // underneath.
    editada_ = r;
    AM->setText(QStringLiteral("Modificar"));
    Borrar->setEnabled(true);
    LblPid->setText(QString::number(r.PID));
}

void AbmRutas::Nuevo_Click()
{
    Form_Load();
    // PID 0 puts AM_Click in adding mode and makes Borrar_Click refuse.
    editada_ = {};
    AM->setText(QStringLiteral("Agregar"));
    Borrar->setEnabled(false);
    Nombre->clear();
}

void AbmRutas::Cambiada()
{
    ctx_.mensajes.Informar(this, QStringLiteral("Otra oficina modificó o borró la ruta %1 mientras tanto. "
                                                "Se muestra la lista actual.")
                                     .arg(Linea(editada_)));
    Nuevo_Click();
}

void AbmRutas::AM_Click()
{
    const QString nombre = Nombre->text().trimmed();
    if (nombre.isEmpty()) {
        ctx_.mensajes.Informar(this, QStringLiteral("Escriba el nombre de la ruta"));
        return;
    }
    // A copy is changed, so editada_ still holds the route as read when it is passed to
    // ModificarRuta.
    rutas::Ruta guardada = editada_;
    rutas::Resultado r;
    const bool sinError = Protegido(ctx_, this, [&] {
        // PID 0 adds and takes the new PID; otherwise the modify call is given the route as read
        // to compare with.
        if (guardada.PID == 0)
            guardada.PID = rutas::AgregarRuta(ctx_.sesion, nombre);
        else
            r = rutas::ModificarRuta(ctx_.sesion, editada_, nombre);
    });
    if (!sinError)
        return;
    // Only the modify call fills r; a route changed or deleted meanwhile reloads the list instead
    // of counting as saved.
    if (r.estado == rutas::Estado::NoEncontrada) {
        Cambiada();
        return;
    }
    guardada.Nombre = nombre;
    CargarLista();
    // Staying in edit mode with the saved route makes the next click modify it instead of adding a
    // copy.
    Editar(guardada);
    Nombre->setText(nombre);
    // The saved route, with its new name, is looked up among the reloaded routes to reselect its
    // row.
    LISTA->setCurrentRow(static_cast<int>(rutas_.indexOf(guardada)));
}

void AbmRutas::Borrar_Click()
{
    if (editada_.PID == 0) {
        ctx_.mensajes.Informar(this, QStringLiteral("Elija en la lista la ruta a borrar"));
        return;
    }
    if (!ctx_.mensajes.PreguntarSiNo(this, QStringLiteral("¿Borra la ruta %1?").arg(Linea(editada_))))
        return;
    rutas::Resultado r;
    if (!Protegido(ctx_, this, [&] { r = rutas::BorrarRuta(ctx_.sesion, editada_); }))
        return;
    switch (r.estado) {
        // The route is still used by r.servicios services; the message picks singular for one and
        // plural otherwise.
        case rutas::Estado::EnUso:
            ctx_.mensajes.Informar(
                this, r.servicios == 1
                          ? QStringLiteral("No se puede borrar la ruta %1: la usa 1 servicio.").arg(Linea(editada_))
                          : QStringLiteral("No se puede borrar la ruta %1: la usan %2 servicios.")
                                .arg(Linea(editada_), QString::number(r.servicios)));
            return;
        case rutas::Estado::NoEncontrada:
            Cambiada();
            return;
        // Deleted: back to proposing a new route.
        case rutas::Estado::Hecho:
            Nuevo_Click();
            return;
    }
}
