#pragma once

#include <QString>
#include <QWidget>

#include <optional>

struct Contexto;
class Grilla;

// The service picked in the daily grid, as the assignment screen needs it.
struct EleccionServicio {
    QString Formula;  // the ticket form, whole number as text
    QString Horario;
    QString Origen;
    QString Destino;
    qint16 Numero = 0;
};

// The services of the chosen route and date still waiting for a booklet (ServiciosDia).
class Serv : public QWidget {
    Q_OBJECT
public:
    explicit Serv(Contexto& ctx, QWidget* padre = nullptr);

    // Refills the grid from ServiciosDia; services numbered 0 are left out.
    void Cargar_registros();
    // The current data row; nullopt on the header, with no data row or when its ticket form is not a number.
    std::optional<EleccionServicio> FilaElegida() const;

signals:
    // A service was double-clicked and RangosLibres holds its form's free ranges: the assignment
    // screen opens for it.
    void ServicioElegido(const EleccionServicio& servicio);
    // Unloading: the route selection may change its date again and comes back.
    void Cerrando();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void msf_DblClick();
    bool LeerRangosLibres(const EleccionServicio& e);
    int FilaDeDatos() const;  // the current row when it is a data row, 0 otherwise

    Contexto& ctx_;
    Grilla* msf;
};
