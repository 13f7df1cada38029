#pragma once

#include "records/Registros.h"

#include <QGroupBox>

struct Contexto;
class QLabel;

// "Datos del libreco" of the query screen: the settled run that holds one ticket, with its trip,
// bus, drivers, the run's tickets and whether they were sold or voided.
class ConsultaBoleto : public QGroupBox {
    Q_OBJECT
public:
    explicit ConsultaBoleto(Contexto& ctx, QWidget* padre = nullptr);

    // The ticket number as typed: the values are emptied, then filled from the run that holds it.
    // Text that is not a number is ignored; a ticket in no settled run is reported.
    void Consultar(const QString& texto);

private:
    void Mostrar(const LibrecoReg& r);

    Contexto& ctx_;
    QLabel* DataX[13];
};
