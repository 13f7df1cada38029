/*
 * Base64 over Latin-1 text, one byte per character. Encoding works on three-byte groups; decoding
 * strips the padding and feeds a 6-bit accumulator through a reverse table built once. EsBase64 is
 * a full decode whose error is caught, and CompararContra uses it to tell a Base64 stored password
 * from a plain one.
 */
#include "Tbase.h"

#include <array>

namespace Tbase {
namespace {

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const std::array<quint8, 128>& TablaInversa()
{
    static const std::array<quint8, 128> tabla = [] {
        std::array<quint8, 128> t{};
        // 255 marks every character outside the alphabet, "=" included, so the decoder rejects it.
        t.fill(255);
        for (int i = 0; i < 64; ++i)
            t[static_cast<unsigned char>(kAlfabeto[i])] = static_cast<quint8>(i);
        return t;
    }();
    return tabla;
}

}  // namespace

QByteArray TextoABytes(const QString& texto)
{
    QByteArray b;
    b.reserve(texto.size());
    for (QChar c : texto)
        b.append(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
    return b;
}

QString BytesATexto(const QByteArray& bytes)
{
    QString s;
    s.reserve(bytes.size());
    for (char b : bytes)
        s.append(QChar(static_cast<unsigned char>(b)));
    return s;
}

QString CodificarBase64(const QString& texto)
{
    const QByteArray in = TextoABytes(texto);
    QString out;
    // Four characters per started group of three bytes: 5 bytes give 8 characters.
    out.reserve((in.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < in.size(); i += 3) {
        const qsizetype resto = in.size() - i;
        const quint32 b0 = static_cast<quint8>(in[i]);
        const quint32 b1 = resto > 1 ? static_cast<quint8>(in[i + 1]) : 0;
        const quint32 b2 = resto > 2 ? static_cast<quint8>(in[i + 2]) : 0;
        const quint32 v = (b0 << 16) | (b1 << 8) | b2;
        out += QLatin1Char(kAlfabeto[(v >> 18) & 63]);
        out += QLatin1Char(kAlfabeto[(v >> 12) & 63]);
        // A last group of one byte ends in "==", and a last group of two bytes ends in "=".
        out += resto > 1 ? QLatin1Char(kAlfabeto[(v >> 6) & 63]) : QLatin1Char('=');
        out += resto > 2 ? QLatin1Char(kAlfabeto[v & 63]) : QLatin1Char('=');
    }
    return out;
}

QString DecodificarBase64(const QString& base64)
{
    if (base64.size() % 4 != 0)
        throw ErrorBase64("Length of Base64 encoded input string is not a multiple of 4.");
    qsizetype largo = base64.size();
    // Up to two "=" close the text; anywhere else they are illegal.
    int relleno = 0;
    // At most two trailing "=" are dropped; a third stays and fails below as an illegal character.
    while (relleno < 2 && largo > 0 && base64[largo - 1] == QLatin1Char('=')) {
        --largo;
        ++relleno;
    }
    const auto& inversa = TablaInversa();
    QByteArray out;
    quint32 acumulado = 0;
    int bits = 0;
    for (qsizetype i = 0; i < largo; ++i) {
        const char16_t c = base64[i].unicode();
        if (c > 127 || inversa[c] == 255)
            throw ErrorBase64("Illegal character in Base64 encoded data.");
        acumulado = (acumulado << 6) | inversa[c];
        bits += 6;
        // Each 8 pending bits give a byte, and fewer than 14 bits ever stay pending, so high bits
        // lost from the 32-bit accumulator were already written. Leftover bits of the last group
        // are dropped unchecked.
        if (bits >= 8) {
            bits -= 8;
            out.append(static_cast<char>((acumulado >> bits) & 0xFF));
        }
    }
    return BytesATexto(out);
}

bool EsBase64(const QString& texto)
{
    try {
        DecodificarBase64(texto);
        return true;
    } catch (const ErrorBase64&) {
        return false;
    }
}

qint16 CompararContra(const QString& tecleada, const QString& guardada)
{
    if (!EsBase64(guardada))
        return 3;
    return CodificarBase64(tecleada) == guardada ? 1 : 2;
}

}  // namespace Tbase
