#include "Huellas.h"

#include <sodium.h>
#include <stdexcept>

namespace huellas {

void Entrada::Empezar(QByteArrayView anterior)
{
    bytes_.clear();
    Campo(anterior);
}

void Entrada::Campo(QByteArrayView b)
{
    // The length first: no two different lists of fields give the same bytes.
    const quint32 largo = static_cast<quint32>(b.size());
    const char prefijo[4] = {static_cast<char>(largo), static_cast<char>(largo >> 8), static_cast<char>(largo >> 16),
                             static_cast<char>(largo >> 24)};
    bytes_.append(prefijo, sizeof prefijo);
    bytes_.append(b.data(), static_cast<size_t>(b.size()));
}

Hex Entrada::Digesto() const
{
    static const bool listo = sodium_init() >= 0;
    if (!listo)
        throw std::runtime_error("libsodium could not start");
    unsigned char salida[crypto_generichash_BYTES];
    static_assert(sizeof(Hex) == 2 * sizeof salida);
    crypto_generichash(salida, sizeof salida, reinterpret_cast<const unsigned char*>(bytes_.data()),
                       static_cast<unsigned long long>(bytes_.size()), nullptr, 0);
    // Not libsodium's hex, which takes constant time for secrets and costs as much as the digest here.
    static constexpr char kCifras[] = "0123456789abcdef";
    Hex h;
    for (size_t i = 0; i < sizeof salida; ++i) {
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
