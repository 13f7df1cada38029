#pragma once

#include "records/Libreco.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

class Sesion;

// Loading of ticket stock: full ticket numbers, the cutting of a delivery into booklets and the
// free ranges stored in BOLETOS.
namespace stock {

constexpr qint64 SerieMaxima = 999999;
constexpr qint64 FormulaMaxima = 32767;
constexpr qint64 NumeroMaximo = 2147483647;

// The ticket form followed by the serial written with six digits (form 12, serial 345: 12000345);
// nullopt when the serial is outside 0..999999 or the result passes 2147483647.
std::optional<qint32> NumeroCompleto(qint64 formula, qint64 serie);

struct Rango {
    qint32 desde = 0;
    qint32 hasta = 0;
    bool operator==(const Rango&) const = default;
};

enum class Corte {
    Correcto,
    SinRango,         // the last serial is not above the first
    NoEmpiezaEnUno,   // a delivery cut into booklets must start at a serial ending in 1
    FormulaExcedida,  // form above 32767
    SerieExcedida,    // a serial outside 0..999999
    LibrecoExcedido,  // the last booklet would end past serial 999999
    NumeroExcedido,   // a full ticket number past 2147483647
};

struct Carga {
    Corte estado = Corte::Correcto;
    bool enLibrecos = false;  // cut into booklets of 50
    QVector<Rango> rangos;    // full ticket numbers, both ends included
};

// A delivery of fewer than 51 tickets is one range; from 51 tickets on it is cut into booklets of
// 50 from a first serial ending in 1, the last one always full even when it ends past fin.
Carga CortarEnLibrecos(qint64 formula, qint64 ini, qint64 fin);

// True when at least one service uses the ticket form.
bool FormulaEnServicio(const Sesion& s, qint16 formula);

// Why a range was not stored.
enum class Rechazo {
    Ninguno,   // stored
    EnStock,   // it shares a ticket with a stored range, free or assigned
    Recibido,  // it shares a ticket sold or voided since it was received
};

struct Guardado {
    Rechazo rechazo = Rechazo::Ninguno;
    // With Recibido: the first range received earlier that the new one repeats, and the day it
    // came in; for tickets settled before the ledger began, the settled run and its day instead.
    Rango previo;
    QDate fecha;
    bool rendido = false;  // previo and fecha are the settled run's
    explicit operator bool() const { return rechazo == Rechazo::Ninguno; }
};

// Stores a free range loaded today. A range that shares any ticket with a stored range, of
// whatever form, or with a ticket received earlier and sold or voided since (the same paper can
// not come in twice) is refused and nothing is stored. Tickets of a free range deleted from stock
// may be loaded again. The checks, the insert and its ledger row hold the write lock.
Guardado GuardarRango(Sesion& s, qint32 desde, qint32 hasta, const QString& formula);

}  // namespace stock
