#pragma once

#include "data/Conciliacion.h"
#include "data/Libro.h"

#include <QDateTime>
#include <QWidget>

struct Contexto;
class Grilla;
class Hoja;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Where every ticket went. "Por formulario": per form, or for the one typed, the tickets
// received, removed, free, in open booklets, sold and voided, whether they balance (under whether
// the ledger's chain of digests is whole), and the ranges
// missing or doubled. "Historia de un boleto": every ledger row that moved the ticket typed,
// oldest first. Each part exports what it shows; a range listed opens the history of its first
// ticket.
class FrmConciliacion : public QWidget {
    Q_OBJECT
public:
    static constexpr qint16 NivelRequerido = 2;
    explicit FrmConciliacion(Contexto& ctx, QWidget* padre = nullptr);

private:
    QWidget* ConstruirFormulas();
    QWidget* ConstruirHistoria();
    void Conciliar_Click();
    void MostrarConciliacion();
    void Tramos_DblClick();
    void Historia_Click();
    void ExportarConciliacion_Click();
    void ExportarHistoria_Click();
    Hoja InformeConciliacion() const;
    Hoja InformeHistoria() const;
    QString NombreHistoria() const;

    Contexto& ctx_;
    QTabWidget* Pestanas;
    QLineEdit* txtFormula;
    QPushButton* cmdConciliar;
    Grilla* msf;
    QLabel* lblLibro;  // the ledger's chain of digests: whole, or where it breaks
    QLabel* lblResultado;
    Grilla* msfTramos;
    QPushButton* cmdExportar;
    QPushButton* cmdVistaConciliacion;
    QLineEdit* txtBoleto;
    QPushButton* cmdHistoria;
    Grilla* msfHistoria;
    QLabel* lblHistoria;
    QPushButton* cmdExportarHistoria;
    QPushButton* cmdVistaHistoria;
    QPushButton* cmdSalir;

    conciliacion::Conciliacion Ultima;
    QDateTime Momento;
    QString BoletoMostrado;
    QVector<libro::Movimiento> Historia;
};
