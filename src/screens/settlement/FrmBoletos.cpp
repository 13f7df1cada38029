#include "FrmBoletos.h"

#include "Contexto.h"
#include "controls/Controles.h"
#include "controls/Etiqueta.h"
#include "controls/ReglasComunes.h"
#include "data/Cifras.h"
#include "data/Rendicion.h"
#include "data/Stock.h"
#include "startup/Sesion.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>
#include <optional>

using rendicion::Correccion;
using rendicion::Rendicion;

namespace {

const char* const kDescripciones[12] = {
    "Origen",  "Destino",   "Formula",      "Fecha viaje",        "Hora viaje",         "Fecha Rend.",
    "Interno", "Conductor", "Conductor(2)", "Desde (Nro Boleto)", "Hasta (Nro Boleto)", "Nro de Serie"};

// What DataX(i) shows of the booklet found.
QString LibrecoReg::*const kCampos[12] = {&LibrecoReg::Origen,  &LibrecoReg::Destino,    &LibrecoReg::Formula,
                                          &LibrecoReg::Fecha,   &LibrecoReg::Hora,       &LibrecoReg::FechaAux,
                                          &LibrecoReg::Interno, &LibrecoReg::Conductor1, &LibrecoReg::Conductor2,
                                          &LibrecoReg::Desde,   &LibrecoReg::Hasta,      &LibrecoReg::NrSerie};
constexpr int kInterno = 6;  // IDATO(i) corrects DataX(kInterno + i)

const char* const kBotonesDato[3] = {"INTERNO", "CONDUCTOR", "CONDUCTOR 2"};
const char* const kPedidos[3] = {"Ingrese Nro de interno", "Ingrese legajo del conductor",
                                 "Ingrese legajo del segundo conductor"};

// The run reaches the booklet's last ticket.
bool UsaElUltimo(const RendicionReg& r)
{
    const auto hasta = cifras::LeerNumero32(r.Hasta);
    return hasta && qint64(r.NroBoleto) + r.Cantidad - 1 >= *hasta;
}

// The booklet moved on or went away since it was shown: what is on screen is no longer true.
bool LibrecoCambiado(Rendicion r)
{
    return r == Rendicion::LibrecoNoEncontrado || r == Rendicion::NoEsPrimerBoleto || r == Rendicion::PasaDelFinal;
}

QString Motivo(Rendicion r)
{
    switch (r) {
        case Rendicion::LibrecoNoEncontrado:
            return QStringLiteral(
                "El libreco ya no está asignado: otra oficina lo rindió o lo desasignó. "
                "Busque el boleto de nuevo.");
        case Rendicion::NoEsPrimerBoleto:
            return QStringLiteral("El libreco ya fue rendido por otra oficina: busque el boleto de nuevo.");
        case Rendicion::PasaDelFinal:
            return QStringLiteral("El libreco cambió y el tramo pasa de su último boleto: busque el boleto de nuevo.");
        case Rendicion::SinStock:
            return QStringLiteral("El rango del libreco no está en el stock: no se puede desasignar.");
        default:
            return QStringLiteral("Datos del libreco incorrectos: la rendición no se guardó.");
    }
}

// A label that shows a value in a sunken box, as the boxes the clerk types in.
QLabel* Casilla(QWidget* padre, const QString& nombre)
{
    QLabel* l = Etiqueta(padre, nombre, QString());
    l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return l;
}

}  // namespace

FrmBoletos::FrmBoletos(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("FrmBoletos"));
    setWindowTitle(QStringLiteral("Seleccion de boletos anulados / vendidos"));
    Construir();
    OrdenDelFoco();
    Nboleto->setFocus();
}

