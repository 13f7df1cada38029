/*
 * Lets the user pick a route and a travel date, then loads that day's services for the sector.
 * FijarSector sets the sector and how many days back are allowed, which gives the calendar its
 * minimum date. Entra1/SalirFrm1 and Entra2/SalirFrm2 record whether the services grid or the
 * assignment screen is open; while either is open, the date box and calendar are locked.
 * CargarServicios stores the day's services in the session, emits ServiciosListos and minimises
 * this screen. The main window, minimised by FijarPrincipal, is brought back on close.
 */
#include "SelRutF.h"

#include "Contexto.h"
#include "controls/Calendario.h"
#include "controls/Etiqueta.h"
#include "data/Fechas.h"
#include "data/Servicios.h"
#include "startup/Sesion.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

SelRutF::SelRutF(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("SelRutF"));
    setWindowTitle(QStringLiteral("Seleccionar Ruta y Fecha"));

    Rutas = new QListWidget(this);
    Rutas->setObjectName(QStringLiteral("Rutas"));
    Fecha = new QLineEdit(this);
    Fecha->setObjectName(QStringLiteral("Fecha"));
    Fecha->setMaxLength(10);
    mv1 = new Calendario(this);
    mv1->setObjectName(QStringLiteral("mv1"));
    CargarServ = new QPushButton(QStringLiteral("Cargar Servicios"), this);
    CargarServ->setObjectName(QStringLiteral("CargarServ"));
    auto* salir = new QPushButton(QStringLiteral("SALIR"), this);
    salir->setObjectName(QStringLiteral("salir"));

    QLabel* lblRutas = Etiqueta(this, QStringLiteral("LblRutas"), QStringLiteral("Rutas"), Rutas);
    QLabel* lblFecha = Etiqueta(this, QStringLiteral("LblFecha"), QStringLiteral("Fecha"), Fecha);
    mv1->setAccessibleName(QStringLiteral("Calendario"));

    auto* g = new QGridLayout(this);
    g->addWidget(lblRutas, 0, 0);
    g->addWidget(Rutas, 1, 0, 4, 1);
    g->addWidget(lblFecha, 0, 1);
    g->addWidget(Fecha, 1, 1);
    g->addWidget(mv1, 2, 1);
    g->addWidget(CargarServ, 3, 1);
    g->addWidget(salir, 4, 1);

    // Once a route is clicked, the focus moves on to the date.
    connect(Rutas, &QListWidget::itemClicked, this, [this] { Fecha->setFocus(); });
    connect(Fecha, &QLineEdit::returnPressed, this, &SelRutF::Fecha_Enter);
    connect(mv1, &Calendario::DblClick, this, &SelRutF::mv1_DblClick);
    connect(CargarServ, &QPushButton::clicked, this, &SelRutF::CargarServicios);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);
}

void SelRutF::FijarPrincipal(QWidget* principal)
{
    principal_ = principal;
    if (principal_)
        principal_->setWindowState(principal_->windowState() | Qt::WindowMinimized);
}

void SelRutF::FijarSector(qint16 sector, qint16 dias)
{
    NroSector = sector;
    DiasAnteriores = dias;
    // The minimum depends on the server date, so it is worked out under Protegido.
    Protegido(ctx_, this, [&] { mv1->setMinimumDate(Minima()); });
}

QDate SelRutF::Minima() const
{
    return fechas::FechaMinima(ctx_.sesion.FechaServidor(), DiasAnteriores);
}

QString SelRutF::TextoFecha() const
{
    return Fecha->text();
}

void SelRutF::Entra1()
{
    ServAbierto = true;
    ActualizarFecha();
}

void SelRutF::SalirFrm1()
{
    ServAbierto = false;
    ActualizarFecha();
}

void SelRutF::Entra2()
{
    AsignacionAbierta = true;
    ActualizarFecha();
}

void SelRutF::SalirFrm2()
{
    AsignacionAbierta = false;
    ActualizarFecha();
}

void SelRutF::FijarRutas(const QStringList& rutas)
{
    Rutas->clear();
    Rutas->addItems(rutas);
}

void SelRutF::ActualizarFecha()
{
    // The calendar writes the date box too: it locks with it.
    const bool libre = !ServAbierto && !AsignacionAbierta;
    Fecha->setEnabled(libre);
    mv1->setEnabled(libre);
}

void SelRutF::Restaurar()
{
    // cerrando_ is true only while closeEvent emits Cerrando. Screens that close in answer do not
    // bring this one back.
    if (cerrando_)
        return;
    Ventanas::Traer(this);
}

void SelRutF::Fecha_Enter()
{
    const QString tecleado = Fecha->text();
    // The expansion uses this machine's year, not the server date. If the result is unreadable,
    // the text the user typed is put back.
    Fecha->setText(fechas::ExpandirFecha(tecleado, QDate::currentDate().year()));
    if (!fechas::LeerFecha(Fecha->text()).isValid()) {
        ctx_.mensajes.Informar(this, QStringLiteral("Formato incorrecto"), QStringLiteral("Error"));
        Fecha->setText(tecleado);
        return;
    }
    CargarServ->setFocus();
}

void SelRutF::mv1_DblClick(const QDate& fecha)
{
    // A date before the minimum is replaced by the server date instead of being refused.
    Protegido(ctx_, this, [&] { Fecha->setText(FechaCorta(fecha < Minima() ? ctx_.sesion.FechaServidor() : fecha)); });
}

void SelRutF::CargarServicios()
{
    const QDate fecha = fechas::LeerFecha(Fecha->text());
    if (!fecha.isValid()) {
        ctx_.mensajes.Informar(this, QStringLiteral("Formato incorrecto"), QStringLiteral("Error"));
        return;
    }
    bool abrir = false;
    Protegido(ctx_, this, [&] {
        if (fecha < Minima()) {
            ctx_.mensajes.Informar(this, QStringLiteral("Error en la fecha, Corrija esto"));
            return;
        }
        // A lone route is selected for the user.
        if (Rutas->count() == 1)
            Rutas->setCurrentRow(0);
        const QList<QListWidgetItem*> elegidas = Rutas->selectedItems();
        const QString linea = elegidas.isEmpty() ? QString() : elegidas.first()->text();
        const qint16 nroRuta = servicios::ClaveDeLinea(linea);
        ctx_.sesion.EscribirLog(
            QStringLiteral("Ruta cargada: ")
            + (nroRuta < 0 ? linea.left(3) : QStringLiteral("%1").arg(nroRuta, 3, 10, QLatin1Char('0'))));
        if (nroRuta < 0) {
            ctx_.sesion.EscribirLog(QStringLiteral("Ruta incorrecta"));
            return;
        }
        ctx_.sesion.estado.ServiciosDia = servicios::ListarServiciosDelDia(ctx_.sesion, nroRuta, fecha, NroSector);
        abrir = true;
    });
    // abrir stays false if Protegido reported a failure or the date or route was refused.
    if (!abrir)
        return;
    // A count of -1 means no services were found for the date.
    if (ctx_.sesion.estado.ServiciosDia.Cantidad == -1) {
        ctx_.mensajes.Informar(this, QStringLiteral("No se han encontrado servicios"));
        return;
    }
    emit ServiciosListos();
    // The screen is minimised rather than closed, so the route and date remain for the next load.
    setWindowState(windowState() | Qt::WindowMinimized);
}

void SelRutF::closeEvent(QCloseEvent* e)
{
    // The grid unloading with this screen must not show it again.
    cerrando_ = true;
    emit Cerrando();
    cerrando_ = false;
    if (principal_) {
        Ventanas::Traer(principal_);
    }
    e->accept();
}
