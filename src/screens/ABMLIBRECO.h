#pragma once

#include "data/Registros.h"

#include <QVector>
#include <QWidget>

struct Contexto;
class Grilla;
class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;

// The administrators' undo of stock and booklets: the free-stock and booklet lists, with
// "Borrar / Desasignar" to delete a free range or give an untouched booklet back to free stock.
class ABMLIBRECO : public QWidget {
    Q_OBJECT
public:
    static constexpr qint16 NivelRequerido = 2;
    explicit ABMLIBRECO(Contexto& ctx, QWidget* padre = nullptr);

private:
    void Construir();
    void CargarFormulas();
    void oSelCon_Click(int i);
    void CMDCONSULTA_Click();
    void BRRDEs_Click();
    bool Borrar(qint32 pid);
    bool Desasignar(qint32 pid);

    Contexto& ctx_;
    QGroupBox* FrmCon2;
    QRadioButton* oSelCon[3];
    QGroupBox* FrmCon;
    Grilla* msf;
    QGroupBox* FrmFormula;
    QVector<QRadioButton*> Seleccion;
    QPushButton* CMDCONSULTA;
    QPushButton* Command1;
    QTimer* tmrsalir;
    QMenu* mnu;
    QAction* BRRDEs;

    ListaFormularios Formulas;
    int FormulaSel = 0;  // 0 until a filter is chosen; k + 1 for Seleccion(k)
    int Opcion = 0;
};
