/*
 * Shows the day's services of the chosen route in a grid and turns a double-clicked row into an
 * EleccionServicio. Cargar_registros fills the grid from the session's ServiciosDia. FilaDeDatos
 * and FilaElegida read the current row back, refusing the header and a ticket form that is not a
 * number. A double click then loads that form's free ranges into RangosLibres before
 * ServicioElegido is emitted, so the receiver finds them ready; closing emits Cerrando.
 */
#include "Serv.h"

#include "Contexto.h"
#include "controls/Grilla.h"
#include "controls/ServiciosDiarios.h"
#include "data/Librecos.h"
#include "startup/Sesion.h"

#include <QCloseEvent>

#include <cmath>

Serv::Serv(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("Serv"));
    msf = ArmarServiciosDiarios(this,
                                {QStringLiteral("Nro"), QStringLiteral("Horario"), QStringLiteral("Origen"),
                                 QStringLiteral("Destino"), QStringLiteral("Formula")},
                                {1000, 2000, 1500, 1500, 1500}, 8000);
    connect(msf, &Grilla::DblClick, this, &Serv::msf_DblClick);
}

void Serv::Cargar_registros()
{
    // Cutting the grid to one row keeps only the header, so no row from an earlier load survives
    // the refill.
    msf->setRows(1);
    msf->hide();
    const ListaServicios& l = ctx_.sesion.estado.ServiciosDia;
    QVector<QStringList> filas;
    for (int i = 0; i <= l.Cantidad && i < l.Reg.size(); ++i) {
        const ServicioReg& r = l.Reg[i];
        if (r.Numero != 0)
            filas.append({QString::number(r.Numero), r.Horario, r.Origen, r.Destino, r.Formula});
    }
    msf->AddItems(filas);
    msf->show();
}

int Serv::FilaDeDatos() const
{
    // Row 0 is the header, and with only the header there is no data row, so 0 stands for "no data
    // row" in both cases.
    return msf->Rows() > 1 && msf->Row() >= 1 ? msf->Row() : 0;
}

std::optional<EleccionServicio> Serv::FilaElegida() const
{
    const int f = FilaDeDatos();
    bool ok = false;
    const double formula = msf->TextMatrix(f, 4).trimmed().toDouble(&ok);
    // The form must parse and lie in the non-negative 32-bit signed range; a fraction is cut off,
    // so "12.7" becomes "12".
    if (f == 0 || !ok || formula < 0 || formula >= 2147483648.0)
        return std::nullopt;
    EleccionServicio e;
    e.Formula = QString::number(static_cast<qint64>(std::trunc(formula)));
    e.Horario = msf->TextMatrix(f, 1);
    e.Origen = msf->TextMatrix(f, 2);
    e.Destino = msf->TextMatrix(f, 3);
    e.Numero = static_cast<qint16>(msf->TextMatrix(f, 0).toInt());
    return e;
}

void Serv::msf_DblClick()
{
    const int f = FilaDeDatos();
    if (f == 0)
        return;
    if (const std::optional<EleccionServicio> e = FilaElegida()) {
        // ServicioElegido goes out only when the free ranges were read without error; a failed
        // read emits nothing.
        if (LeerRangosLibres(*e))
            emit ServicioElegido(*e);
    } else
        ctx_.mensajes.Informar(this,
                               QStringLiteral("El formulario del servicio no es un número: ") + msf->TextMatrix(f, 4));
}

bool Serv::LeerRangosLibres(const EleccionServicio& e)
{
    return Protegido(ctx_, this, [&] {
        ctx_.sesion.estado.RangosLibres = librecos::ListarRangosLibresFormula(ctx_.sesion, e.Formula);
    });
}

void Serv::closeEvent(QCloseEvent* e)
{
    emit Cerrando();
    e->accept();
}
