#pragma once

#include <QWidget>

struct Contexto;
class QLabel;
class QLineEdit;
class QPushButton;
class RespaldoAutomatico;

// The log-in window: every attempt opens a new connection, checks the user and opens the main
// window with the commands the user's level allows.
class Isesion : public QWidget {
    Q_OBJECT
public:
    explicit Isesion(Contexto& ctx, QWidget* padre = nullptr);

    // Back from the main window: empty boxes, the focus in the user name.
    void PrepararIngreso();

private:
    void Usr_Enter();
    void Ingreso_Click();

    Contexto& ctx_;
    QLineEdit* Usr;
    QLineEdit* pwd;
    QPushButton* Ingreso;
    RespaldoAutomatico* respaldo_;
};
