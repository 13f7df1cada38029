/*
 * Turns passwords into libsodium argon2 hash strings and checks a typed password against a stored
 * value. That stored value may be such a hash, or a legacy Base64 or plain value judged by
 * Tbase::CompararContra. The cost pair below is state shared by every later Hash, and
 * CosteMinimoParaPruebas lowers it for the rest of the process.
 */
#include "Contrasenas.h"

#include "Tbase.h"

#include <sodium.h>
#include <stdexcept>

namespace contrasenas {
namespace {

unsigned long long operaciones = crypto_pwhash_OPSLIMIT_INTERACTIVE;
size_t memoria = crypto_pwhash_MEMLIMIT_INTERACTIVE;

void IniciarSodium()
{
    // The static runs sodium_init once; if it failed, every later call throws again.
    static const bool listo = sodium_init() >= 0;
    if (!listo)
        throw std::runtime_error("libsodium could not start");
}

}  // namespace

QString Hash(const QString& contra)
{
    IniciarSodium();
    const QByteArray clave = contra.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, clave.constData(), static_cast<unsigned long long>(clave.size()), operaciones, memoria)
        != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(hash);
}

void CosteMinimoParaPruebas()
{
    operaciones = crypto_pwhash_OPSLIMIT_MIN;
    memoria = crypto_pwhash_MEMLIMIT_MIN;
}

bool EsHash(const QString& guardada)
{
    return guardada.startsWith(QLatin1String("$argon2"));
}

Verificacion Verificar(const QString& tecleada, const QString& guardada)
{
    if (EsHash(guardada)) {
        IniciarSodium();
        const QByteArray hash = guardada.toLatin1();
        const QByteArray clave = tecleada.toUtf8();
        const bool ok =
            crypto_pwhash_str_verify(hash.constData(), clave.constData(), static_cast<unsigned long long>(clave.size()))
            == 0;
        return {ok, false};
    }
    // Legacy values: a Base64 match is valid and must be rewritten, and a value that is not Base64
    // is compared as plain text.
    switch (Tbase::CompararContra(tecleada, guardada)) {
        case 1:
            return {true, true};
        case 3:
            return {guardada == tecleada, guardada == tecleada};
        default:
            return {false, false};
    }
}

}  // namespace contrasenas
