#pragma once

#include "data/Rendicion.h"

#include <QDialog>

struct Contexto;
class QLineEdit;
class QPushButton;

// "Anular rendición": undoes the settled run shown by the ticket query, with a reason and the
// approval of a second user of level 2 or more, who types their own password.
class AnularRendicion : public QDialog {
    Q_OBJECT
public:
    AnularRendicion(Contexto& ctx, const rendicion::RunRendido& run, QWidget* padre = nullptr);

signals:
    // The run was undone; the query no longer shows it.
    void Anulada();

private:
    void Anular();

    Contexto& ctx_;
    rendicion::RunRendido run_;
    QLineEdit* TxtMotivo;
    QLineEdit* TxtAutoriza;
    QLineEdit* TxtContra;
    QPushButton* CmdAnular;
    QPushButton* CmdCancelar;
};
