#pragma once

#include "database/Respaldo.h"

#include <QDate>
#include <QObject>
#include <QPointer>

struct Contexto;
class QProgressDialog;
class QThread;
class QWidget;

// The automatic backup of the local database at the first log-in of each day. The copy runs in a
// thread of its own on its own connection, so the clerk goes on working; a progress window shows
// only when it takes over a second. A failure is told once and written to the run log.
class RespaldoAutomatico : public QObject {
    Q_OBJECT
public:
    explicit RespaldoAutomatico(Contexto& ctx, QObject* padre = nullptr);
    // Waits for a copy under way.
    ~RespaldoAutomatico() override;

    // After a log-in; a failure is told over ventana. Does nothing on a server, while a copy runs,
    // when today's backup is there or when today's was already tried in this run of the program.
    void Iniciar(QWidget* ventana);
    bool enCurso() const { return hilo_ != nullptr; }

signals:
    void Terminado(bool ok);

private:
    void MostrarProgreso();
    void Terminar();

    Contexto& ctx_;
    QThread* hilo_ = nullptr;
    QPointer<QWidget> ventana_;
    QPointer<QProgressDialog> progreso_;
    QDate intentado_;
    respaldo::Resultado resultado_;  // written by the thread, read once it has finished
};
