#include "Huellas.h"

#include <sodium.h>
#include <stdexcept>

namespace huellas {

QString Encadenar(const QString& anterior, const QByteArrayList& campos)
{
    static const bool listo = sodium_init() >= 0;
    if (!listo)
        throw std::runtime_error("libsodium could not start");
    crypto_generichash_state estado;
    crypto_generichash_init(&estado, nullptr, 0, crypto_generichash_BYTES);
    const auto agregar = [&](const QByteArray& b) {
        // The length first: no two different lists of fields give the same bytes.
        const quint32 largo = static_cast<quint32>(b.size());
        unsigned char prefijo[4] = {static_cast<unsigned char>(largo), static_cast<unsigned char>(largo >> 8),
                                    static_cast<unsigned char>(largo >> 16), static_cast<unsigned char>(largo >> 24)};
        crypto_generichash_update(&estado, prefijo, sizeof prefijo);
        crypto_generichash_update(&estado, reinterpret_cast<const unsigned char*>(b.constData()),
                                  static_cast<unsigned long long>(b.size()));
    };
    agregar(anterior.toLatin1());
    for (const QByteArray& c : campos)
        agregar(c);
    unsigned char salida[crypto_generichash_BYTES];
    crypto_generichash_final(&estado, salida, sizeof salida);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(salida), sizeof salida).toHex());
}

}  // namespace huellas
