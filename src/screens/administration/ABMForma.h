#pragma once

#include "records/Registros.h"

#include <QWidget>

struct Contexto;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

// Maintenance of the ticket-form catalogue. Forms are never deleted: a form leaves use when it
// is no longer active.
class ABMForma : public QWidget {
    Q_OBJECT
public:
    static constexpr qint16 NivelRequerido = 2;

    explicit ABMForma(Contexto& ctx, QWidget* padre = nullptr);

private:
    void Form_Load();
    void NrForm_Change();
    void Formularios_DblClick();
    void Formularios_MouseDown(const QPoint& posicion);
    void Agrega_Click();

    Contexto& ctx_;
    ListaFormularios lista_;
    bool Modificando = false;

    QListWidget* Formularios;
    QLabel* PID;
    QLineEdit* NrForm;
    QCheckBox* Activo;
    QPushButton* Agrega;
    QMenu* mnu;
};
