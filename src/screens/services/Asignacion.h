#pragma once

#include <QWidget>

struct Contexto;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Hands one or two free stock ranges of the service's ticket form to the service as booklets
// for the travel date, with one booklet serial.
class Asignacion : public QWidget {
    Q_OBJECT
public:
    explicit Asignacion(Contexto& ctx, QWidget* padre = nullptr);

    // Lists the free ranges the daily services grid left in the session state, and shows the screen.
    void CargarBoletos();
    // The service being served. The origin is kept for the save but not shown.
    void HDF(const QString& horario, const QString& destino, const QString& formula, const QString& origen,
             qint16 numeroServicio);
    // The travel date as the route selection's date box holds it (day/month/year).
    void FijarFecha(const QString& fecha);

signals:
    // "ASIGNAR LIBRECOS" finished: the booklets are stored (or there was none to store). The
    // screen unloads right after; the daily services grid is to be unloaded with it.
    void Guardada();
    // The screen unloads: the route selection may change its date again.
    void Descargada();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void Construir();
    void ListaBoletos_DblClick();
    void ListaSel_DblClick();
    void BASIGN_Enter();
    void Nserie_LostFocus();
    void GuardarAsignacion();
    bool Asignar(qint32 numeroSerie, const QDate& fecha);
    void Error(const QString& texto);

    Contexto& ctx_;
    QLabel* LBLDATO[5];
    QLabel* DATO[5];
    QLabel* Fecha;
    QListWidget* ListaBoletos;
    QListWidget* ListaSel;
    QLineEdit* BASIGN;
    QLineEdit* Nserie;
    QPushButton* CmdGuardar;
    QPushButton* salir;
    qint16 NroServicioSel = 0;
};
