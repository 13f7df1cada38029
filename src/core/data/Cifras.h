#pragma once

#include <QString>

#include <optional>

// The numbers a clerk types in a box, read one way everywhere.
namespace cifras {

// Typed numbers are plain digits 0-9: no sign, no blanks, no digits of other scripts.
bool SoloCifras(const QString& t);

// The whole number typed in a box: digits only, blanks around them allowed. nullopt for anything
// else (empty, letters, signs, decimals); a number too long for 64 bits reads as the largest, so
// that it is refused as too big, never as no number.
std::optional<qint64> LeerNumero(const QString& texto);

// The same for a number that must fit in 32 bits (a ticket number, a key): nullopt past 2147483647.
std::optional<qint32> LeerNumero32(const QString& texto);

}  // namespace cifras
