#include "ABMUsuarios.h"

#include "Contexto.h"
#include "controls/Etiqueta.h"
#include "data/Usuarios.h"
#include "startup/Sesion.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {
const QString AccesoDenegado = QStringLiteral("Acceso denegado");
}

ABMUsuarios::ABMUsuarios(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("ABMUsuarios"));
    setWindowTitle(QStringLiteral("ABM Usuarios"));

    Usr = new QLineEdit(this);
    Usr->setObjectName(QStringLiteral("Usr"));
    Usr->installEventFilter(this);
    Pass = new QLineEdit(this);
    Pass->setObjectName(QStringLiteral("Pass"));
    Pass->setEchoMode(QLineEdit::Password);
    Pass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Niv = new QListWidget(this);
    Niv->setObjectName(QStringLiteral("Niv"));
    // Level 3 is given outside the program.
    Niv->addItems({QStringLiteral("0-Deshabilitado"), QStringLiteral("1-Usuario"), QStringLiteral("2-Administrador")});
    Niv->setMaximumHeight(Niv->sizeHintForRow(0) * 3 + 2 * Niv->frameWidth());
    NComp = new QLineEdit(this);
    NComp->setObjectName(QStringLiteral("NComp"));
    auto* CmdGrd = new QPushButton(QStringLiteral("GUARDAR"), this);
    CmdGrd->setObjectName(QStringLiteral("CmdGrd"));
    auto* Command1 = new QPushButton(QStringLiteral("Salir"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto* g = new QGridLayout(this);
    const QString textos[] = {QStringLiteral("NOMBRE DE USUARIO"), QStringLiteral("CONTRASEÑA"),
                              QStringLiteral("NIVEL DE ACCESO"), QStringLiteral("NOMBRE Y/O APELLIDO")};
    QWidget* const campos[] = {Usr, Pass, Niv, NComp};
    for (int i = 0; i < 4; ++i) {
        g->addWidget(Etiqueta(this, QStringLiteral("LBL(%1)").arg(i), textos[i], campos[i]), i, 0);
        g->addWidget(campos[i], i, 1);
    }
    g->addWidget(CmdGrd, 4, 0);
    g->addWidget(Command1, 4, 1, Qt::AlignRight);

    connect(CmdGrd, &QPushButton::clicked, this, &ABMUsuarios::CmdGrd_Click);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

// The stored password is never put back in the box: an existing user opens with it empty, and
// saving with it still empty keeps the stored one.
void ABMUsuarios::Cambio(qint16 PID, const QString& Usuario, [[maybe_unused]] const QString& Contra, qint16 Nivel,
                         const QString& Nombre, qint16 TIPO)
{
    tipo_ = TIPO;
    pid_ = PID;
    Usr->setText(Usuario);
    Pass->clear();
    NComp->setText(Nombre);
    if (Nivel > ctx_.sesion.estado.NivelUsuario) {
        ctx_.mensajes.Informar(this, QStringLiteral("No se puede modificar un nivel por encima al suyo"),
                               AccesoDenegado);
        close();
    } else if (Nivel == 3) {
        ctx_.mensajes.Informar(this, QStringLiteral("No se puede borrar un administrador de sistema"), AccesoDenegado);
        close();
    } else {
        Niv->setCurrentRow(Nivel);
        if (!ctx_.ventanas.Mostrar<ABMUsuarios>())
            close();
    }
}

bool ABMUsuarios::eventFilter(QObject* objeto, QEvent* evento)
{
    // Switching to another program or opening the box's own pop-up menu is not leaving the box.
    if (objeto == Usr && evento->type() == QEvent::FocusOut) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            Usr_LostFocus();
    }
    return QWidget::eventFilter(objeto, evento);
}

void ABMUsuarios::Usr_LostFocus()
{
    static const QString prohibidos = QStringLiteral(" ,'@\t#");
    const QString t = Usr->text();
    if (std::any_of(t.cbegin(), t.cend(), [](QChar c) { return prohibidos.contains(c); }))
        ctx_.mensajes.Mostrar(this,
                              QStringLiteral("El Nombre de usuario no debe tener espacios ni caracteres especiales"));
    Usr->setText(t.toLower());
}

void ABMUsuarios::CmdGrd_Click()
{
    // A new user needs a password; an existing one keeps his when the box is left empty.
    if (Usr->text().isEmpty() || NComp->text().isEmpty() || Niv->currentRow() < 0
        || (tipo_ == 0 && Pass->text().isEmpty()))
        return;
    // The editor outlives a log-out, so the user logged in now decides: only an administrator
    // saves, and never at a level above his own. Niv stops at 2, so both come to one check.
    const qint16 propio = ctx_.sesion.estado.NivelUsuario;
    if (propio < NivelRequerido || Niv->currentRow() > propio) {
        ctx_.mensajes.Informar(this, QStringLiteral("Su nivel de acceso no permite guardar este usuario"),
                               AccesoDenegado);
        return;
    }
    UsuarioReg rec;
    rec.Nusuario = Usr->text().toLower();
    rec.Contra = Pass->text();
    rec.Nombre = NComp->text();
    rec.Nivel = static_cast<qint16>(Niv->currentRow());
    rec.PID = pid_;
    const bool ok = Protegido(ctx_, this, [&] {
        if (tipo_ == 0)
            usuarios::AgregarUsuario(ctx_.sesion, rec);
        else
            usuarios::ModificarUsuario(ctx_.sesion, rec);
    });
    if (!ok)
        return;
    emit Guardado();
    close();
}
