#pragma once

#include <QDate>
#include <QPointer>
#include <QWidget>

struct Contexto;
class QLabel;
class QLineEdit;
class QPushButton;
class QTcpSocket;
class QTimer;
class RespaldoAutomatico;

// The log-in window: opens the connection while it waits, checks the user and opens the main
// window with the commands the user's level allows.
class Isesion : public QWidget {
    Q_OBJECT
public:
    explicit Isesion(Contexto& ctx, QWidget* padre = nullptr);

    // Back from the main window: empty boxes, the focus in the user name.
    void PrepararIngreso();

signals:
    // A user of some level was let in: the main window takes the name, the log-in date, the level
    // and whether the database is a server.
    void Ingresado(const QString& nombre, const QDate& fecha, qint16 nivel, bool servidor);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Usr_Enter();
    void Ingreso_Click();
    void LlamarAlServidor();

    Contexto& ctx_;
    QLineEdit* Usr;
    QLineEdit* pwd;
    QPushButton* Ingreso;
    RespaldoAutomatico* respaldo_;
    QTimer* deAntemano_;            // opens the connection once the window is on screen
    QPointer<QTcpSocket> llamada_;  // the call that tells whether the server answers
};
