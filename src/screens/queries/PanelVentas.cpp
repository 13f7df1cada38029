/*
 * Builds and runs the sales side of the query screen: a calendar on the left, and a results frame
 * that stays hidden until a date is chosen. Three pairs of counts hold the day and month totals
 * for all forms, for one form and for one service. Data and INFO indexes 0–1, 2–3 and 4–5 belong
 * to these three in that order, and Contar writes each pair by its modo. Only a service query
 * fills the Msf1 grid of runs. Informe reads that grid, the service labels and Data[5] back to
 * build the monthly sheet that Exportar and VistaImpresion hand on.
 */
#include "PanelVentas.h"

#include "Contexto.h"
#include "controls/Calendario.h"
#include "controls/Etiqueta.h"
#include "controls/GraficoVentas.h"
#include "controls/Grilla.h"
#include "data/Cifras.h"
#include "data/Servicios.h"
#include "data/Ventas.h"
#include "report/InformeMensual.h"
#include "startup/Sesion.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using ventas::kVendido;
// The runs of a service's month in sight without scrolling.
constexpr int kFilasMsf1 = 6;

// Gives control-array style object names: Indice("Data", 4) is "Data(4)".
QString Indice(const char* control, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(control)).arg(i);
}

}  // namespace

PanelVentas::PanelVentas(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("PanelVentas"));

    Consultar = new QGroupBox(QStringLiteral("Consultar ventas"), this);
    Consultar->setObjectName(QStringLiteral("Consultar"));
    MV = new Calendario(Consultar);
    MV->setObjectName(QStringLiteral("MV"));
    MV->setAccessibleName(QStringLiteral("Fecha de la consulta de ventas"));
    (new QVBoxLayout(Consultar))->addWidget(MV);

    ConsultasV = new QGroupBox(QStringLiteral("Consulta de ventas"), this);
    ConsultasV->setObjectName(QStringLiteral("ConsultasV"));
    LBLFechac = Etiqueta(ConsultasV, QStringLiteral("LBLFechac"), QString());
    Lblexp =
        Etiqueta(ConsultasV, QStringLiteral("Lblexp"), QStringLiteral("Consulta de ventas para la fecha:"), LBLFechac);
    Msf1 = new Grilla(ConsultasV);
    Msf1->setObjectName(QStringLiteral("Msf1"));
    Msf1->setAccessibleName(QStringLiteral("Ventas del mes del servicio"));
    // The minimum height fits the header row, kFilasMsf1 data rows and the frame on both sides, so
    // six runs show before the grid has to scroll.
    Msf1->setMinimumHeight(Msf1->horizontalHeader()->sizeHint().height()
                           + kFilasMsf1 * Msf1->verticalHeader()->defaultSectionSize() + 2 * Msf1->frameWidth());
    Exportar = new QPushButton(QStringLiteral("Exportar excel"), ConsultasV);
    Exportar->setObjectName(QStringLiteral("Exportar"));
    VistaImpresion = new QPushButton(QStringLiteral("Vista de impresión"), ConsultasV);
    VistaImpresion->setObjectName(QStringLiteral("VistaImpresion"));
    Grafico = new GraficoVentas(ConsultasV);
    Grafico->setMinimumSize(TwipsAPixeles(this, 6600), TwipsAPixeles(this, 3600));

    auto* fecha = new QHBoxLayout;
    fecha->addWidget(Lblexp);
    fecha->addWidget(LBLFechac);
    fecha->addStretch();
    // The figures on the left; their month on the chart beside them, the service's runs below it.
    auto* cifras = new QVBoxLayout;
    cifras->addWidget(ConstruirTotales());
    cifras->addWidget(ConstruirFormulario());
    cifras->addWidget(ConstruirServicio());
    cifras->addStretch();
    auto* mes = new QVBoxLayout;
    mes->addWidget(Grafico, 1);
    mes->addWidget(Msf1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(Exportar);
    botones->addWidget(VistaImpresion);
    mes->addLayout(botones);
    auto* columnas = new QHBoxLayout;
    columnas->addLayout(cifras);
    columnas->addLayout(mes, 1);
    auto* v = new QVBoxLayout(ConsultasV);
    v->addLayout(fecha);
    v->addLayout(columnas);

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(Consultar, 0, Qt::AlignTop);
    h->addWidget(ConsultasV, 1);

    // The date is set before Conectar, so selectionChanged is not yet connected and MV_Click does
    // not run for it; the results frame stays hidden until the user picks a date.
    EncabezadoMsf1();
    ConsultasV->hide();
    Protegido(ctx_, this, [&] { MV->setSelectedDate(ctx_.sesion.FechaServidor()); });
    Conectar();
}

