#pragma once

#include "records/Registros.h"

#include <QWidget>

struct Contexto;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The ticket offices: name, enabled state and how many past days each may still work on.
class AbmSect : public QWidget {
    Q_OBJECT
public:
    static constexpr qint16 NivelRequerido = 2;
    explicit AbmSect(Contexto& ctx, QWidget* padre = nullptr);

private:
    void Form_Load();
    void CargarLista();
    void LISTA_DblClick();
    void CantDias_Change();
    void PSDA_Click();
    void Nuevo_Click();
    void AM_Click();
    void Editar(qint16 pid);

    Contexto& ctx_;
    QListWidget* LISTA;
    QLineEdit* Nombre;
    QCheckBox* HAB;
    QCheckBox* PSDA;
    QComboBox* CantDias;
    QLabel* LblPid;
    QPushButton* AM;
    ListaSectores sectores_;
    qint16 editado_ = 0;  // the sector "Modificar" writes; 0 while a new one is proposed
};
