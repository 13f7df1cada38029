#pragma once

#include "records/Registros.h"

#include <QWidget>

struct Contexto;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Settlement of a booklet, one run at a time: the clerk types the booklet's first unsettled
// ticket, checks its trip, gives the run's last ticket and state, corrects the bus or drivers if
// needed and saves. A save records the run and closes the screen.
class FrmBoletos : public QWidget {
    Q_OBJECT
public:
    explicit FrmBoletos(Contexto& ctx, QWidget* padre = nullptr);

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void Construir();
    QWidget* ArmarDatosLibreco();
    void OrdenDelFoco();

    bool Nboleto_Enter();
    bool NBoletoFin_LostFocus();
    void IDATO_Click(int i);
    void Grabar_Click();
    void cancelar_Click();

    bool PasaDelLibreco(qint32 fin) const;
    void UnSoloBoleto();
    void SinLibreco();
    void VolverAEmpezar(const QString& motivo);

    Contexto& ctx_;
    QLineEdit* Nboleto;
    QLineEdit* NBoletoFin;
    QLabel* LblCnt;
    QComboBox* CmbUtil;
    QPushButton* IDATO[3];
    QPushButton* Grabar;
    QPushButton* cancelar;
    QPushButton* salir;
    QLabel* DataX[12];
    // The booklet shown, as the look-up gave it; PID 0 while none is. The labels only show it.
    LibrecoReg LibrecoActual;
};