void PanelVentas::ParDeCifras(QWidget* padre, int i, const QString& texto)
{
    // Data[i] is made first because the INFO[i] call takes it as its last argument.
    Data[i] = Etiqueta(padre, Indice("Data", i), QString());
    Data[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    INFO[i] = Etiqueta(padre, Indice("INFO", i), texto, Data[i]);
}

QWidget* PanelVentas::ConstruirTotales()
{
    auto* w = new QWidget(ConsultasV);
    CmdConsultar = new QPushButton(QStringLiteral("Consultar"), w);
    CmdConsultar->setObjectName(QStringLiteral("CmdConsultar"));
    ParDeCifras(w, 0, QStringLiteral("Librecos vendidos para la fecha:"));
    ParDeCifras(w, 1, QStringLiteral("Librecos vendidos durante el mes:"));
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(CmdConsultar, 0, 0, Qt::AlignLeft);
    for (int i = 0; i < 2; ++i) {
        // Rows 1 and 2 go under the Consultar button in row 0: caption in column 0, count in
        // column 1, which takes the extra width.
        g->addWidget(INFO[i], 1 + i, 0);
        g->addWidget(Data[i], 1 + i, 1);
    }
    g->setColumnStretch(1, 1);
    return w;
}

QGroupBox* PanelVentas::ConstruirFormulario()
{
    Frame1 = new QGroupBox(QStringLiteral("Formulario"), ConsultasV);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    NrForm = new QLineEdit(Frame1);
    NrForm->setObjectName(QStringLiteral("NrForm"));
    NrForm->setAccessibleName(QStringLiteral("Formulario"));
    ParDeCifras(Frame1, 2, QStringLiteral("Librecos vendidos para la fecha:"));
    ParDeCifras(Frame1, 3, QStringLiteral("Librecos vendidos durante el mes:"));
    auto* g = new QGridLayout(Frame1);
    g->addWidget(NrForm, 0, 0);
    for (int i = 2; i < 4; ++i) {
        // i - 1 puts pairs 2 and 3 in rows 1 and 2, below the form number box in row 0.
        g->addWidget(INFO[i], i - 1, 0);
        g->addWidget(Data[i], i - 1, 1);
    }
    g->setColumnStretch(1, 1);
    return Frame1;
}

QGroupBox* PanelVentas::ConstruirServicio()
{
    ServiciosFram = new QGroupBox(ConsultasV);
    ServiciosFram->setObjectName(QStringLiteral("ServiciosFram"));
    SelxServ = new QPushButton(QStringLiteral("Seleccionar servicio"), ServiciosFram);
    SelxServ->setObjectName(QStringLiteral("SelxServ"));
    auto* servicio = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        LblData[i] = Etiqueta(ServiciosFram, Indice("LblData", i), QString());
        servicio->addWidget(LblData[i]);
    }
    servicio->addStretch();
    CmdConsultaB = new QPushButton(QStringLiteral("Consultar"), ServiciosFram);
    CmdConsultaB->setObjectName(QStringLiteral("CmdConsultaB"));
    ParDeCifras(ServiciosFram, 4, QStringLiteral("Librecos vendidos para la fecha:"));
    ParDeCifras(ServiciosFram, 5, QStringLiteral("Librecos vendidos durante el mes:"));
    auto* g = new QGridLayout(ServiciosFram);
    g->addWidget(SelxServ, 0, 0, Qt::AlignLeft);
    g->addLayout(servicio, 1, 0, 1, 2);
    g->addWidget(CmdConsultaB, 2, 0, Qt::AlignLeft);
    for (int i = 4; i < 6; ++i) {
        // i - 1 puts pairs 4 and 5 in rows 3 and 4, below the picker button (row 0), the three
        // service labels (row 1) and CmdConsultaB (row 2).
        g->addWidget(INFO[i], i - 1, 0);
        g->addWidget(Data[i], i - 1, 1);
    }
    g->setColumnStretch(1, 1);
    return ServiciosFram;
}

