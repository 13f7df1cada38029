/*
 * Main window built after log-in: a scrolling column with one button per sector, the fixed command
 * buttons and two status labels. Form_Load counts the sectors and creates their buttons one at a
 * time, stopping at the first that fails to load. Each button's index and sector PID are mirrored
 * into the session state, and a click reads the sector list and that sector's routes, then emits
 * SectorElegido. Ingresar fits the commands to the user's level, and closing unloads the working
 * screens before emitting SesionCerrada.
 */
#include "Sectores.h"

#include "Contexto.h"
#include "controls/Grilla.h"
#include "data/Sectores.h"
#include "startup/Sesion.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Sizes are given in twips and turned into pixels for each widget with TwipsAPixeles.
constexpr int AnchoBotonTwips = 2895;
constexpr int AltoBotonTwips = 495;
constexpr int SeparacionTwips = 10;
constexpr int AltoMarcoTwips = 5400;
}  // namespace

Sectores::Sectores(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("Sectores"));
    setWindowTitle(QStringLiteral("Sectores"));

    auto* Frame1 = new QGroupBox(QStringLiteral("Sectores"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Many sectors scroll inside the frame instead of falling off its lower edge.
    auto* desplazable = new QScrollArea(Frame1);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int ancho = TwipsAPixeles(this, AnchoBotonTwips);
    // The button panel has no layout: its buttons are placed by geometry, so its height has to be
    // set by hand once they exist.
    botonera_ = new QWidget;
    botonera_->resize(ancho, 0);
    desplazable->setWidget(botonera_);
    // Horizontal scrolling is off, so the minimum width leaves room for the full button width plus
    // the vertical scroll bar.
    desplazable->setMinimumWidth(ancho + desplazable->verticalScrollBar()->sizeHint().width());
    (new QVBoxLayout(Frame1))->addWidget(desplazable);
    Frame1->setFixedHeight(TwipsAPixeles(this, AltoMarcoTwips));

    CBOLETOS = Comando("CBOLETOS", QStringLiteral("Cargar Librecos"));
    auto* CMDCONSULTA = Comando("CMDCONSULTA", QStringLiteral("Consultas"));
    auto* CmdBoletos = Comando("CmdBoletos", QStringLiteral("Rendir Boletos"));
    Usuario = Comando("Usuario", QStringLiteral("ABM de objetos"));
    auto* CMDVA = Comando("CMDVA", QStringLiteral("Ver alarma"));
    auto* salir = Comando("salir", QStringLiteral("Salir"));

    auto* comandos = new QVBoxLayout;
    for (QPushButton* b : {CBOLETOS, CMDCONSULTA, CmdBoletos, Usuario})
        comandos->addWidget(b);
    // A gap one button high separates the alarm and exit commands from the work commands.
    comandos->addSpacing(TwipsAPixeles(this, AltoBotonTwips));
    comandos->addWidget(CMDVA);
    comandos->addWidget(salir);
    comandos->addStretch();

    auto* arriba = new QHBoxLayout;
    arriba->addWidget(Frame1);
    arriba->addLayout(comandos);
    auto* v = new QVBoxLayout(this);
    v->addLayout(arriba);
    for (int i = 0; i < 2; ++i) {
        LBLFECHA[i] = new QLabel(QStringLiteral("Fecha del servidor"), this);
        LBLFECHA[i]->setObjectName(QStringLiteral("LBLFECHA(%1)").arg(i));
        v->addWidget(LBLFECHA[i]);
    }

    connect(CBOLETOS, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar(QStringLiteral("CARGA")); });
    connect(Usuario, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar(QStringLiteral("ABM")); });
    connect(CMDCONSULTA, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar(QStringLiteral("Consultas")); });
    connect(CmdBoletos, &QPushButton::clicked, this, [this] { ctx_.ventanas.Mostrar(QStringLiteral("FrmBoletos")); });
    connect(CMDVA, &QPushButton::clicked, this, &Sectores::AlarmaPedida);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);
    Form_Load();
}

QPushButton* Sectores::Comando(const char* nombre, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(nombre));
    return b;
}

void Sectores::Form_Load()
{
    EstadoSesion& e = ctx_.sesion.estado;
    e.IndiceBoton.clear();
    e.PidSector.clear();
    e.CantBotones = 0;
    qint32 n = -1;
    if (!Protegido(ctx_, this, [&] { n = sectores::ContarSectores(ctx_.sesion); }))
        return;
    // k runs from 0 through n inclusive, so a count of 2 tries buttons 0, 1 and 2.
    for (qint32 k = 0; k <= n; ++k) {
        if (!CargarBotonSector(k))
            break;
    }
    if (!BtnSector.isEmpty())
        botonera_->resize(botonera_->width(), BtnSector.last()->geometry().bottom() + 1);
    // The alarm opens with the focus on "Exportar" and closes itself when nothing is overdue.
    if (n >= 0)
        ctx_.ventanas.Mostrar(QStringLiteral("Alarma"));
}

