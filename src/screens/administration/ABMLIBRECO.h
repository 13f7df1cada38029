#pragma once

#include "data/Librecos.h"
#include "records/Registros.h"

#include <QVector>
#include <QWidget>

#include <optional>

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
    // The whole number in a cell of the grid; nullopt when it holds none.
    std::optional<qint32> Entero(int col, int fila) const;
    bool Borrar(const librecos::RangoElegido& rango);
    bool Desasignar(const librecos::LibrecoVisto& libreco);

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
