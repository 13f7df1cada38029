// Typed whole numbers and full ticket numbers: form and serial from the last bytes of the input,
// the typed text from the rest.
#include "Exigir.h"
#include "data/Cifras.h"
#include "data/Stock.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>

namespace {

// Digits 0-9 only once the blanks around them are gone; too long for 64 bits reads as the largest.
std::optional<qint64> Leido(const QString& texto)
{
    // The reference reading that LeerNumero and LeerNumero32 must both agree with.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The test is on UTF-16 units, so signs, inner blanks and digits of other scripts all give
    // nullopt.
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    qint64 n = 0;
    for (QChar c : t) {
        const int cifra = c.unicode() - '0';
        // Saturates before the multiplication could overflow. For "9223372036854775808", n reaches
        // 922337203685477580 with cifra 8; (max − 8) / 10 is 922337203685477579, so the result is
        // max. With a final 7, the check passes and n becomes exactly max.
        if (n > (std::numeric_limits<qint64>::max() - cifra) / 10)
            return std::numeric_limits<qint64>::max();
        n = n * 10 + cifra;
    }
    return n;
}

void Numero(const QString& texto)
{
    const auto n = cifras::LeerNumero(texto);
    const auto esperado = Leido(texto);
    // The text is shown percent-encoded, so control and non-ASCII characters in a failing case
    // stay readable.
    EXIGIR(n == esperado, "LeerNumero(\"" + QString::fromLatin1(texto.toUtf8().toPercentEncoding())
                              + "\") = " + (n ? QString::number(*n) : QStringLiteral("nada")));
    // A saturated or too-large value must give nullopt from LeerNumero32, never a truncated
    // number.
    const bool cabe = esperado && *esperado <= std::numeric_limits<qint32>::max();
    EXIGIR(cifras::LeerNumero32(texto) == (cabe ? std::optional<qint32>(qint32(*esperado)) : std::nullopt),
           "LeerNumero32(\"" + QString::fromLatin1(texto.toUtf8().toPercentEncoding()) + "\")");
}

void Completo(qint64 formula, qint64 serie)
{
    const auto n = stock::NumeroCompleto(formula, serie);
    const QString caso = QString::number(formula) + ", " + QString::number(serie);
    // Either number out of range must be refused before anything else is checked.
    const bool enRango = formula >= 0 && formula <= stock::FormulaMaxima && serie >= 0 && serie <= stock::SerieMaxima;
    if (!enRango) {
        EXIGIR(!n, "fuera de rango y aceptado: " + caso);
        return;
    }
    // The form's text followed by the serial in six digits, read back as a number.
    const QString texto = QString::number(formula) + QStringLiteral("%1").arg(serie, 6, 10, QLatin1Char('0'));
    const auto leido = cifras::LeerNumero(texto);
    EXIGIR(leido.has_value(), texto);
    // Inside the ranges, the only refusal allowed is a number above NumeroMaximo.
    EXIGIR(n.has_value() == (*leido <= stock::NumeroMaximo), "el límite de 2147483647: " + caso);
    if (!n)
        return;
    EXIGIR(*n == *leido, caso + " -> " + QString::number(*n));
    // Division and remainder by SerieMaxima + 1 must give back the form and the serial.
    EXIGIR(*n / (stock::SerieMaxima + 1) == formula && *n % (stock::SerieMaxima + 1) == serie, caso);
    EXIGIR(cifras::LeerNumero(QString::number(*n)) == qint64{*n}, caso);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    FuzzedDataProvider p(datos, largo);
    const bool cercanos = p.ConsumeBool();
    // cercanos keeps both numbers just around their limits; otherwise any 64-bit value, negatives
    // included, is tried.
    const qint64 formula = cercanos ? p.ConsumeIntegralInRange<qint64>(-2, 40000) : p.ConsumeIntegral<qint64>();
    const qint64 serie = cercanos ? p.ConsumeIntegralInRange<qint64>(-2, 1000002) : p.ConsumeIntegral<qint64>();
    // FuzzedDataProvider takes the integers from the end of the input, so the text is what is left
    // at the front.
    const std::string resto = p.ConsumeRemainingBytesAsString();
    const QString texto = QString::fromUtf8(resto.data(), static_cast<qsizetype>(resto.size()));

    Numero(texto);
    Completo(formula, serie);
    return 0;
}
