#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

class Sesion;

// The tickets of each day kept per form and run code (VentasDiarias), so that the sales of a day
// or a month need not visit every settlement. Every write that adds or removes a run changes them
// in its own transaction; the reconciliation checks them against the runs they sum.
namespace totales {

// Adds cantidad tickets of code codigo to the day fecha of form formula; a null formula is a
// settlement stored without one. Inside the caller's write transaction.
void Sumar(Sesion& s, const QVariant& fecha, const QVariant& formula, const QString& codigo, qint64 cantidad);

// Takes out every run of settlement dato; called before they are removed.
void QuitarLiquidacion(Sesion& s, qint32 dato);

// Makes the totals anew from the runs, inside the caller's transaction.
void Reconstruir(Sesion& s);

// A day whose kept total is not what its runs sum to.
struct Diferencia {
    QDate fecha;
    QString formula;
    bool sinFormula = false;  // the settlements stored without a form
    QString codigo;
    qint64 guardado = 0;  // the kept total
    qint64 rendido = 0;   // what the runs sum to
    bool operator==(const Diferencia&) const = default;
};

// Every kept total that disagrees with its runs, over all forms or only form formula's, by code,
// date and form.
QVector<Diferencia> Comprobar(const Sesion& s, const std::optional<QString>& formula = std::nullopt);

// "Ventas del 20/12/2026, formulario 12, código V: guardadas 12, rendidas 15".
QString Texto(const Diferencia& d);

}  // namespace totales
