#pragma once

#include <QWidget>

struct Contexto;
class QPushButton;

// The menu of the maintenance screens; each opens without blocking the others.
class ABM : public QWidget {
    Q_OBJECT
public:
    static constexpr qint16 NivelRequerido = 2;

    explicit ABM(Contexto& ctx, QWidget* padre = nullptr);

private:
    QPushButton* Boton(const char* nombre, const QString& caption);

    Contexto& ctx_;
};
