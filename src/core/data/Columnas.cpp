#include "Columnas.h"

#include "startup/Sesion.h"

#include <QDate>

namespace columnas {

QString Texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QString Fecha(const QVariant& v)
{
    return v.isNull() ? QString() : FechaCorta(v.toDate());
}

std::optional<qint32> Numero(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<qint32>(v.toInt());
}

QVariant Valor(const std::optional<qint32>& n)
{
    return n ? QVariant(*n) : QVariant(QMetaType::fromType<int>());
}

QString SinNulo(const QString& t)
{
    return t.isNull() ? QStringLiteral("") : t;
}

}  // namespace columnas
