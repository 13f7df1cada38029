#pragma once

#include <QPointer>
#include <QWidget>

struct Contexto;
class Grilla;

// Every service (ServiciosConsulta), for the sales query to pick one by double click or Enter.
// The query window stays minimised while this screen is loaded and comes back when it unloads.
class Serv2 : public QWidget {
    Q_OBJECT
public:
    explicit Serv2(Contexto& ctx, QWidget* padre = nullptr);

    // Refills the grid from ServiciosConsulta, disabled services included, in list order.
    void Cargar_registros();
    // The window that opened this screen: minimised now, restored and shown on unloading.
    void FijarConsulta(QWidget* consulta);

signals:
    // A service row was chosen; the screen unloads right after.
    void ServicioElegido(const QString& horario, const QString& origen, const QString& destino);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void msf_DblClick();

    Contexto& ctx_;
    Grilla* msf;
    QPointer<QWidget> consulta_;
};
