#pragma once

#include <QCalendarWidget>

// Month calendar in Spanish, Monday first, whatever the machine's language.
class Calendario : public QCalendarWidget {
    Q_OBJECT
public:
    explicit Calendario(QWidget* padre = nullptr);
    static QLocale Espanol() { return QLocale(QLocale::Spanish, QLocale::Spain); }

signals:
    void DblClick(QDate fecha);
};
