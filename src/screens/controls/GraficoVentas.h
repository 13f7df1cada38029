#pragma once

#include "data/Ventas.h"

#include <QChartView>

class QBarSet;

// The tickets sold on each day of a month as bars, with the month's total in the title, so that
// a supervisor sees the month at a glance.
class GraficoVentas : public QChartView {
    Q_OBJECT
public:
    explicit GraficoVentas(QWidget* padre = nullptr);

    // asunto names what was counted ("Formulario 12"), under the bars.
    void Mostrar(const ventas::VentasMes& mes, const QString& asunto);
    // No month counted yet: no bars.
    void Vaciar();

    QString Titulo() const;
    QString Asunto() const;
    QVector<qint64> Valores() const;  // the bars, day 1 first

private:
    void Limpiar();
    QBarSet* Barras() const;  // nullptr while nothing is shown
};
