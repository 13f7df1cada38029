#pragma once

#include "records/Registros.h"

#include <QWidget>

struct Contexto;
class Calendario;
class GraficoVentas;
class Hoja;
class Grilla;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ventas {
struct Filtro;
}

// The sales half of the query screen: the month calendar, the sold-ticket counts per date and
// month (all forms, one form, one service) with the month day by day on a chart, the sold runs of
// a service's month and its monthly report. The results frame shows once a date is chosen.
class PanelVentas : public QWidget {
    Q_OBJECT
public:
    explicit PanelVentas(Contexto& ctx, QWidget* padre = nullptr);

    // Hides the results frame (ConsultasV), as a booklet query does; choosing a date shows it again.
    void OcultarResultados();
    // The service the picker chose: its departure time, origin and destination.
    void FijarServicio(const QString& horario, const QString& origen, const QString& destino);

signals:
    // The results frame has just been shown or hidden: the host may give it room.
    void ResultadosVisibles(bool visibles);
    // "Seleccionar servicio": ServiciosConsulta holds every service, for a picker to offer.
    void ServiciosPedidos();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* ConstruirTotales();
    QGroupBox* ConstruirFormulario();
    QGroupBox* ConstruirServicio();
    void ParDeCifras(QWidget* padre, int i, const QString& texto);
    void Conectar();

    void MV_Click();
    void CmdConsultar_Click();
    void NrForm_Enter();
    void SelxServ_Click();
    void CmdConsultaB_Click();
    void Exportar_Click();
    void VistaImpresion_Click();
    // The monthly report of the service shown.
    Hoja Informe() const;
    void EncabezadoMsf1();
    // A date count (modo 1, 3 or 5) into Data(modo - 1) and its month into Data(modo) and the chart.
    void Contar(qint16 modo, const ventas::Filtro& filtro, const QString& asunto);
    void LlenarMsf1(const ListaLibrecos& l);

    Contexto& ctx_;
    QGroupBox* Consultar;
    Calendario* MV;
    QGroupBox* ConsultasV;
    QLabel* Lblexp;
    QLabel* LBLFechac;
    QPushButton* CmdConsultar;
    QLabel* INFO[6];
    QLabel* Data[6];
    QGroupBox* Frame1;
    QLineEdit* NrForm;
    QGroupBox* ServiciosFram;
    QPushButton* SelxServ;
    QLabel* LblData[3];
    QPushButton* CmdConsultaB;
    Grilla* Msf1;
    QPushButton* Exportar;
    QPushButton* VistaImpresion;
    GraficoVentas* Grafico;
};
