#pragma once

#include "Diario.h"

#include <QStringList>
#include <QVector>

class Sesion;

// What the database must hold whatever the offices did to it. Each check returns one line per
// fault found, empty when everything holds.
namespace comprobacion {

// No key twice in any table; no stock range overlapping another or part of two booklets; every
// booklet with its stock row and exactly one link to a service, no link without its booklet;
// every run with its trip; the tables equal to what the ledger, replayed in order, leaves; the
// ledger's chain of digests whole; every ticket form balanced by the reconciliation. resumen receives the figures of
// each form.
QStringList Base(const Sesion& s, QStringList* resumen = nullptr);

// SQLite's own check of the file; nothing on other engines.
QStringList Integridad(const Sesion& s);

// What a killed office's last call did: it had finished (or not begun), or it was under way and
// its writes are all there or none is.
enum class EnVuelo { Ninguna, Presente, Ausente };

// The ledger rows of usuario, in order, are exactly those of the calls its journal reports done;
// refused and failed calls left none. With admitirVuelo, a call the journal shows begun and not
// finished (the process was killed) may have left all its rows or none, and vuelo says which.
QStringList Diario(const Sesion& s, const QString& usuario, const QVector<diario::Paso>& pasos,
                   bool admitirVuelo = false, EnVuelo* vuelo = nullptr);

}  // namespace comprobacion