// Captions button k with the k-th enabled sector, places it under the previous one and records
// it in the sector-button table.
bool Sectores::CargarBotonSector(qint16 k)
{
    std::optional<sectores::SectorBoton> sector;
    // This returns false on a data error or when k yields no sector, and that ends Form_Load's
    // loop.
    if (!Protegido(ctx_, this, [&] { sector = sectores::CargarBotonSector(ctx_.sesion, k); }) || !sector)
        return false;

    // Doubling each '&' keeps an ampersand in a sector name from turning into a keyboard mnemonic.
    auto* b = new QPushButton(QString(sector->CENTRO).replace(QLatin1Char('&'), QLatin1String("&&")), botonera_);
    b->setObjectName(QStringLiteral("BtnSector(%1)").arg(k));
    const QSize tam(TwipsAPixeles(this, AnchoBotonTwips), TwipsAPixeles(this, AltoBotonTwips));
    if (BtnSector.isEmpty()) {
        b->setGeometry(QRect(QPoint(0, 0), tam));
    } else {
        const QRect previo = BtnSector.last()->geometry();
        b->setGeometry(
            QRect(QPoint(previo.left(), previo.top() + previo.height() + TwipsAPixeles(this, SeparacionTwips)), tam));
    }
    b->show();
    connect(b, &QPushButton::clicked, this, [this, k] { BtnSector_Click(k); });
    BtnSector << b;
    centros_ << sector->CENTRO;

    EstadoSesion& e = ctx_.sesion.estado;
    e.IndiceBoton << k;
    e.PidSector << sector->PID;
    ++e.CantBotones;
    return true;
}

void Sectores::BtnSector_Click(int index)
{
    const EstadoSesion& e = ctx_.sesion.estado;
    // The button's index is looked up in IndiceBoton to find where its PID sits in PidSector.
    const qsizetype p = e.IndiceBoton.indexOf(static_cast<qint16>(index));
    if (p < 0)
        return;
    const qint16 pid = e.PidSector.at(p);
    ListaSectores lista;
    QStringList rutas;
    if (!Protegido(ctx_, this, [&] {
            lista = sectores::ListarSectores(ctx_.sesion);
            rutas = sectores::CargarRutasSector(ctx_.sesion, pid);
        }))
        return;
    ctx_.sesion.estado.SectorActual = centros_.at(index);
    const qsizetype i = lista.PID.indexOf(pid);
    // A PID missing from the listed sectors gets 0 past days.
    const qint16 perDiaAnt = i < 0 ? 0 : lista.PerDiaAnt.at(i);
    emit SectorElegido(pid, perDiaAnt, rutas, centros_.at(index));
}

void Sectores::Ingresar(const QString& nombre, const QDate& fecha, qint16 nivel, bool servidor)
{
    setWindowTitle(QStringLiteral("Usuario: ") + nombre);
    LBLFECHA[0]->setText(QStringLiteral("Fecha del servidor: ") + FechaCorta(fecha));
    // Level 1 hides the ABM and load commands, and levels 2 and 3 show ABM again. CBOLETOS is
    // never shown again here, so it stays hidden after a level-1 session.
    if (nivel == 1) {
        Usuario->hide();
        CBOLETOS->hide();
    } else if (nivel == 2 || nivel == 3) {
        Usuario->show();
    }
    LBLFECHA[1]->setText(servidor ? QStringLiteral("Conectado con servidor")
                                  : QStringLiteral("Conectado con base local"));
}

void Sectores::closeEvent(QCloseEvent* e)
{
    ctx_.ventanas.Descargar(QStringLiteral("Asignacion"));
    ctx_.ventanas.Descargar(QStringLiteral("CARGA"));
    ctx_.ventanas.Descargar(QStringLiteral("Consultas"));
    ctx_.ventanas.Descargar(QStringLiteral("SelRutF"));
    ctx_.ventanas.Descargar(QStringLiteral("Serv"));
    ctx_.ventanas.Descargar(QStringLiteral("Alarma"));
    ctx_.ventanas.Descargar(QStringLiteral("FrmBoletos"));
    ctx_.ventanas.Descargar(QStringLiteral("Usuarios"));
    ctx_.ventanas.Descargar(QStringLiteral("ABM"));
    // Every other loaded window except this one and the log-in is unloaded, so the log-in survives
    // to come back.
    ctx_.ventanas.DescargarOtras({this, ctx_.ventanas.Cargada(QStringLiteral("Isesion"))});
    emit SesionCerrada();
    e->accept();
}
