#pragma once

#include "records/Registros.h"

#include <QDate>
#include <QVector>

#include <optional>

class Sesion;

// Settlement of booklets: finding a booklet or a settled run by a ticket number, recording a run,
// correcting the bus and drivers of a booklet, and the booklets overdue for settlement.
namespace rendicion {

// modo 0: the assigned booklet whose first unsettled ticket is nro (never one with no ticket left), with its travel
// date (Fecha), the day it was assigned (FechaAux) and NrSerie as seven digits. Any other modo: the settled run that
// holds nro, with the trip as settled, Desde and Hasta of the run, Estado ("Vendido", "Anulado" or the stored code) and
// the day it was recorded (FechaAux). Not found: an empty record (PID 0). A database failure throws ErrorBD.
LibrecoReg BuscarLibreco(const Sesion& s, qint32 nro, qint16 modo);

// A settled run: what names it, and how the query screen shows it.
struct RunRendido {
    qint64 pid = 0;       // BoletosUtilizados.PID
    qint32 dato = 0;      // DatosLibrecos.Pid: the trip as settled
    qint32 desde = 0;     // first ticket
    qint32 cantidad = 0;  // tickets settled; 0 for "N", whose tickets went back to stock
    QString codigo;       // "V", "A" or "N"
    std::optional<qint32> nrSerie;
    LibrecoReg registro;  // as BuscarLibreco with modo 1 gives it
    // The last ticket of a sold or voided run; desde - 1 for "N".
    qint64 hasta() const { return qint64(desde) + cantidad - 1; }
    bool operator==(const RunRendido& o) const
    {
        return pid == o.pid && dato == o.dato && desde == o.desde && cantidad == o.cantidad && codigo == o.codigo
               && nrSerie == o.nrSerie;
    }
};

// The settled run that holds ticket nro; nullopt when none does.
std::optional<RunRendido> RunDelBoleto(const Sesion& s, qint32 nro);

// The run that starts at ticket nro, "N" included; nullopt when none does.
std::optional<RunRendido> RunQueEmpieza(const Sesion& s, qint64 nro);

// The run whose trip is DatosLibrecos row dato; nullopt when it is gone.
std::optional<RunRendido> RunPorDato(const Sesion& s, qint32 dato);

enum class Rendicion {
    Guardada,
    DatosInvalidos,       // unknown code, a "V"/"A" run outside 1..50 tickets, a date or number unreadable
    LibrecoNoEncontrado,  // the booklet is gone (finished or unassigned meanwhile, its key maybe another's now)
    NoEsPrimerBoleto,     // the run does not start at the booklet's current first unsettled ticket
    PasaDelFinal,         // the run ends after the booklet's last ticket
    SinStock,             // a booklet to finish has no stock row
};

// Records one run in one transaction: moves the booklet's first unsettled ticket past a "V" or
// "A" run, stores the trip and the run, and when the booklet is finished (Desasignar, always for
// "N" and for a run that uses the last ticket) frees its unused tickets, or deletes its stock row when none is left,
// and deletes the booklet and its assignment. Anything but Guardada stores nothing.
Rendicion GuardarRendicion(Sesion& s, const RendicionReg& reg);

struct LibrecoAgotado {
    qint32 pid = 0;
    qint64 desde = 0;  // past hasta: no ticket left
    qint64 hasta = 0;
    std::optional<qint32> nrSerie;
};

// Finishes every booklet left assigned with no ticket (its first unsettled ticket past its last),
// as a run that used its last ticket would have: its stock row, link and the booklet go, with a
// CIERRE ledger row each. Runs in the caller's transaction when there is one. Returns them.
QVector<LibrecoAgotado> CerrarLibrecosAgotados(Sesion& s);

enum class Correccion {
    Hecha,
    Rechazada,   // valor does not fit in 32 bits, or campo is not 0, 1 or 2
    SinLibreco,  // no booklet has that serial number
};

// Sets the bus number (campo 0), the driver (1) or the second driver (2) of every booklet with
// the serial number nrSerie (the booklets handed out together share it), while the booklet the
// office is looking at (pidVisto) still carries that serial: keys are reused, so a booklet
// finished meanwhile may have left its key to another. SinLibreco otherwise.
Correccion ActualizarDatoLibreco(Sesion& s, qint64 valor, qint16 campo, qint32 nrSerie, qint32 pidVisto);

// Booklets still assigned to a service whose travel date is fechaLimite or earlier: PID, Desde,
// Hasta and FechaAux (the travel date). Cantidad: the number of booklets, -1 when the query
// returned no row, 0 when rows came back but none was dated on or before fechaLimite.
ListaLibrecos ListarLibrecosPendientes(const Sesion& s, const QDate& fechaLimite);

}  // namespace rendicion
