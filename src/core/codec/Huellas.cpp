/*
 * Builds chained digests: Entrada gathers the previous digest and each field, length first, into
 * one buffer, and Digesto hashes the gathered bytes into lower-case hex. Empezar rewinds before
 * each digest without shrinking the buffer; Encadenar does one such pass.
 */
#include "Huellas.h"

#include <algorithm>
#include <cstring>
#include <sodium.h>
#include <stdexcept>

namespace huellas {

void Entrada::Empezar(QByteArrayView anterior)
{
    largo_ = 0;
    Campo(anterior);
}

void Entrada::Campo(QByteArrayView b)
{
    // The length first: no two different lists of fields give the same bytes.
    const quint32 largo = static_cast<quint32>(b.size());
    const size_t fin = largo_ + 4 + largo;
    // Grows to twice what is needed, at least 1024: a first 10-byte field needs 14 bytes and gets
    // 1024.
    if (fin > bytes_.size())
        bytes_.resize(std::max<size_t>(2 * fin, 1024));
    char* p = bytes_.data() + largo_;
    // The length goes little-endian: 300 is written as 0x2C, 0x01, 0, 0.
    p[0] = static_cast<char>(largo);
    p[1] = static_cast<char>(largo >> 8);
    p[2] = static_cast<char>(largo >> 16);
    p[3] = static_cast<char>(largo >> 24);
    if (largo > 0)
        std::memcpy(p + 4, b.data(), largo);
    largo_ = fin;
}

Hex Entrada::Digesto() const
{
    static const bool listo = sodium_init() >= 0;
    if (!listo)
        throw std::runtime_error("libsodium could not start");
    unsigned char salida[crypto_generichash_BYTES];
    static_assert(sizeof(Hex) == 2 * sizeof salida);
    // Only the first largo_ bytes are hashed, so stale bytes left past them by an earlier, longer
    // digest are ignored.
    crypto_generichash(salida, sizeof salida, reinterpret_cast<const unsigned char*>(bytes_.data()),
                       static_cast<unsigned long long>(largo_), nullptr, 0);
    // Not libsodium's hex, which takes constant time for secrets and costs as much as the digest here.
    static constexpr char kCifras[] = "0123456789abcdef";
    Hex h;
    for (size_t i = 0; i < sizeof salida; ++i) {
        // High nibble first: the byte 0xA7 becomes "a7".
        h[2 * i] = kCifras[salida[i] >> 4];
        h[2 * i + 1] = kCifras[salida[i] & 0xf];
    }
    return h;
}

QString Encadenar(const QString& anterior, const QByteArrayList& campos)
{
    Entrada e;
    e.Empezar(anterior.toLatin1());
    for (const QByteArray& c : campos)
        e.Campo(c);
    const Hex h = e.Digesto();
    return QString::fromLatin1(h.data(), h.size());
}

}  // namespace huellas
