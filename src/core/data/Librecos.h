#pragma once

#include "records/Registros.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

class Sesion;

// Stock ranges and booklets: the free-stock and booklet lists, assignment of a range to a
// service as a booklet, and the maintenance that undoes them.
namespace librecos {

// Free stock ranges of one ticket form, ascending by first ticket. PID, Formula (the one given),
// Desde, Hasta and FechaAux (loading date). Cantidad: number of ranges, -1 when none.
ListaLibrecos ListarRangosLibresFormula(const Sesion& s, const QString& formula);

// Free stock ranges of every ticket form, ascending by first ticket; as above, Formula empty.
// Cantidad: number of ranges, -1 when none.
ListaLibrecos ListarRangosLibres(const Sesion& s);

// The cells of a free range as the free-stock lists show it: Nro (six digits when seisCifras),
// Desde, Hasta, Fecha (carga) and Cantidad.
QStringList CeldasDeRango(qint32 pid, QString desde, QString hasta, QString fecha, bool seisCifras);

// The free ranges of the form formula, or of every form (empty), ascending by first ticket, each
// handed over as it is read, its cells written straight from the statement: its first ticket, the
// list's key, and its cells as above. entre: only the ranges whose first tickets run from its
// first to its second.
using FilaLibre = std::function<void(qint64 desde, QStringList&& celdas)>;
void LeerRangosLibres(const Sesion& s, const QString& formula, bool seisCifras, const FilaLibre& fila,
                      std::optional<std::pair<qint64, qint64>> entre = std::nullopt);
// All of them, as the report lists them.
QVector<QStringList> CeldasRangosLibres(const Sesion& s, const QString& formula, bool seisCifras);

// The first tickets of the free ranges as above, a page at a time for the screens: at most n after
// despues (0 before the first).
QVector<qint64> ClavesRangosLibres(const Sesion& s, const QString& formula, qint64 despues, int n);

// tipo 0: booklets assigned and untouched, one row per assignment of the booklet, by travel date
// and time (Fecha = travel date). tipo 1: booklets with settled tickets, by key (Fecha = the
// booklet's date). FechaAux is the booklet's date. Cantidad: index of the last row, -1 when none.
ListaLibrecos ListarLibrecos(const Sesion& s, qint16 tipo);
// The statement ListarLibrecos reads.
QString SentenciaLibrecos(qint16 tipo);

// The booklet serial stored for a typed serial: the digit 9 in front of it. nullopt when the
// text is not all digits or the number would not fit in 32 bits (more than eight digits).
std::optional<qint32> NumeroSerie(const QString& nserie);

// The service a booklet goes with, and the booklet serial.
struct DatosAsignacion {
    QDate fecha;  // travel date
    QString hora;
    QString origen;
    QString destino;
    qint16 servicio = 0;  // the service's Numero
    qint16 formula = 0;
    qint32 nrSerie = 0;
};

// One free stock range as the office chose it.
struct RangoElegido {
    qint32 pid = 0;
    qint32 desde = 0;
    qint32 hasta = 0;
};

// Turns the range into a booklet of the service: the booklet (dated today on the server), its
// link to the service on the travel date and the range marked as assigned, all or nothing.
// False, with nothing written, when the range is no longer free stock with these bounds
// (another office assigned or deleted it meanwhile).
bool AsignarLibreco(Sesion& s, const DatosAsignacion& d, const RangoElegido& r);

// Assigns every chosen range in one transaction. Returns the first range that was no longer
// free; then nothing at all is stored.
std::optional<RangoElegido> AsignarLibrecos(Sesion& s, const DatosAsignacion& d, const QVector<RangoElegido>& rangos);

// The service a booklet goes with and its travel date (the first link when there are more).
struct Viaje {
    qint32 servicio = 0;
    QDate fecha;
};
std::optional<Viaje> ViajeDelLibreco(const Sesion& s, qint32 pid);

// Deletes the free stock range the office saw. False when it is no longer free stock with that
// key and those bounds (assigned, deleted, or its key given meanwhile to another range).
bool BorrarRango(Sesion& s, const RangoElegido& r);

// A booklet as a list showed it: keys are reused (highest plus one), so the key alone may name
// another office's newer booklet.
struct LibrecoVisto {
    qint32 pid = 0;
    qint32 desde = 0;
    qint32 hasta = 0;
    std::optional<qint32> nrSerie;  // nullopt: the booklet has no serial
};

enum class Desasignacion {
    Hecha,
    ConBoletosRendidos,  // part of the booklet is settled: nothing changed
    NoEncontrado,        // the booklet no longer exists
};

// Gives the booklet's stock back to free stock whole and deletes the booklet and its assignments,
// only while none of its tickets has been settled (also when the booklet's first ticket is no
// longer the one the office saw). NoEncontrado when no booklet with that key, last ticket and
// serial exists any more.
Desasignacion DesasignarLibreco(Sesion& s, const LibrecoVisto& l);

}  // namespace librecos
