#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <vector>

// Chained digests: each one covers some fields and the digest before it, so that changing,
// removing or reordering anything already digested breaks every digest after it.
namespace huellas {

// A digest as 64 lower-case hexadecimal digits, as the tables keep it.
using Hex = std::array<char, 64>;

// What one digest covers: the digest before it, then each field, each with its length in front,
// gathered in one buffer that a walk over many rows reuses.
class Entrada {
public:
    // Starts the next digest after anterior (empty for the first).
    void Empezar(QByteArrayView anterior);
    void Campo(QByteArrayView bytes);
    // BLAKE2b-256 (libsodium's generic hash) of what was gathered.
    Hex Digesto() const;

private:
    std::vector<char> bytes_;
    size_t largo_ = 0;
};

// The digest of anterior followed by campos, as Entrada makes it.
QString Encadenar(const QString& anterior, const QByteArrayList& campos);

}  // namespace huellas
