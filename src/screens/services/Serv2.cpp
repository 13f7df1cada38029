/*
 * Lets the sales query pick one service from the full ServiciosConsulta list. Cargar_registros
 * sets the header and fills the grid. A double click on a data row emits that row's schedule,
 * origin and destination, and any double click then closes the screen. Closing brings back the
 * window given to FijarConsulta, which was minimised when it was set.
 */
#include "Serv2.h"

#include "Contexto.h"
#include "controls/Grilla.h"
#include "controls/ServiciosDiarios.h"
#include "startup/Sesion.h"

#include <QCloseEvent>

Serv2::Serv2(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("Serv2"));
    msf = ArmarServiciosDiarios(
        this, {QStringLiteral("Nro"), QStringLiteral("Horario"), QStringLiteral("Origen"), QStringLiteral("Destino")},
        {1000, 2000, 1500, 1500}, 7000);
    connect(msf, &Grilla::DblClick, this, &Serv2::msf_DblClick);
}

void Serv2::Cargar_registros()
{
    msf->FijarEncabezado(
        {QStringLiteral("Nro Ser"), QStringLiteral("Horario"), QStringLiteral("Origen"), QStringLiteral("Destino")},
        {1000, 1500, 1500, 1500});
    msf->hide();
    const ListaServicios& l = ctx_.sesion.estado.ServiciosConsulta;
    QVector<QStringList> filas;
    // Unlike the daily grid, rows with service number 0 are kept; only the first Cantidad entries
    // are shown.
    for (int i = 0; i < l.Cantidad && i < l.Reg.size(); ++i) {
        const ServicioReg& r = l.Reg[i];
        filas.append({QString::number(r.Numero), r.Horario, r.Origen, r.Destino});
    }
    msf->AddItems(filas);
    msf->show();
}

void Serv2::FijarConsulta(QWidget* consulta)
{
    consulta_ = consulta;
    // consulta_ is a QPointer, so a query window destroyed meanwhile is skipped here and on close.
    if (consulta_)
        consulta_->setWindowState(consulta_->windowState() | Qt::WindowMinimized);
}

void Serv2::msf_DblClick()
{
    // The header's double click closes the picker without choosing.
    const int f = msf->Row();
    if (f >= 1 && f < msf->Rows())
        emit ServicioElegido(msf->TextMatrix(f, 1), msf->TextMatrix(f, 2), msf->TextMatrix(f, 3));
    close();
}

void Serv2::closeEvent(QCloseEvent* e)
{
    if (consulta_)
        Ventanas::Traer(consulta_);
    e->accept();
}
