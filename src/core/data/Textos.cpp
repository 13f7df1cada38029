/*
 * Checks a text against what every engine's text column holds: at most LargoMaximo UTF-16 units
 * and no NUL character.
 */
#include "Textos.h"

#include "startup/ErrorBD.h"

namespace textos {

bool Guardable(const QString& texto)
{
    return texto.size() <= LargoMaximo && !texto.contains(QChar(u'\0'));
}

void Comprobar(const QString& campo, const QString& texto)
{
    // The length is checked first, so a text that breaks both rules is reported as too long.
    if (texto.size() > LargoMaximo)
        throw ErrorBD(QStringLiteral("%1 no puede tener más de %2 caracteres (tiene %3)")
                          .arg(campo, QString::number(LargoMaximo), QString::number(texto.size())));
    if (texto.contains(QChar(u'\0')))
        throw ErrorBD(QStringLiteral("%1 tiene un carácter nulo, que no se puede guardar").arg(campo));
}

}  // namespace textos
