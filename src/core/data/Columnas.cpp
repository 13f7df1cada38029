#include "Columnas.h"

#include "startup/Consulta.h"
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

QVector<qint64> Claves(const Sesion& s, const QString& select, const QVariantList& valores, int n)
{
    QVector<qint64> claves;
    claves.reserve(n);
    Consulta c(s, s.dialecto().Primeros(select, n), valores);
    while (c.Siguiente())
        claves.append(c.Valor(0).toLongLong());
    return claves;
}

}  // namespace columnas
