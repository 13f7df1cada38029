#pragma once

#include <QDate>
#include <QPointer>
#include <QStringList>
#include <QWidget>

struct Contexto;
class Calendario;
class QLineEdit;
class QListWidget;
class QPushButton;

// Route and travel date of the chosen sector; lists the services of that day still without a booklet.
class SelRutF : public QWidget {
    Q_OBJECT
public:
    explicit SelRutF(Contexto& ctx, QWidget* padre = nullptr);

    // The main window: minimised while this screen is loaded, restored when it unloads.
    void FijarPrincipal(QWidget* principal);
    // The sector's PID and how many past days it may still work on.
    void FijarSector(qint16 sector, qint16 dias);
    // The sector's route lines ("007- NAME").
    void FijarRutas(const QStringList& rutas);

    // Called when the services grid and the assignment screen load and unload: the date cannot
    // change while either is open.
    void Entra1();
    void SalirFrm1();
    void Entra2();
    void SalirFrm2();
    // Shows this screen again when the services grid unloads (not while it is unloading itself).
    void Restaurar();

    // The travel date as the date box holds it.
    QString TextoFecha() const;

    QListWidget* Rutas;

signals:
    // ServiciosDia holds the services of the route and date chosen: the grid is to show them.
    void ServiciosListos();
    // Unloading: the services grid and the assignment screen must unload too.
    void Cerrando();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Fecha_Enter();
    void mv1_DblClick(const QDate& fecha);
    void CargarServicios();
    void ActualizarFecha();
    QDate Minima() const;

    Contexto& ctx_;
    QLineEdit* Fecha;
    Calendario* mv1;
    QPushButton* CargarServ;
    QPointer<QWidget> principal_;
    qint16 NroSector = 0;
    qint16 DiasAnteriores = 0;
    bool ServAbierto = false;
    bool AsignacionAbierta = false;
    bool cerrando_ = false;
};
