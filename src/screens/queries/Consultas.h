#pragma once

#include "records/Registros.h"

#include <QVector>
#include <QWidget>

struct Contexto;
class ConsultaBoleto;
class Grilla;
class PanelVentas;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

// The query screen: free stock (all forms or one), booklets assigned and unused, booklets partly
// settled, the settled run of one ticket, and the printable lists. Administrators also get the
// sales half beside it.
class Consultas : public QWidget {
    Q_OBJECT
public:
    explicit Consultas(Contexto& ctx, QWidget* padre = nullptr);

    // The sales half, for the service picker to answer.
    PanelVentas& PanelDeVentas() { return *Ventas; }

signals:
    // The screen unloads.
    void Descargada();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    class Ocupado;

    // The sales results frame coming and going.
    void ResultadosDeVentas(bool visibles);
    void Construir();
    QGroupBox* ArmarOpciones();
    QGroupBox* ArmarListas();
    void CargarFormulas();
    void OrdenDelFoco();
    void AnchoDeVentas();

    void oSelCon_Click(int i);
    void ListarLibrecos(int opcion);
    void Seleccion_Click(int k);
    void CMDCONSULTA_Click();
    void CmdImprimir_Click();
    void CP_Click();
    void ContarRegistros();
    QVector<QStringList> FilasDeDatos() const;

    Contexto& ctx_;
    QGroupBox* FrmCon2;
    QRadioButton* oSelCon[4];
    QLineEdit* TxtCnsBol;
    QGroupBox* FrmCon;
    Grilla* msf;
    QToolButton* Picture1;
    QGroupBox* FrmFormula;
    QVector<QRadioButton*> Seleccion;
    QPushButton* CMDCONSULTA;
    QLabel* LblCntReg[2];
    QProgressBar* PB1;
    ConsultaBoleto* DataLibreco;
    QWidget* Resultados;  // FrmCon and DataLibreco, where the sales results show instead
    QPushButton* CmdImprimir;
    QPushButton* salir;
    QTimer* tmrsalir;
    QMenu* mnu;
    QAction* CP;
    PanelVentas* Ventas;

    ListaFormularios Formulas;
    int FormulaSel = 0;  // 0 until a filter is chosen; k + 1 for Seleccion(k)
    QString FormulaSelTexto;
    int OpcionConsulta = 0;
    bool ocupado_ = false;           // a list is being printed with window events running
    bool cerrarAlTerminar_ = false;  // the user closed the screen meanwhile
};
