// The travel-date box: the text typed, the current year, today and the sector's past-days allowance.
// The numbers come from the last bytes of the input, the text from the rest.
#include "Exigir.h"
#include "data/Fechas.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

bool Cifras(const QString& t, qsizetype minimo, qsizetype maximo)
{
    if (t.size() < minimo || t.size() > maximo)
        return false;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// d/M/yyyy read by hand: one or two digits, one or two digits, four digits, blanks around.
QDate Leida(const QString& texto)
{
    const QStringList p = texto.trimmed().split(QLatin1Char('/'));
    if (p.size() != 3 || !Cifras(p[0], 1, 2) || !Cifras(p[1], 1, 2) || !Cifras(p[2], 4, 4))
        return {};
    return QDate(p[2].toInt(), p[1].toInt(), p[0].toInt());
}

void Expandida(const QString& t, int anio)
{
    const QString e = fechas::ExpandirFecha(t, anio);
    const qsizetype n = t.size();
    if (n != 4 && n != 6 && n != 8) {
        EXIGIR(e == t, "se cambió un texto de otro largo: " + t);
        return;
    }
    // Two slashes go in after the day and the month; the year is the current one, 20YY or YYYY.
    const QString anioEsperado = n == 4 ? QString::number(anio) : n == 6 ? "20" + t.mid(4) : t.mid(4);
    EXIGIR(e == t.left(2) + '/' + t.mid(2, 2) + '/' + anioEsperado, t + " -> " + e);
    if (Cifras(t, n, n) && anio >= 1000 && anio <= 9999) {
        const QDate esperada(anioEsperado.toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
        EXIGIR(fechas::LeerFecha(e) == esperada, t + " -> " + e);
    }
}

void Leer(const QString& texto)
{
    const QDate d = fechas::LeerFecha(texto);
    EXIGIR(d == Leida(texto), "LeerFecha(" + texto + ") = " + d.toString(Qt::ISODate));
    if (d.isValid()) {
        EXIGIR(fechas::LeerFecha(d.toString(QStringLiteral("dd/MM/yyyy"))) == d, d.toString(Qt::ISODate));
        EXIGIR(fechas::LeerFecha(d.toString(QStringLiteral("d/M/yyyy"))) == d, d.toString(Qt::ISODate));
    }
}

void Minima(const QDate& hoy, qint16 dias)
{
    const QDate m = fechas::FechaMinima(hoy, dias);
    if (!hoy.isValid()) {
        EXIGIR(!m.isValid(), "un día inválido dio un límite");
        return;
    }
    // Only at the far end of the calendar is there no date to count back to.
    if (!m.isValid()) {
        EXIGIR(!QDate::fromJulianDay(hoy.toJulianDay() - dias).isValid(), hoy.toString(Qt::ISODate));
        return;
    }
    // The allowance counts back whole days from today; a negative one allows today only.
    EXIGIR(m.daysTo(hoy) == qMax<qint64>(0, dias),
           hoy.toString(Qt::ISODate) + " - " + QString::number(dias) + " = " + m.toString(Qt::ISODate));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    FuzzedDataProvider p(datos, largo);
    const int anio = p.ConsumeIntegralInRange<int>(-10, 10000);
    const qint16 dias = p.ConsumeIntegral<qint16>();
    const qint64 juliano = p.ConsumeBool()
                               ? p.ConsumeIntegral<qint64>()
                               : QDate(2026, 1, 1).toJulianDay() + p.ConsumeIntegralInRange<int>(-800000, 800000);
    const std::string resto = p.ConsumeRemainingBytesAsString();
    const QString texto = QString::fromUtf8(resto.data(), static_cast<qsizetype>(resto.size()));

    Expandida(texto, anio);
    Expandida(texto.trimmed(), anio);
    Leer(texto);
    Leer(fechas::ExpandirFecha(texto, anio));
    Minima(QDate::fromJulianDay(juliano), dias);
    return 0;
}
