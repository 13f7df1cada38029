/*
 * Turns what an office types into travel dates: short digit forms gain slashes, the slashed text
 * is read by a pattern, and the earliest date a sector may work on is counted back from today.
 */
#include "Fechas.h"

#include <QRegularExpression>

namespace fechas {

QString ExpandirFecha(const QString& t, int anioActual)
{
    const QString dia = t.left(2);
    const QString mes = t.mid(2, 2);
    switch (t.size()) {
        case 4:
            return dia + QLatin1Char('/') + mes + QLatin1Char('/') + QString::number(anioActual);
        case 6:
            // For example "120325" becomes "12/03/2025"; only the length is looked at, not whether
            // the characters are digits.
            return dia + QLatin1Char('/') + mes + QStringLiteral("/20") + t.mid(4, 2);
        case 8:
            return dia + QLatin1Char('/') + mes + QLatin1Char('/') + t.mid(4, 4);
        default:
            return t;
    }
}

QDate LeerFecha(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return {};
    // Out-of-range parts such as 31/02 still match the pattern but give an invalid QDate.
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

QDate FechaMinima(const QDate& hoy, qint16 diasAnteriores)
{
    // With diasAnteriores 3 this is three days before hoy; -5 counts as 0, giving hoy itself.
    return hoy.addDays(-qMax<qint16>(0, diasAnteriores));
}

void ZonaLeidaUnaVez()
{
#if defined(__GLIBC__)
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
#endif
}

}  // namespace fechas