void PanelVentas::Conectar()
{
    // A date is chosen by a click, by Enter or by moving the selection with the keys.
    connect(MV, &QCalendarWidget::clicked, this, &PanelVentas::MV_Click);
    // A click that also moves the selection runs MV_Click more than once. Each run sets the same
    // title, label and header again.
    connect(MV, &Calendario::DblClick, this, &PanelVentas::MV_Click);
    connect(MV, &QCalendarWidget::selectionChanged, this, &PanelVentas::MV_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &PanelVentas::CmdConsultar_Click);
    connect(NrForm, &QLineEdit::returnPressed, this, &PanelVentas::NrForm_Enter);
    connect(SelxServ, &QPushButton::clicked, this, &PanelVentas::SelxServ_Click);
    connect(CmdConsultaB, &QPushButton::clicked, this, &PanelVentas::CmdConsultaB_Click);
    connect(Exportar, &QPushButton::clicked, this, &PanelVentas::Exportar_Click);
    connect(VistaImpresion, &QPushButton::clicked, this, &PanelVentas::VistaImpresion_Click);
    CmdConsultaB->installEventFilter(this);
}

bool PanelVentas::eventFilter(QObject* o, QEvent* e)
{
    // Any character typed on the service's "Consultar" runs it, as a press would.
    if (o == CmdConsultaB && e->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(e)->text();
        // Tab, arrows and Enter give empty or non-printable text, so they pass on to the button.
        // Any other character is swallowed once it has run the query.
        if (!t.isEmpty() && t.at(0).isPrint()) {
            CmdConsultaB_Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void PanelVentas::OcultarResultados()
{
    ConsultasV->hide();
    emit ResultadosVisibles(false);
}

void PanelVentas::MV_Click()
{
    // The frame title and LBLFechac show the same short date. Msf1's header is written again on
    // every date change.
    const QString fecha = FechaCorta(MV->selectedDate());
    ConsultasV->setTitle(fecha);
    ConsultasV->show();
    emit ResultadosVisibles(true);
    LBLFechac->setText(fecha);
    EncabezadoMsf1();
}

void PanelVentas::EncabezadoMsf1()
{
    Msf1->setCols(3);
    const QString titulos[] = {QStringLiteral("Fecha"), QStringLiteral("Formula"), QStringLiteral("Cantidad")};
    // These widths are in whatever unit Grilla::setColWidth takes; this code does not convert
    // them.
    const int anchos[] = {1500, 900, 1500};
    for (int c = 0; c < 3; ++c) {
        Msf1->setTextMatrix(0, c, titulos[c]);
        Msf1->setColWidth(c, anchos[c]);
    }
}

// modo picks both the query and the labels. For modo 3, CantidadBoletos is asked with 3 and
// VentasDelMes with 4; the results go to Data[2] and Data[3]. Both calls share one runs list, but
// only modo 5 copies it into Msf1. The chart is redrawn for every query with its asunto as title.
void PanelVentas::Contar(qint16 modo, const ventas::Filtro& filtro, const QString& asunto)
{
    const QDate fecha = MV->selectedDate();
    Protegido(ctx_, this, [&] {
        ListaLibrecos runs;
        const qint64 dia = ventas::CantidadBoletos(ctx_.sesion, fecha, modo, kVendido, filtro, runs);
        const ventas::VentasMes mes = ventas::VentasDelMes(ctx_.sesion, fecha, modo + 1, kVendido, filtro, runs);
        // Data[modo - 1] is the day count and Data[modo] the month count.
        Data[modo - 1]->setText(QString::number(dia));
        Data[modo]->setText(QString::number(mes.Total()));
        Grafico->Mostrar(mes, asunto);
        if (modo == 5)
            LlenarMsf1(runs);
    });
}

void PanelVentas::CmdConsultar_Click()
{
    // An empty filter counts every form.
    Contar(1, {}, QStringLiteral("Todos los formularios"));
}

void PanelVentas::NrForm_Enter()
{
    // The digits alone: a blank around them is refused as a letter would be.
    const QString texto = NrForm->text();
    // Input that is not all digits is dropped without a message. A number that is all digits but
    // does not fit 32 bits is reported as out of range.
    if (!cifras::SoloCifras(texto))
        return;
    const auto formula = cifras::LeerNumero32(texto);
    if (!formula) {
        ctx_.mensajes.Informar(this, QStringLiteral("Número de formulario fuera de rango"));
        return;
    }
    ventas::Filtro f;
    // The number is written back as text, so leading zeros go: "0042" filters on "42", and the
    // chart reads "Formulario 42".
    f.formula = QString::number(*formula);
    Contar(3, f, QStringLiteral("Formulario ") + f.formula);
}

void PanelVentas::SelxServ_Click()
{
    // ServiciosPedidos is only emitted when the service list was read without a failure reported
    // by Protegido.
    if (!Protegido(ctx_, this, [&] { ctx_.sesion.estado.ServiciosConsulta = servicios::ListarServicios(ctx_.sesion); }))
        return;
    emit ServiciosPedidos();
}

void PanelVentas::FijarServicio(const QString& horario, const QString& origen, const QString& destino)
{
    LblData[0]->setText(horario);
    LblData[1]->setText(origen);
    LblData[2]->setText(destino);
}

void PanelVentas::CmdConsultaB_Click()
{
    ventas::Filtro f;
    // The filter is whatever the labels hold. Before a service is chosen, all three are empty
    // strings.
    f.hora = LblData[0]->text();
    f.origen = LblData[1]->text();
    f.destino = LblData[2]->text();
    Contar(5, f, QStringLiteral("Servicio %1 %2 - %3").arg(f.hora, f.origen, f.destino));
}

void PanelVentas::LlenarMsf1(const ListaLibrecos& l)
{
    // Leaves only the header row, then adds one row per run. The count is bounded by both Cantidad
    // and the size of Reg.
    Msf1->setRows(1);
    QVector<QStringList> filas;
    for (int i = 0; i < l.Cantidad && i < l.Reg.size(); ++i)
        filas.append({l.Reg[i].Fecha, l.Reg[i].Formula, QString::number(l.Reg[i].CantBoletos)});
    Msf1->AddItems(filas);
}

Hoja PanelVentas::Informe() const
{
    QVector<QStringList> filas;
    // Starts at row 0, so the header titles go into the sheet as its first row. With no service
    // queried, that header is the only row.
    for (int f = 0; f < Msf1->Rows(); ++f)
        filas.append({Msf1->TextMatrix(f, 0), Msf1->TextMatrix(f, 1), Msf1->TextMatrix(f, 2)});
    // Data[5] is the month total of the service query.
    return informe_mensual::Armar(LblData[0]->text(), LblData[1]->text(), LblData[2]->text(), filas, Data[5]->text());
}

void PanelVentas::Exportar_Click()
{
    EntregarHoja(ctx_, this, Informe(), QStringLiteral("Informe mensual de ventas.xlsx"));
}

void PanelVentas::VistaImpresion_Click()
{
    MostrarVistaPrevia(ctx_, this, Informe(), QStringLiteral("Informe mensual de ventas"));
}
