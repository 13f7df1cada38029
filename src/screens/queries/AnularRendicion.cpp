/*
 * A dialog that shows a rendered run and asks for a reason, an authorising user and that user's
 * password to undo it. Anular hands the three values to anulacion::Anular inside Protegido, then
 * acts on the result. On success it reports, emits Anulada and accepts. When a typed field is at
 * fault it shows the message and moves the focus to that field, keeping the dialog open. For any
 * other outcome it shows the message and rejects.
 */
#include "AnularRendicion.h"

#include "Contexto.h"
#include "controls/Etiqueta.h"
#include "data/Anulacion.h"
#include "data/Textos.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString& Titulo()
{
    // Built once on the first call; the window and every message box use it as their title.
    static const QString t = QStringLiteral("Anular rendición");
    return t;
}

QString Servicio(const LibrecoReg& r)
{
    return r.Hora + QLatin1Char(' ') + r.Origen + QStringLiteral(" - ") + r.Destino;
}

}  // namespace

AnularRendicion::AnularRendicion(Contexto& ctx, const rendicion::RunRendido& run, QWidget* padre)
    : QDialog(padre), ctx_(ctx), run_(run)
{
    setObjectName(QStringLiteral("AnularRendicion"));
    setWindowTitle(Titulo());
    auto* datos = new QFormLayout;
    // The run as the query showed it: each value is read as itself, its caption tied to it.
    const LibrecoReg& r = run.registro;
    // The run's code is shown, with the record's Estado in brackets when it differs: code "R" with
    // Estado "A" reads "R (A)".
    const QString codigo = r.Estado == run.codigo ? run.codigo : run.codigo + QStringLiteral(" (") + r.Estado + ')';
    const QList<QPair<QString, QString>> filas{{QStringLiteral("Desde (Nro Boleto)"), r.Desde},
                                               {QStringLiteral("Hasta (Nro Boleto)"), r.Hasta},
                                               {QStringLiteral("Código"), codigo},
                                               {QStringLiteral("Fecha viaje"), r.Fecha},
                                               {QStringLiteral("Servicio"), Servicio(r)},
                                               {QStringLiteral("Nro de Serie"), r.NrSerie}};
    for (int i = 0; i < filas.size(); ++i) {
        // Object names carry the row's place in filas: Dato(0) is the first ticket number, Dato(5)
        // the serial number.
        QLabel* valor = Etiqueta(this, QStringLiteral("Dato(%1)").arg(i), filas[i].second);
        // The values can be selected with the mouse for copying but not edited.
        valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
        datos->addRow(Etiqueta(this, QStringLiteral("lblDato(%1)").arg(i), filas[i].first, valor), valor);
    }
    TxtMotivo = new QLineEdit(this);
    TxtMotivo->setObjectName(QStringLiteral("TxtMotivo"));
    // The reason is cut to textos::LargoMaximo characters as it is typed.
    TxtMotivo->setMaxLength(int(textos::LargoMaximo));
    TxtAutoriza = new QLineEdit(this);
    TxtAutoriza->setObjectName(QStringLiteral("TxtAutoriza"));
    TxtContra = new QLineEdit(this);
    TxtContra->setObjectName(QStringLiteral("TxtContra"));
    TxtContra->setEchoMode(QLineEdit::Password);
    auto* campos = new QFormLayout;
    campos->addRow(Etiqueta(this, QStringLiteral("lblMotivo"), QStringLiteral("Motivo"), TxtMotivo), TxtMotivo);
    campos->addRow(Etiqueta(this, QStringLiteral("lblAutoriza"), QStringLiteral("Usuario que autoriza"), TxtAutoriza),
                   TxtAutoriza);
    campos->addRow(Etiqueta(this, QStringLiteral("lblContra"), QStringLiteral("Contraseña"), TxtContra), TxtContra);
    // The reason box is at least as wide as 40 "x" characters in its font.
    TxtMotivo->setMinimumWidth(TxtMotivo->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('x'))));

    CmdAnular = new QPushButton(QStringLiteral("Anular"), this);
    CmdAnular->setObjectName(QStringLiteral("CmdAnular"));
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    // Enter after the password asks for the undoing, as at log-in; in the other fields it does nothing.
    CmdAnular->setAutoDefault(false);
    CmdCancelar->setAutoDefault(false);
    // Enter in the password box clicks Anular, and the click runs Anular through the connection
    // below.
    connect(TxtContra, &QLineEdit::returnPressed, CmdAnular, &QPushButton::click);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAnular);
    botones->addWidget(CmdCancelar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(datos);
    v->addLayout(campos);
    v->addLayout(botones);

    connect(CmdAnular, &QPushButton::clicked, this, &AnularRendicion::Anular);
    connect(CmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Typing starts at the reason, the first field to fill.
    TxtMotivo->setFocus();
}

void AnularRendicion::Anular()
{
    anulacion::Resultado r;
    // The request is read before the password box is cleared.
    const anulacion::Pedido pedido{TxtMotivo->text(), TxtAutoriza->text(), TxtContra->text()};
    // The password is not kept a moment longer than the check needs.
    TxtContra->clear();
    // When Protegido returns false, nothing more happens here and r is not read.
    if (!Protegido(ctx_, this, [&] { r = anulacion::Anular(ctx_.sesion, run_, pedido); }))
        return;
    const QString texto = anulacion::Mensaje(r);
    using E = anulacion::Estado;
    // The cases that break leave the focus on the field to correct and fall through to the message
    // after the switch.
    switch (r.estado) {
        case E::Hecha:
            ctx_.mensajes.Informar(this, texto, Titulo());
            emit Anulada();
            accept();
            return;
        case E::SinMotivo:
        case E::MotivoInvalido:
            TxtMotivo->setFocus();
            break;
        case E::MismoUsuario:
        case E::NivelInsuficiente:
        case E::AutorizanteInhabilitado:
            TxtAutoriza->setFocus();
            break;
        case E::NoAutorizado:
            TxtContra->setFocus();
            break;
        default:
            // What stands in the way is in the data, not in what was typed: nothing to correct here.
            ctx_.mensajes.Mostrar(this, texto, Mensajes::Icono::Exclamacion, Mensajes::Botones::Aceptar, Titulo());
            reject();
            return;
    }
    // The dialog stays open with its password box already empty, so the user corrects the field
    // and presses Anular again.
    ctx_.mensajes.Mostrar(this, texto, Mensajes::Icono::Exclamacion, Mensajes::Botones::Aceptar, Titulo());
}
