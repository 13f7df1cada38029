#include "GraficoVentas.h"

#include "Calendario.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QValueAxis>

#include <algorithm>

namespace {

// Share of a day's width that its bar fills.
constexpr double kAnchoBarra = 0.8;
// Marks on the tickets' axis, about.
constexpr qint64 kMarcas = 5;

// Bar i stands at i on the axis; days are numbered under 1, 5, 10, ... so that they stay readable.
QAbstractAxis* EjeDias(int dias)
{
    auto* x = new QCategoryAxis;
    x->setRange(-0.5, dias - 0.5);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->append(QStringLiteral("1"), 0);
    for (int d = 5; d <= dias; d += 5)
        x->append(QString::number(d), d - 1);
    x->setGridLineVisible(false);
    return x;
}

// A whole step of 1, 2 or 5 times a power of ten that numbers the axis up to maximo in about five.
qint64 Paso(qint64 maximo)
{
    for (qint64 potencia = 1;; potencia *= 10) {
        for (const qint64 m : {1, 2, 5}) {
            if (m * potencia * kMarcas >= maximo)
                return m * potencia;
        }
    }
}

// Tickets are whole: the marks fall on whole numbers, from 0.
QAbstractAxis* EjeBoletos(qint64 maximo)
{
    const qint64 paso = Paso(maximo);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setRange(0, double(paso * std::max<qint64>(1, (maximo + paso - 1) / paso)));
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(double(paso));
    return y;
}

}  // namespace

GraficoVentas::GraficoVentas(QWidget* padre) : QChartView(new QChart, padre)
{
    setObjectName(QStringLiteral("GraficoVentas"));
    setAccessibleName(QStringLiteral("Boletos vendidos por día"));
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->setAlignment(Qt::AlignBottom);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    Vaciar();
}

void GraficoVentas::Limpiar()
{
    chart()->removeAllSeries();
    for (QAbstractAxis* eje : chart()->axes()) {
        chart()->removeAxis(eje);
        delete eje;
    }
}

void GraficoVentas::Vaciar()
{
    Limpiar();
    chart()->setTitle(QStringLiteral("Boletos vendidos por día"));
    chart()->legend()->hide();
    setAccessibleDescription({});
}

void GraficoVentas::Mostrar(const ventas::VentasMes& mes, const QString& asunto)
{
    if (mes.PorDia.isEmpty()) {
        Vaciar();
        return;
    }
    Limpiar();
    auto* barras = new QBarSet(asunto);
    for (const qint64 n : mes.PorDia)
        barras->append(double(n));
    auto* serie = new QBarSeries;
    serie->setBarWidth(kAnchoBarra);
    serie->append(barras);
    chart()->addSeries(serie);
    chart()->addAxis(EjeDias(static_cast<int>(mes.PorDia.size())), Qt::AlignBottom);
    chart()->addAxis(EjeBoletos(*std::max_element(mes.PorDia.cbegin(), mes.PorDia.cend())), Qt::AlignLeft);
    for (QAbstractAxis* eje : chart()->axes())
        serie->attachAxis(eje);

    const QString nombreMes = Calendario::Espanol().standaloneMonthName(mes.Primero.month());
    chart()->setTitle(QStringLiteral("Boletos vendidos en %1 de %2: %3")
                          .arg(nombreMes, QString::number(mes.Primero.year()), QString::number(mes.Total())));
    chart()->legend()->show();
    // What a reader of the screen hears instead of the bars.
    setAccessibleDescription(chart()->title() + QStringLiteral(". ") + asunto);
}

QString GraficoVentas::Titulo() const
{
    return chart()->title();
}

QBarSet* GraficoVentas::Barras() const
{
    const QList<QAbstractSeries*> series = chart()->series();
    if (series.isEmpty())
        return nullptr;
    const QList<QBarSet*> conjuntos = static_cast<QBarSeries*>(series.first())->barSets();
    return conjuntos.isEmpty() ? nullptr : conjuntos.first();
}

QString GraficoVentas::Asunto() const
{
    return Barras() ? Barras()->label() : QString();
}

QVector<qint64> GraficoVentas::Valores() const
{
    QVector<qint64> v;
    for (int i = 0; Barras() && i < Barras()->count(); ++i)
        v << static_cast<qint64>(Barras()->at(i));
    return v;
}
