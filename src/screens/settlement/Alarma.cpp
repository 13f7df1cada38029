/*
 * Builds the alarm window, reads the booklets still pending at a cutoff date and lists them in a
 * grid whose row 0 is the header. The constructor must run Construir before LeerPendientes,
 * because the read writes the cutoff into LBLFECHA[1]. It must run LlenarGrilla after the read,
 * because the grid is filled from Pendientes. FechaLimite and Pendientes come from that single
 * read and feed both buttons, so export and preview show the list as it was loaded. The close
 * timer and HayPendientes both judge emptiness by the grid's row count, where 1 means the header
 * alone.
 */
#include "Alarma.h"

#include "Contexto.h"
#include "controls/Etiqueta.h"
#include "controls/Grilla.h"
#include "data/Rendicion.h"
#include "report/HojaAlarma.h"
#include "startup/Sesion.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Heights in twips, turned into pixels for this grid by TwipsAPixeles.
constexpr int AltoEncabezadoTwips = 600;
constexpr int AltoFilaTwips = 400;
constexpr int FilasVisibles = 6;
}  // namespace

Alarma::Alarma(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("Alarma"));
    setWindowTitle(QStringLiteral("Formularios sin asignar"));
    Construir();
    const bool leida = LeerPendientes();
    LlenarGrilla();
    // After a database failure an empty grid says nothing about overdue booklets: the screen
    // stays with the error instead of vanishing as if all were settled.
    if (leida)
        tmrsalir->start();
}

void Alarma::Construir()
{
    LBLFECHA[1] = Etiqueta(this, QStringLiteral("LBLFECHA(1)"), QString());
    LBLFECHA[0] = Etiqueta(this, QStringLiteral("LBLFECHA(0)"), QStringLiteral("FECHA FINAL:"), LBLFECHA[1]);
    QPalette rojo = LBLFECHA[1]->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    LBLFECHA[1]->setPalette(rojo);

    msf = new Grilla(this);
    msf->setObjectName(QStringLiteral("msf"));
    msf->setAccessibleName(QStringLiteral("Librecos pendientes"));
    msf->horizontalHeader()->setFixedHeight(TwipsAPixeles(msf, AltoEncabezadoTwips));
    msf->verticalHeader()->setDefaultSectionSize(TwipsAPixeles(msf, AltoFilaTwips));
    // Tall enough for the header and six rows without scrolling: 600 + 6 × 400 = 3000 twips,
    // converted, plus the frame at top and bottom.
    msf->setMinimumHeight(TwipsAPixeles(msf, AltoEncabezadoTwips + FilasVisibles * AltoFilaTwips)
                          + 2 * msf->frameWidth());

    Label1 = Etiqueta(this, QStringLiteral("Label1"),
                      QStringLiteral("POR FAVOR, EN LA CARGA PRIORIZAR LA CARGA DE LIBRECOS DETALLADOS EN EL CUADRO "
                                     "ANTERIOR.- MUCHAS GRACIAS.-"));
    Label1->setWordWrap(true);
    Exportar = new QPushButton(QStringLiteral("Exportar"), this);
    Exportar->setObjectName(QStringLiteral("Exportar"));
    VistaImpresion = new QPushButton(QStringLiteral("Vista de impresión"), this);
    VistaImpresion->setObjectName(QStringLiteral("VistaImpresion"));

    auto* fecha = new QHBoxLayout;
    fecha->addWidget(LBLFECHA[0]);
    fecha->addWidget(LBLFECHA[1]);
    fecha->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addLayout(fecha);
    v->addWidget(msf, 1);
    v->addWidget(Label1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Exportar);
    botones->addWidget(VistaImpresion);
    v->addLayout(botones);
    Exportar->setFocus();

    tmrsalir = new QTimer(this);
    tmrsalir->setObjectName(QStringLiteral("tmrsalir"));
    // Single-shot and started only by the constructor, so the empty-list check runs once, 200 ms
    // after the screen is built.
    tmrsalir->setInterval(200);
    tmrsalir->setSingleShot(true);

    connect(tmrsalir, &QTimer::timeout, this, &Alarma::tmrsalir_Timer);
    connect(Exportar, &QPushButton::clicked, this, &Alarma::Exportar_Click);
    connect(VistaImpresion, &QPushButton::clicked, this, &Alarma::VistaImpresion_Click);
}

bool Alarma::LeerPendientes()
{
    return Protegido(ctx_, this, [&] {
        // The cutoff is the session's server date minus hoja_alarma::kDiasDeGracia days, and the
        // same date is shown in red beside FECHA FINAL.
        FechaLimite = ctx_.sesion.FechaServidor().addDays(-hoja_alarma::kDiasDeGracia);
        LBLFECHA[1]->setText(FechaCorta(FechaLimite));
        Pendientes = rendicion::ListarLibrecosPendientes(ctx_.sesion, FechaLimite);
    });
}

void Alarma::LlenarGrilla()
{
    msf->hide();
    // Resetting to the header row alone keeps a second fill from stacking on the first. With an
    // empty Pendientes, as after a failed read, the header is all that remains.
    msf->setRows(1);
    msf->setCols(4);
    const QString titulos[] = {QStringLiteral("Nro"), QStringLiteral("Desde"), QStringLiteral("Hasta"),
                               QStringLiteral("Fecha")};
    const int anchos[] = {1200, 1800, 1800, 1800};
    for (int c = 0; c < 4; ++c) {
        msf->setTextMatrix(0, c, titulos[c]);
        msf->setColWidth(c, anchos[c]);
    }
    QVector<QStringList> filas;
    // One row per booklet, in the order the read returned them: number, first and last ticket, and
    // FechaAux.
    for (const LibrecoReg& r : std::as_const(Pendientes.Reg))
        filas << QStringList{QString::number(r.PID), r.Desde, r.Hasta, r.FechaAux};
    msf->AddItems(filas);
    msf->show();
}

void Alarma::tmrsalir_Timer()
{
    // One row is only the header: nothing is pending, so the window closes itself.
    if (msf->Rows() <= 1)
        close();
}

void Alarma::Exportar_Click()
{
    EntregarHoja(ctx_, this, hoja_alarma::Armar(Pendientes, FechaLimite), QStringLiteral("Librecos pendientes.xlsx"));
}

void Alarma::VistaImpresion_Click()
{
    MostrarVistaPrevia(ctx_, this, hoja_alarma::Armar(Pendientes, FechaLimite), QStringLiteral("Librecos pendientes"));
}

bool Alarma::HayPendientes() const
{
    // Same test as the close timer: more than the header row.
    return msf->Rows() > 1;
}
