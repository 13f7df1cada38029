// The Base64 codec of the stored passwords: the input is read both as Latin-1 text and, two bytes
// a character, as any text, and goes in as plain text, as stored value and as typed password.
#include "Exigir.h"
#include "codec/Tbase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// The alphabet Valido checks against. '=' is not in it, so padding passes only where Valido strips
// it from the end.
const QString kAlfabeto = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

// Accepted exactly when the length is a multiple of 4 and every character is of the alphabet,
// but for up to two "=" at the end.
bool Valido(const QString& s)
{
    // The length is checked before any character, so a 5-character string of alphabet letters is
    // still refused.
    if (s.size() % 4 != 0)
        return false;
    qsizetype largo = s.size();
    // Strips at most two trailing "=". For "QQ==", largo becomes 2 and passes. For "Q===", largo
    // also becomes 2, but s[1] is "=" and fails the alphabet check.
    for (int i = 0; i < 2 && largo > 0 && s[largo - 1] == QLatin1Char('='); ++i)
        --largo;
    for (qsizetype i = 0; i < largo; ++i) {
        if (!kAlfabeto.contains(s[i]))
            return false;
    }
    return true;
}

// Turns the decoder's exception into nullopt, after requiring that its message names the right
// fault. A bad length wins over a bad character, so "ab!" must report the length.
std::optional<QString> Decodificar(const QString& s)
{
    try {
        return Tbase::DecodificarBase64(s);
    } catch (const Tbase::ErrorBase64& e) {
        const char* esperado = s.size() % 4 ? "Length of Base64 encoded input string is not a multiple of 4."
                                            : "Illegal character in Base64 encoded data.";
        EXIGIR(std::strcmp(e.what(), esperado) == 0, e.what());
        return std::nullopt;
    }
}

// A Latin-1 text must encode exactly as Qt encodes its bytes, decode back to the same characters,
// and be matched (code 1) by CompararContra against its own encoding.
void Texto(const QString& x)
{
    const QString b = Tbase::CodificarBase64(x);
    const QByteArray bytes = Tbase::TextoABytes(x);
    // The Latin-1 input holds only characters up to 255, so each one must give exactly one byte.
    EXIGIR(bytes.size() == x.size(), "un carácter no es un byte");
    EXIGIR(b == QString::fromLatin1(bytes.toBase64()), "la codificación difiere de la de Qt: " + b);
    const auto d = Decodificar(b);
    EXIGIR(d.has_value(), "no se decodifica lo codificado: " + b);
    EXIGIR(*d == Tbase::BytesATexto(bytes), "decodificar(codificar(x)) no da x");
    EXIGIR(Tbase::CompararContra(x, b) == 1, "la contraseña no coincide con su forma guardada");
}

// The decoder must accept exactly what Valido accepts and what EsBase64 reports. Accepted text
// decodes to 3 characters per group of 4, less the padding: "QUJD" gives 3, "QUI=" gives 2 and
// "QQ==" gives 1.
void Guardado(const QString& s)
{
    const auto d = Decodificar(s);
    EXIGIR(d.has_value() == Valido(s), "acepta o rechaza contra el alfabeto: " + s);
    EXIGIR(Tbase::EsBase64(s) == d.has_value(), "EsBase64 no coincide con la decodificación: " + s);
    if (!d)
        return;
    const qsizetype relleno = s.endsWith(QLatin1String("==")) ? 2 : s.endsWith(QLatin1Char('=')) ? 1 : 0;
    EXIGIR(d->size() == s.size() / 4 * 3 - relleno, "largo decodificado: " + s);
    // Every decoded character must fit in one byte, so the round trip through bytes changes
    // nothing.
    const QByteArray bytes = Tbase::TextoABytes(*d);
    EXIGIR(Tbase::BytesATexto(bytes) == *d, "la decodificación dio caracteres de más de un byte");
    // Qt's strict decoder, which aborts on errors, must accept the same text and give the same
    // bytes.
    const auto qt = QByteArray::fromBase64Encoding(s.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    EXIGIR(qt.decodingStatus == QByteArray::Base64DecodingStatus::Ok && qt.decoded == bytes,
           "la decodificación difiere de la de Qt: " + s);
}

// CompararContra's codes as checked here: 3 when the stored value is not Base64, 1 when the typed
// password encodes to it, 2 otherwise.
void Contra(const QString& tecleada, const QString& guardada)
{
    const qint16 r = Tbase::CompararContra(tecleada, guardada);
    if (!Tbase::EsBase64(guardada))
        EXIGIR(r == 3, "un valor que no es Base64 no se tomó por contraseña antigua");
    else
        EXIGIR(r == (Tbase::CodificarBase64(tecleada) == guardada ? 1 : 2), "CompararContra");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    // One character per input byte, so every value is 0–255.
    const QString latin1 = QString::fromLatin1(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo));
    QString ancho(static_cast<qsizetype>(largo / 2), Qt::Uninitialized);
    // Each pair of bytes is copied raw as one UTF-16 unit in the machine's byte order, so any
    // unit, unpaired surrogates included, can appear. An odd last byte is dropped: 5 bytes give 2
    // characters.
    std::memcpy(ancho.data(), datos, static_cast<size_t>(ancho.size()) * sizeof(QChar));
    Texto(latin1);
    Guardado(latin1);
    Guardado(ancho);
    // Each reading of the input is tried as typed password against the other as stored value.
    Contra(ancho, latin1);
    Contra(latin1, ancho);
    // Characters past 255 are stored as "?".
    QString conPregunta = ancho;
    for (QChar& c : conPregunta) {
        if (c.unicode() > 255)
            c = QLatin1Char('?');
    }
    // Encoding must treat every character above 255 as "?", so the two texts must encode alike.
    EXIGIR(Tbase::CodificarBase64(ancho) == Tbase::CodificarBase64(conPregunta),
           "un carácter ancho no se guardó como ?");
    return 0;
}
