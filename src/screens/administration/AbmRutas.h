#pragma once

#include "data/Rutas.h"

#include <QWidget>

struct Contexto;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The routes: their names, new ones, and the deletion of a route no service runs on.
class AbmRutas : public QWidget {
    Q_OBJECT
public:
    static constexpr qint16 NivelRequerido = 2;
    explicit AbmRutas(Contexto& ctx, QWidget* padre = nullptr);

private:
    void Form_Load();
    void CargarLista();
    void LISTA_DblClick();
    void Nuevo_Click();
    void AM_Click();
    void Borrar_Click();
    void Editar(const rutas::Ruta& r);
    // Another office changed or deleted the route meanwhile: says so and shows the list as it is now.
    void Cambiada();

    Contexto& ctx_;
    QListWidget* LISTA;
    QLineEdit* Nombre;
    QLabel* LblPid;
    QPushButton* AM;
    QPushButton* Borrar;
    QVector<rutas::Ruta> rutas_;
    rutas::Ruta editada_;  // the route as it was chosen; PID 0 while a new one is proposed
};
