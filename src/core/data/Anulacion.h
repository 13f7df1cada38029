#pragma once

#include "Rendicion.h"

#include <QDate>
#include <QString>
#include <QVariant>

class Sesion;

// Undoing a settled run recorded by mistake. A correction is never an erasure: it carries its
// reason, a second user approves it, and the ledger keeps the run and its reversal side by side.
namespace anulacion {

// What the clerk typed in the approval dialog.
struct Pedido {
    QString motivo;   // required; kept as typed
    QString usuario;  // the approving user's log-in name
    QString contra;   // never written anywhere
};

enum class Estado {
    Hecha,
    SinMotivo,                // the reason is empty or blank
    MotivoInvalido,           // longer than a text column holds, or with a NUL character
    MismoUsuario,             // the logged-in user cannot approve their own reversal
    NoAutorizado,             // unknown approving user or wrong password
    AutorizanteInhabilitado,  // the approving user is disabled
    NivelInsuficiente,        // the approving user is below level 2
    RunNoEncontrada,          // the run is gone or changed since it was shown
    AnteriorAlRegistro,       // recorded before the ledger began: its tickets are outside the balance
    NoEsLaUltima,             // a later run of the same booklet exists (up to `hasta`)
    SinDatosDelCierre,        // it finished its booklet before the booklet was kept for undoing
    BoletosTomados,           // the tickets it gave back to stock (desde..hasta) are no longer free
    ServicioTomado,           // the service (servicio) has another booklet on the travel date (fecha)
};

// With Hecha, desde..hasta are the tickets taken back from free stock (none when desde > hasta).
struct Resultado {
    Estado estado = Estado::Hecha;
    qint64 desde = 0;
    qint64 hasta = 0;
    QVariant servicio;
    QVariant fecha;
    bool hecha() const { return estado == Estado::Hecha; }
};

// The message the clerk reads, in Spanish.
QString Mensaje(const Resultado& r);

// The level an approving user needs.
constexpr qint16 NivelAutorizante = 2;

// Undoes the run the clerk saw, when it is the last run of its booklet: in one transaction under
// the write lock the booklet returns to how it stood before the run (its first unsettled ticket
// moves back; a booklet the run finished is assigned again to the same service and travel date,
// with the tickets it gave back to stock), the run leaves the run tables, and the ledger gets a
// RENDICION_ANULADA row with the approver and the reason. Anything but Hecha writes nothing,
// except the ledger row a refused approval leaves.
Resultado Anular(Sesion& s, const rendicion::RunRendido& visto, const Pedido& p);

}  // namespace anulacion
