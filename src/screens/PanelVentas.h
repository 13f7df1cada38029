#pragma once

#include <QWidget>

struct Contexto;

// The sales half of the query screen: the month calendar, the sold-ticket counts per date and
// month (all forms, one form, one service), the sold runs of a service's month and its report.
class PanelVentas : public QWidget {
    Q_OBJECT
public:
    explicit PanelVentas(Contexto& ctx, QWidget* padre = nullptr);

private:
    Contexto& ctx_;
};
