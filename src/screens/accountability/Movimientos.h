#pragma once

#include "data/Libro.h"

#include <QWidget>

#include <optional>

struct Contexto;
class Grilla;
class Hoja;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The movement ledger, oldest first, filtered by days, user and operation; "Exportar" hands the
// rows shown over as a spreadsheet and "Vista de impresión" previews them for printing. A day left
// empty leaves that end of the range open.
class FrmMovimientos : public QWidget {
    Q_OBJECT
public:
    static constexpr qint16 NivelRequerido = 2;
    explicit FrmMovimientos(Contexto& ctx, QWidget* padre = nullptr);

private:
    void Construir();
    QLineEdit* Caja(const char* nombre);
    void HoyEnLasFechas();
    // The day typed in caja (short forms expanded): a null date when empty; nullopt, after saying
    // why, when unreadable.
    std::optional<QDate> Dia(QLineEdit* caja, const QString& cual);
    void Consultar_Click();
    // The list is all in: its size, and what acts on the whole of it.
    void Contar();
    QString Pedido() const;
    void Exportar_Click();
    Hoja Informe() const;

    Contexto& ctx_;
    QLineEdit* txtDesde;
    QLineEdit* txtHasta;
    QLineEdit* txtUsuario;
    QComboBox* cboOperacion;
    QPushButton* cmdConsultar;
    Grilla* msf;
    QLabel* lblCantidad;
    QPushButton* cmdExportar;
    QPushButton* cmdVista;
    QPushButton* cmdSalir;

    libro::Filtro Filtro;
};
