#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// Base64 (RFC 4648, standard alphabet, padded) over Latin-1 text: one byte per character.
namespace Tbase {

// The error DecodificarBase64 raises; numero is the platform's base for application errors.
struct ErrorBase64 : std::runtime_error {
    explicit ErrorBase64(const char* descripcion) : std::runtime_error(descripcion) {}
    static constexpr long numero = -2147221504L;
};

QByteArray TextoABytes(const QString& texto);  // characters above 255 become "?"
QString BytesATexto(const QByteArray& bytes);
QString CodificarBase64(const QString& texto);
QString DecodificarBase64(const QString& base64);  // throws ErrorBase64
bool EsBase64(const QString& texto);

// 1: the typed password encodes to the stored value; 2: it does not;
// 3: the stored value is not Base64, so it is a legacy plain password.
qint16 CompararContra(const QString& tecleada, const QString& guardada);

}  // namespace Tbase
