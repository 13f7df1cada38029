/*
 * Runs the day's first automatic backup on a background thread. Iniciar returns early for a
 * server, while a copy is running, or when today was already tried or already backed up. Otherwise
 * it starts a low-priority thread with its own Sesion, and a one-second timer shows a progress
 * dialog only if the copy is still running by then. When the thread finishes, Terminar joins and
 * deletes it, closes the dialog and reports a failure in the log and to the user.
 */
#include "RespaldoAutomatico.h"

#include "Contexto.h"
#include "startup/Sesion.h"

#include <QProgressDialog>
#include <QThread>
#include <QTimer>

RespaldoAutomatico::RespaldoAutomatico(Contexto& ctx, QObject* padre) : QObject(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("RespaldoAutomatico"));
}

RespaldoAutomatico::~RespaldoAutomatico()
{
    if (hilo_) {
        hilo_->wait();
        delete hilo_;
    }
}

void RespaldoAutomatico::Iniciar(QWidget* ventana)
{
    const Sesion& s = ctx_.sesion;
    const QDateTime ahora = QDateTime::currentDateTime();
    if (s.config().Tipo == 0 || hilo_ || intentado_ == ahora.date())
        return;
    // Today is marked as tried before looking for an existing backup, so a second log-in on the
    // same day does not check again.
    intentado_ = ahora.date();
    if (respaldo::HayRespaldoDelDia(respaldo::CarpetaPredeterminada(s.config(), s.ubicacion()), ahora.date()))
        return;
    ventana_ = ventana;
    // Qt connections belong to the thread that opened them: the copy opens its own.
    hilo_ = QThread::create([this, config = s.config(), ubicacion = s.ubicacion(), ahora] {
        Sesion propia(config, ubicacion);
        if (propia.AbrirConexion(ubicacion.BaseLocal()))
            resultado_ = respaldo::RespaldoDiario(propia, ahora, config.RespaldosGuardar);
        else
            resultado_ = {false, {}, propia.ErrorConexion(), {}};
    });
    connect(hilo_, &QThread::finished, this, &RespaldoAutomatico::Terminar);
    QTimer::singleShot(1000, this, &RespaldoAutomatico::MostrarProgreso);
    hilo_->start(QThread::LowPriority);
}

void RespaldoAutomatico::MostrarProgreso()
{
    if (!hilo_ || progreso_)
        return;
    progreso_ =
        new QProgressDialog(QStringLiteral("Copiando la base de datos al respaldo de hoy…"), QString(), 0, 0, ventana_);
    progreso_->setObjectName(QStringLiteral("RespaldoEnCurso"));
    progreso_->setWindowTitle(QStringLiteral("Respaldo"));
    progreso_->setWindowModality(Qt::NonModal);
    progreso_->setAttribute(Qt::WA_DeleteOnClose);
    progreso_->show();
}

void RespaldoAutomatico::Terminar()
{
    // finished is emitted just as the thread ends, so this wait returns at once and the thread can
    // be deleted and resultado_ read.
    hilo_->wait();
    delete hilo_;
    hilo_ = nullptr;
    if (progreso_)
        progreso_->close();
    if (!resultado_.ok) {
        ctx_.sesion.EscribirLog(QStringLiteral("Respaldo automático fallido: ") + resultado_.mensaje);
        ctx_.mensajes.Mostrar(ventana_,
                              QStringLiteral("No se pudo hacer el respaldo automático de hoy:\n%1\nPuede seguir "
                                             "trabajando; avise al administrador del sistema.")
                                  .arg(resultado_.mensaje),
                              Mensajes::Icono::Exclamacion);
    }
    emit Terminado(resultado_.ok);
}
