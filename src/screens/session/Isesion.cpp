/*
 * Log-in window that tries to open the database before the user has finished typing, then
 * validates the user. Showing the window starts a short single-shot timer. LlamarAlServidor then
 * probes the server with a bare TCP connection and, only if that connects, opens the session ahead
 * of time. Ingreso_Click cancels any pending probe, opens the connection, checks the database
 * schema and validates the name and password. For an enabled user it emits Ingresado, and levels 1
 * to 3 also hide this window and start the daily automatic backup over the main window.
 */
#include "Isesion.h"

#include "Contexto.h"
#include "RespaldoAutomatico.h"
#include "data/Usuarios.h"
#include "database/Forma.h"
#include "startup/Cifrado.h"
#include "startup/Sesion.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTimer>

Isesion::Isesion(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("Isesion"));
    setWindowTitle(QStringLiteral("Iniciar sesion"));

    Usr = new QLineEdit(this);
    Usr->setObjectName(QStringLiteral("Usr"));
    pwd = new QLineEdit(this);
    pwd->setObjectName(QStringLiteral("pwd"));
    pwd->setEchoMode(QLineEdit::Password);
    pwd->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    Ingreso = new QPushButton(QStringLiteral("INGRESAR"), this);
    Ingreso->setObjectName(QStringLiteral("Ingreso"));

    auto* usuario = new QLabel(QStringLiteral("USUARIO"), this);
    usuario->setObjectName(QStringLiteral("LBLINFO(0)"));
    usuario->setBuddy(Usr);
    auto* contra = new QLabel(QStringLiteral("CONTRASEÑA"), this);
    contra->setObjectName(QStringLiteral("LBLINFO(1)"));
    contra->setBuddy(pwd);

    auto* g = new QGridLayout(this);
    g->addWidget(usuario, 0, 0);
    g->addWidget(Usr, 0, 1);
    g->addWidget(contra, 1, 0);
    g->addWidget(pwd, 1, 1);
    g->addWidget(Ingreso, 2, 0, 1, 2);

    connect(Usr, &QLineEdit::returnPressed, this, &Isesion::Usr_Enter);
    // Enter in the password box moves the focus to the button instead of logging in at once.
    connect(pwd, &QLineEdit::returnPressed, Ingreso, qOverload<>(&QWidget::setFocus));
    connect(Ingreso, &QPushButton::clicked, this, &Isesion::Ingreso_Click);
    respaldo_ = new RespaldoAutomatico(ctx_, this);

    // Long enough for the window to be drawn first, far shorter than typing a name.
    deAntemano_ = new QTimer(this);
    deAntemano_->setSingleShot(true);
    deAntemano_->setInterval(200);
    connect(deAntemano_, &QTimer::timeout, this, &Isesion::LlamarAlServidor);
}

void Isesion::LlamarAlServidor()
{
    const auto direccion = ctx_.sesion.DireccionServidor();
    // Nothing is done when the window is hidden, when there is no server address, or while a probe
    // is still alive. llamada_ is a QPointer, so it clears itself once the probe is deleted.
    if (!isVisible() || !direccion || llamada_)
        return;
    // The window never waits on the server: the connection, which holds the window while it
    // opens, is opened only once the server took a call. A server that does not answer is left
    // to the attempt, which says so.
    llamada_ = new QTcpSocket(this);
    QTcpSocket* llamada = llamada_;
    connect(llamada, &QTcpSocket::connected, this, [this, llamada] {
        // The probe only checks that the server is reachable: it is dropped at once, and the real
        // session is opened only if the window is still waiting.
        llamada->abort();
        llamada->deleteLater();
        if (isVisible())
            ctx_.sesion.AbrirDeAntemano(ctx_.sesion.ubicacion().BaseLocal());
    });
    connect(llamada, &QTcpSocket::errorOccurred, llamada, &QObject::deleteLater);
    // As long as the connection itself would wait for the server.
    QTimer::singleShot(cifrado::kEsperaConexionS * 1000, llamada, &QObject::deleteLater);
    llamada->connectToHost(direccion->host, direccion->puerto);
}

void Isesion::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    deAntemano_->start();
}

void Isesion::PrepararIngreso()
{
    Usr->clear();
    pwd->clear();
    Usr->setFocus();
}

void Isesion::Usr_Enter()
{
    pwd->setFocus();
    // The one way into the connection settings before anyone has logged in.
    if (Usr->text() == QLatin1String("/cfg")) {
        ctx_.ventanas.Mostrar(QStringLiteral("Configuracion"));
        Usr->clear();
    }
}

void Isesion::Ingreso_Click()
{
    Sesion& s = ctx_.sesion;
    deAntemano_->stop();
    // Deleting the probe keeps its connected handler from opening a second connection during
    // log-in; with no probe the QPointer is null and the delete does nothing.
    delete llamada_;
    if (!s.AbrirParaIngresar(s.ubicacion().BaseLocal())) {
        QString aviso = QStringLiteral("No se puede establecer una conexion con el servidor solicitado");
        // On the local database the reason is the file: missing, or damaged.
        if (s.dialecto().motor() == Dialecto::Motor::SQLite && !s.ErrorConexion().isEmpty())
            aviso += QLatin1Char('\n') + s.ErrorConexion();
        ctx_.mensajes.Critico(this, aviso);
        return;
    }
    // Level and user are cleared before validation, so a failed log-in leaves none of an earlier
    // user's rights behind.
    s.estado.NivelUsuario = 0;
    s.estado.UsuarioActual.clear();
    esquema::Comprobacion version;
    usuarios::AnticiparIngreso(s, Usr->text());
    if (!Protegido(ctx_, this, [&] { version = forma::ComprobarBase(s); }))
        return;
    if (!version.usable()) {
        ctx_.mensajes.Critico(this, version.mensaje);
        return;
    }
    UsuarioReg rec;
    if (!Protegido(ctx_, this, [&] { rec = usuarios::ValidarUsuario(s, Usr->text(), pwd->text()); }))
        return;
    s.estado.NivelUsuario = rec.Nivel;
    // Level 0 means refused: Valido tells a disabled user apart from one that does not exist.
    if (rec.Nivel == 0) {
        if (rec.Valido)
            ctx_.mensajes.Informar(this, QStringLiteral("Usuario Inhabilitado por un supervisor"),
                                   QStringLiteral("Hable con su supervisor"));
        else
            ctx_.mensajes.Critico(this, QStringLiteral("No existe el usuario"), QStringLiteral("Error en login"));
        return;
    }
    s.Ingresado();
    // The last argument is true when the configured type is 0, the SQL Server choice of the
    // configuration screen.
    emit Ingresado(rec.Nombre, rec.Fecha, rec.Nivel, s.config().Tipo == 0);
    // Other levels leave this window shown with its boxes filled and start no backup.
    if (rec.Nivel >= 1 && rec.Nivel <= 3) {
        hide();
        Usr->clear();
        pwd->clear();
        respaldo_->Iniciar(ctx_.ventanas.Cargada(QStringLiteral("Sectores")));
    }
}
