/*
 * Reads typed numbers: SoloCifras accepts only ASCII digits, LeerNumero trims and parses them to
 * 64 bits, and LeerNumero32 builds on LeerNumero, refusing anything above the 32-bit maximum.
 */
#include "Cifras.h"

#include <limits>

namespace cifras {

bool SoloCifras(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

std::optional<qint64> LeerNumero(const QString& texto)
{
    const QString t = texto.trimmed();
    if (!SoloCifras(t))
        return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // After the digit check, toLongLong can fail only on overflow, so twenty nines read as the
    // 64-bit maximum, which LeerNumero32 then refuses.
    return ok ? n : std::numeric_limits<qint64>::max();
}

std::optional<qint32> LeerNumero32(const QString& texto)
{
    const auto n = LeerNumero(texto);
    if (!n || *n > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(*n);
}

}  // namespace cifras
