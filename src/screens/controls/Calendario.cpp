#include "Calendario.h"

Calendario::Calendario(QWidget* padre) : QCalendarWidget(padre)
{
    setLocale(Espanol());
    setFirstDayOfWeek(Qt::Monday);
    setGridVisible(true);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // activated is the calendar's double click (or Enter) on a date.
    connect(this, &QCalendarWidget::activated, this, &Calendario::DblClick);
}
