#pragma once

#include "data/Rendicion.h"

#include <QGroupBox>

#include <optional>

struct Contexto;
class QLabel;
class QPushButton;

// "Datos del libreco" of the query screen: the settled run that holds one ticket, with its trip,
// bus, drivers, the run's tickets and whether they were sold or voided. Level 2 and above may undo
// the run shown ("Anular rendición"), with a second user's approval.
class ConsultaBoleto : public QGroupBox {
    Q_OBJECT
public:
    explicit ConsultaBoleto(Contexto& ctx, QWidget* padre = nullptr);

    // The ticket number as typed: the values are emptied, then filled from the run that holds it.
    // Text that is not a number is ignored; a ticket in no settled run is reported.
    void Consultar(const QString& texto);

    QPushButton* BotonAnular() const { return CmdAnularRendicion; }

private:
    void Mostrar(const LibrecoReg& r);
    void Vaciar();
    void PedirAnulacion();

    Contexto& ctx_;
    QLabel* DataX[13];
    QPushButton* CmdAnularRendicion;
    std::optional<rendicion::RunRendido> run_;  // the run shown
};
