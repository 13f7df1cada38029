#pragma once

#include <QWidget>

#include <array>

struct Contexto;
class Grilla;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

// Adds services and keeps the weekdays on which each one does not run, or disables it.
class ABMServicios : public QWidget {
    Q_OBJECT
public:
    static constexpr qint16 NivelRequerido = 2;
    explicit ABMServicios(Contexto& ctx, QWidget* padre = nullptr);

private:
    void Form_Load();
    void Sector_Click(int fila);
    void Servicios_DblClick();
    void CHD_Click();
    void Desactiva_Click();
    void Modd_Click();
    void Agrega_Click();

    Contexto& ctx_;
    Grilla* Servicios;
    QLabel* PID;
    QLineEdit* Hora;
    QLineEdit* Origen;
    QLineEdit* Destino;
    QListWidget* Sector;
    QListWidget* Ruta;
    QListWidget* Formularios;
    QGroupBox* Frame1;
    std::array<QCheckBox*, 7> CHD{};
    QCheckBox* Desactiva;
    // Set while the screen itself changes the boxes, so their handlers leave each other alone.
    bool Actualizando = false;
    // The service whose weekdays "Modificar dias" writes; 0 until one is double-clicked.
    qint16 elegido_ = 0;
};
