#pragma once

#include <QString>

// Typed numbers are plain digits 0-9: no sign, no blanks, no digits of other scripts.
inline bool SoloCifras(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}