void FrmBoletos::Construir()
{
    Nboleto = Control(this, QStringLiteral("Nboleto"), new QLineEdit);
    NBoletoFin = Control(this, QStringLiteral("NBoletoFin"), new QLineEdit);
    // A ticket number has at most nine digits: the boxes need not be wider.
    for (QLineEdit* e : {Nboleto, NBoletoFin}) {
        e->setMaxLength(9);
        e->setMaximumWidth(Ancho(e, 12));
    }
    LblCnt = Casilla(this, QStringLiteral("LblCnt"));
    LblCnt->setMinimumWidth(Ancho(LblCnt, 3));
    CmbUtil = Control(this, QStringLiteral("CmbUtil"), new QComboBox);
    CmbUtil->addItems({QStringLiteral("V - Vendido"), QStringLiteral("A - Anulado"), QStringLiteral("N - No Vendido")});
    CmbUtil->setCurrentIndex(-1);
    for (int i = 0; i < 3; ++i) {
        IDATO[i] =
            Control(this, QStringLiteral("IDATO(%1)").arg(i), new QPushButton(QString::fromLatin1(kBotonesDato[i])));
    }
    Grabar = Control(this, QStringLiteral("Grabar"), new QPushButton(QStringLiteral("Grabar")));
    cancelar = Control(this, QStringLiteral("cancelar"), new QPushButton(QStringLiteral("Cancelar")));
    salir = Control(this, QStringLiteral("salir"), new QPushButton(QStringLiteral("Salir")));

    auto* run = new QHBoxLayout;
    run->addWidget(Etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Primer boleto"), Nboleto));
    run->addWidget(Nboleto);
    run->addWidget(Etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Último boleto"), NBoletoFin));
    run->addWidget(NBoletoFin);
    run->addWidget(Etiqueta(this, QStringLiteral("LblCntd"), QStringLiteral("Cantidad:"), LblCnt));
    run->addWidget(LblCnt);
    run->addStretch();

    auto* correcciones = new QHBoxLayout;
    for (QPushButton* b : IDATO)
        correcciones->addWidget(b);
    correcciones->addStretch();

    auto* pie = new QHBoxLayout;
    pie->addWidget(Etiqueta(this, QStringLiteral("Label3"), QStringLiteral("Estado"), CmbUtil));
    pie->addWidget(CmbUtil);
    pie->addStretch();
    for (QPushButton* b : {Grabar, cancelar, salir})
        pie->addWidget(b);

    auto* v = new QVBoxLayout(this);
    v->addLayout(run);
    v->addWidget(ArmarDatosLibreco());
    v->addLayout(correcciones);
    v->addLayout(pie);

    connect(Nboleto, &QLineEdit::returnPressed, this, [this] { Nboleto_Enter(); });
    connect(NBoletoFin, &QLineEdit::returnPressed, this, [this] {
        if (NBoletoFin_LostFocus() && LibrecoActual.PID != 0)
            IDATO[0]->setFocus();
    });
    NBoletoFin->installEventFilter(this);
    CmbUtil->installEventFilter(this);
    for (int i = 0; i < 3; ++i)
        connect(IDATO[i], &QPushButton::clicked, this, [this, i] { IDATO_Click(i); });
    connect(Grabar, &QPushButton::clicked, this, &FrmBoletos::Grabar_Click);
    connect(cancelar, &QPushButton::clicked, this, &FrmBoletos::cancelar_Click);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);
}

// Twelve caption and value pairs, the trip on the left and the crew and tickets on the right.
QWidget* FrmBoletos::ArmarDatosLibreco()
{
    auto* marco = Control(this, QStringLiteral("DataLibreco"), new QGroupBox(QStringLiteral("Datos del libreco")));
    auto* g = new QGridLayout(marco);
    for (int i = 0; i < 12; ++i) {
        DataX[i] = Casilla(marco, QStringLiteral("DataX(%1)").arg(i));
        QLabel* descripcion =
            Etiqueta(marco, QStringLiteral("descripcion(%1)").arg(i), QString::fromLatin1(kDescripciones[i]), DataX[i]);
        const int columna = i < 6 ? 0 : 2;
        g->addWidget(descripcion, i % 6, columna);
        g->addWidget(DataX[i], i % 6, columna + 1);
    }
    // The values come after the screen opens; a long one widens the screen rather than being cut.
    for (int columna : {1, 3}) {
        g->setColumnMinimumWidth(columna, Ancho(marco, 12));
        g->setColumnStretch(columna, 1);
    }
    return marco;
}

// The clerk's way through one run: ticket, last ticket, corrections, state, save.
void FrmBoletos::OrdenDelFoco()
{
    QWidget* const orden[] = {Nboleto, NBoletoFin, IDATO[0], IDATO[1], IDATO[2], CmbUtil, Grabar, cancelar, salir};
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}

bool FrmBoletos::eventFilter(QObject* objeto, QEvent* e)
{
    // Going to another window (a message, another screen) is not leaving the box.
    if (objeto == NBoletoFin && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            NBoletoFin_LostFocus();
    }
    if (objeto == CmbUtil && e->type() == QEvent::KeyPress && EsTeclaEnter(static_cast<QKeyEvent*>(e))) {
        Grabar->setFocus();
        return true;
    }
    return QWidget::eventFilter(objeto, e);
}

// Shows the booklet whose first unsettled ticket is in Nboleto; false when none is shown.
bool FrmBoletos::Nboleto_Enter()
{
    const auto nro = cifras::LeerNumero32(Nboleto->text());
    LibrecoReg r;
    if (nro && !Protegido(ctx_, this, [&] { r = rendicion::BuscarLibreco(ctx_.sesion, *nro, 0); }))
        return false;
    // Letters or blanks get the answer an unknown ticket gets: the clerk sees the Enter was refused.
    if (r.PID == 0) {
        ctx_.mensajes.Mostrar(this,
                              QStringLiteral("Libreco no asignado, nro de boleto incorrecto o boleto ya cargado"));
        SinLibreco();
        Nboleto->setFocus();
        Nboleto->selectAll();
        return false;
    }
    LibrecoActual = r;
    for (int i = 0; i < 12; ++i)
        DataX[i]->setText(LibrecoActual.*kCampos[i]);
    Nboleto->setText(QString::number(*nro));
    Nboleto->setEnabled(false);
    if (!cifras::LeerNumero32(NBoletoFin->text()))
        NBoletoFin->setText(Nboleto->text());
    LblCnt->setText(QString::number(qint64(*cifras::LeerNumero32(NBoletoFin->text())) - *nro + 1));
    NBoletoFin->end(false);
    NBoletoFin->setFocus();
    return true;
}

// Counts the run. A run of 1 to 50 tickets that stays inside the booklet is accepted; any other
// last ticket goes back to the first, one ticket. False when there is no run to accept.
bool FrmBoletos::NBoletoFin_LostFocus()
{
    const auto ini = cifras::LeerNumero32(Nboleto->text());
    const auto fin = cifras::LeerNumero32(NBoletoFin->text());
    // Without a first ticket there is nothing to count; without a booklet, nothing to check yet.
    if (!ini || (!fin && LibrecoActual.PID == 0)) {
        LblCnt->clear();
        return false;
    }
    if (fin) {
        const qint64 cantidad = qint64(*fin) - *ini + 1;
        LblCnt->setText(QString::number(cantidad));
        if (cantidad >= 1 && cantidad <= stock::BoletosPorLibreco && !PasaDelLibreco(*fin))
            return true;
    }
    ctx_.mensajes.Mostrar(this, QStringLiteral("Numero de boleto incorrecto"));
    UnSoloBoleto();
    return false;
}

bool FrmBoletos::PasaDelLibreco(qint32 fin) const
{
    const auto hasta = cifras::LeerNumero32(LibrecoActual.Hasta);
    return LibrecoActual.PID != 0 && hasta && fin > *hasta;
}

void FrmBoletos::UnSoloBoleto()
{
    NBoletoFin->setText(Nboleto->text());
    LblCnt->setText(QStringLiteral("1"));
    NBoletoFin->end(false);
    NBoletoFin->setFocus();
}

void FrmBoletos::IDATO_Click(int i)
{
    if (LibrecoActual.PID == 0)
        return;
    const auto respuesta =
        ctx_.mensajes.Pedir(this, QString::fromLatin1(kPedidos[i]), QStringLiteral("Ingresar datos al libreco"),
                            LibrecoActual.*kCampos[kInterno + i]);
    // Too many digits even for 64 bits is still a number, only too big: the correction refuses it as such.
    const auto valor = cifras::LeerNumero(respuesta.value_or(QString()));
    if (!valor) {
        ctx_.mensajes.Informar(this, QStringLiteral("Deben ser valores numericos"));
        return;
    }
    Correccion c = Correccion::Rechazada;
    const qint32 serie = LibrecoActual.NrSerie.toInt();
    const qint32 pid = LibrecoActual.PID;
    if (!Protegido(ctx_, this,
                   [&] { c = rendicion::ActualizarDatoLibreco(ctx_.sesion, *valor, qint16(i), serie, pid); }))
        return;
    if (c == Correccion::Rechazada) {
        ctx_.mensajes.Informar(this, QStringLiteral("El valor no puede pasar de 2147483647"));
        return;
    }
    if (c == Correccion::SinLibreco) {
        VolverAEmpezar(QStringLiteral("El libreco ya no está asignado: busque el boleto de nuevo."));
        return;
    }
    if (!Nboleto_Enter())
        return;
    QWidget* siguiente[3] = {IDATO[1], IDATO[2], CmbUtil};
    siguiente[i]->setFocus();
}

void FrmBoletos::Grabar_Click()
{
    if (LibrecoActual.PID == 0)
        return;
    if (CmbUtil->currentIndex() < 0) {
        ctx_.mensajes.Mostrar(this, QStringLiteral("Seleccionar anulado/vendido"));
        return;
    }
    // The boxes may have changed since they were counted: the run saved is the one checked now.
    if (!NBoletoFin_LostFocus())
        return;
    // Both boxes hold ticket numbers once the run is accepted.
    const qint32 primero = *cifras::LeerNumero32(Nboleto->text());
    const qint32 ultimo = *cifras::LeerNumero32(NBoletoFin->text());
    RendicionReg r;
    static_cast<LibrecoReg&>(r) = LibrecoActual;
    r.Codigo = CmbUtil->currentText().left(1);
    r.NroBoleto = primero;
    r.Cantidad = static_cast<qint16>(qint64(ultimo) - primero + 1);
    // "N" returns the rest of the booklet and a run that reaches its last ticket leaves none: either
    // way the booklet leaves its service, with nothing to ask.
    r.Desasignar =
        r.Codigo == QLatin1String("N") || UsaElUltimo(r)
        || ctx_.mensajes.Mostrar(this, QStringLiteral("Desea desasignar el libreco actual?"), Mensajes::Icono::Pregunta,
                                 Mensajes::Botones::SiNo, QStringLiteral("Desasignar libreco"))
               != Mensajes::Respuesta::No;
    Rendicion resultado = Rendicion::DatosInvalidos;
    const bool sinError = Protegido(ctx_, this, [&] {
        r.FechaAux = FechaCorta(ctx_.sesion.FechaServidor());
        resultado = rendicion::GuardarRendicion(ctx_.sesion, r);
    });
    if (!sinError)
        return;
    if (resultado == Rendicion::Guardada) {
        close();
        return;
    }
    if (LibrecoCambiado(resultado))
        VolverAEmpezar(Motivo(resultado));
    else
        ctx_.mensajes.Informar(this, Motivo(resultado));
}

void FrmBoletos::cancelar_Click()
{
    Nboleto->clear();
    NBoletoFin->clear();
    SinLibreco();
    Nboleto->setFocus();
}

void FrmBoletos::SinLibreco()
{
    LblCnt->clear();
    for (QLabel* l : DataX)
        l->clear();
    LibrecoActual = {};
    Nboleto->setEnabled(true);
}

// The booklet on screen is out of date: say why and start again from a typed ticket.
void FrmBoletos::VolverAEmpezar(const QString& motivo)
{
    ctx_.mensajes.Informar(this, motivo);
    cancelar_Click();
}
