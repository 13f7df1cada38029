#pragma once

#include "records/Registros.h"

#include <QDate>
#include <QWidget>

struct Contexto;
class Grilla;
class QLabel;
class QPushButton;
class QTimer;

// Booklets still unsettled ten days after their travel date. Loading reads them; with none to
// show the screen closes itself a moment after opening. "Exportar" hands the list over as a
// spreadsheet, "Vista de impresión" opens its print preview. The focus starts on "Exportar".
class Alarma : public QWidget {
    Q_OBJECT
public:
    explicit Alarma(Contexto& ctx, QWidget* padre = nullptr);

    // The main window opened the screen on demand ("Ver alarma") rather than at log-in.
    void Hacer_manual() { Manual = true; }
    bool AbiertaAMano() const { return Manual; }
    // Some booklet is listed: the screen stays open.
    bool HayPendientes() const;

private:
    void Construir();
    // False when the database failed; the grid is then empty.
    bool LeerPendientes();
    void LlenarGrilla();
    void tmrsalir_Timer();
    void Exportar_Click();
    void VistaImpresion_Click();

    Contexto& ctx_;
    QLabel* LBLFECHA[2];
    Grilla* msf;
    QLabel* Label1;
    QPushButton* Exportar;
    QPushButton* VistaImpresion;
    QTimer* tmrsalir;

    QDate FechaLimite;
    ListaLibrecos Pendientes;
    bool Manual = false;
};
