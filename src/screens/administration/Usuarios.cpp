/*
 * Shows the loaded users in a grid and hands one on for editing through the Editar signal. A
 * double-click sends the user on the chosen row with 1 as the last argument, and "Alta de usuario"
 * sends the PID ProximoPidUsuario returns, with empty fields and 0. RL fills the grid from the
 * session and keeps the records in lista_, which the double-click searches by PID.
 */
#include "Usuarios.h"

#include "Contexto.h"
#include "controls/Grilla.h"
#include "data/Usuarios.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives the level with its caption; a level outside 0 to 3 shows as empty.
QString TextoNivel(qint16 nivel)
{
    switch (nivel) {
        case 0:
            return QStringLiteral("0-Inhabilitado");
        case 1:
            return QStringLiteral("1-Usuario");
        case 2:
            return QStringLiteral("2-Administrador");
        case 3:
            return QStringLiteral("3-System Administrator");
        default:
            return {};
    }
}

}  // namespace

Usuarios::Usuarios(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("Usuarios"));
    setWindowTitle(QStringLiteral("Usuarios Cargados"));

    msf = new Grilla(this);
    msf->setObjectName(QStringLiteral("msf"));
    msf->setAccessibleName(QStringLiteral("Usuarios Cargados"));
    auto* CmdAlta = new QPushButton(QStringLiteral("Alta de usuario"), this);
    CmdAlta->setObjectName(QStringLiteral("CmdAlta"));
    auto* salir = new QPushButton(QStringLiteral("Salir"), this);
    salir->setObjectName(QStringLiteral("salir"));

    auto* botones = new QHBoxLayout;
    botones->addWidget(CmdAlta);
    botones->addStretch();
    botones->addWidget(salir);
    auto* v = new QVBoxLayout(this);
    v->addWidget(msf);
    v->addLayout(botones);
    resize(TwipsAPixeles(this, 12900), TwipsAPixeles(this, 5000));

    connect(msf, &Grilla::DblClick, this, &Usuarios::msf_DblClick);
    connect(CmdAlta, &QPushButton::clicked, this, &Usuarios::CmdAlta_Click);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);
    RL();
}

void Usuarios::RL()
{
    msf->setRows(1);
    msf->setCols(5);
    const int anchos[] = {1000, 2500, 3500, 2500, 3000};
    const QString titulos[] = {QStringLiteral("ID"), QStringLiteral("Nombre usuario"), QStringLiteral("Contraseña"),
                               QStringLiteral("Nombre completo"), QStringLiteral("Nvl acc")};
    for (int c = 0; c < 5; ++c) {
        msf->setColWidth(c, anchos[c]);
        msf->setTextMatrix(0, c, titulos[c]);
    }
    // Emptied first, so a failed read leaves no old records for the double-click to match.
    lista_ = {};
    Protegido(ctx_, this, [&] { lista_ = usuarios::ListarUsuarios(ctx_.sesion); });
    QVector<QStringList> filas;
    for (const UsuarioReg& u : lista_.Reg)  // the password is never shown
        filas << QStringList{QString::number(u.PID), u.Nusuario, QStringLiteral("**"), u.Nombre, TextoNivel(u.Nivel)};
    msf->AddItems(filas);
}

void Usuarios::msf_DblClick()
{
    const int pid = msf->TextMatrix(msf->Row(), 0).toInt();  // the header row gives 0
    for (const UsuarioReg& u : lista_.Reg) {
        // Only a record whose PID matches the row is sent, with 1 marking an existing user.
        if (u.PID == pid)
            emit Editar(u.PID, u.Nusuario, u.Contra, u.Nivel, u.Nombre, 1);
    }
}

void Usuarios::CmdAlta_Click()
{
    qint16 p = 0;
    // Editar is emitted only when the next PID was read without error.
    if (Protegido(ctx_, this, [&] { p = usuarios::ProximoPidUsuario(ctx_.sesion); }))
        emit Editar(p, QString(), QString(), 0, QString(), 0);
}
