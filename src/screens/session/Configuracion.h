#pragma once

#include <QWidget>

struct Contexto;
class QComboBox;
class QLineEdit;

// Writes new connection settings to config.ini and ends the program, so the next start reads them.
class Configuracion : public QWidget {
    Q_OBJECT
public:
    explicit Configuracion(Contexto& ctx, QWidget* padre = nullptr);

private:
    void Guardar_Click();

    Contexto& ctx_;
    QComboBox* TIPO;
    QLineEdit* IP;
    QLineEdit* PUERTO;
};
