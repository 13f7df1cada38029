#include "Columnas.h"

#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <QDate>

#include <algorithm>

namespace columnas {

QString Texto(const QVariant& v)
{
    if (v.isNull())
        return QString();
    // Ticket numbers are most of a list's columns; Qt's general conversion costs them several times.
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return Escrito(v.toLongLong());
        default:
            return v.toString();
    }
}

QString Escrito(qint64 n, int minimo)
{
    char16_t t[24];
    int i = 24;
    // Negatives are written from the magnitude as unsigned, so that the smallest one fits too.
    quint64 v = n < 0 ? 0 - quint64(n) : quint64(n);
    do {
        t[--i] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0 || 24 - i < std::min(minimo, 20));
    if (n < 0)
        t[--i] = u'-';
    return QString(reinterpret_cast<const QChar*>(t + i), 24 - i);
}

QString Fecha(const QVariant& v)
{
    if (v.isNull())
        return QString();
    // ISO text, the common case, is turned around in place: the day through QDate costs a list
    // of them dearly. What is not a plain valid date goes the long way.
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString();
        const auto d = t.size() == 10 && t[0] != QLatin1Char('0') ? LeerIso(t) : std::nullopt;
        if (d && QDate::isValid(d->anio, d->mes, d->dia)) {
            const QChar c[10] = {t[8], t[9], QLatin1Char('/'), t[5], t[6], QLatin1Char('/'), t[0], t[1], t[2], t[3]};
            return QString(c, 10);
        }
    }
    return FechaCorta(Dia(v));
}

namespace {

int Codigo(QChar c)
{
    return c.unicode();
}

int Codigo(char c)
{
    return static_cast<unsigned char>(c);
}

template <typename Vista> int CifrasDe(Vista t, qsizetype desde, qsizetype n)
{
    int valor = 0;
    for (qsizetype i = desde; i < desde + n; ++i) {
        const int c = Codigo(t[i]);
        if (c < '0' || c > '9')
            return -1;
        valor = valor * 10 + (c - '0');
    }
    return valor;
}

template <typename Vista> std::optional<DiaIso> IsoDe(Vista t)
{
    if (t.size() < 10 || Codigo(t[4]) != '-' || Codigo(t[7]) != '-')
        return std::nullopt;
    const DiaIso d{CifrasDe(t, 0, 4), CifrasDe(t, 5, 2), CifrasDe(t, 8, 2)};
    if (d.anio < 0 || d.mes < 0 || d.dia < 0)
        return std::nullopt;
    return d;
}

}  // namespace

int Cifras(QStringView t, qsizetype desde, qsizetype n)
{
    return CifrasDe(t, desde, n);
}

int Cifras(QByteArrayView t, qsizetype desde, qsizetype n)
{
    return CifrasDe(t, desde, n);
}

std::optional<DiaIso> LeerIso(QStringView t)
{
    return IsoDe(t);
}

std::optional<DiaIso> LeerIso(QByteArrayView t)
{
    return IsoDe(t);
}

qint64 Entero(QStringView t)
{
    // Up to 18 digits never overflow.
    if (t.isEmpty() || t.size() > 18)
        return t.toLongLong();
    qint64 valor = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9')
            return t.toLongLong();
        valor = valor * 10 + (c.unicode() - u'0');
    }
    return valor;
}

QDate Dia(const QVariant& v)
{
    // SQLite hands dates over as their ISO text; read by position, as Qt's parser costs a list
    // of them dearly. Any other shape goes through Qt.
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString();
        if (const auto d = t.size() == 10 ? LeerIso(t) : std::nullopt)
            return QDate(d->anio, d->mes, d->dia);
    }
    return v.toDate();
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
