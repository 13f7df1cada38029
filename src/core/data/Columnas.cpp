#include "Columnas.h"

#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <charconv>
#include <sqlite3.h>

namespace columnas {

namespace {

// A whole number as QVariant::toLongLong reads it; the common types taken as they are held, without
// Qt's general conversion.
qint64 EnteroDe(const QVariant& v)
{
    switch (v.metaType().id()) {
        case QMetaType::Int:
            return v.value<int>();
        case QMetaType::LongLong:
            return v.value<qlonglong>();
        default:
            return v.toLongLong();
    }
}

}  // namespace

QString Texto(const QVariant& v)
{
    if (v.isNull())
        return QString();
    // Ticket numbers are most of a list's columns; Qt's general conversion costs them several times.
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return Escrito(EnteroDe(v));
        default:
            return v.toString();
    }
}

QString SeisCifras(qint32 pid)
{
    if (pid < 0)
        return QStringLiteral("%1").arg(pid, 6, 10, QLatin1Char('0'));
    return Escrito(pid, 6);
}

namespace {

QString EscribirNumero(qint64 n, int minimo)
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

}  // namespace

QString Escrito(qint64 n, int minimo)
{
    constexpr int kCompartidos = 100;
    static const auto compartidos = [] {
        std::array<QString, kCompartidos> t;
        for (int i = 0; i < kCompartidos; ++i)
            t[i] = EscribirNumero(i, 1);
        return t;
    }();
    if (n >= 0 && n < kCompartidos && minimo <= 1)
        return compartidos[n];
    return EscribirNumero(n, minimo);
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

namespace {

// "yyyy-MM-dd" as the records show it, dd/MM/yyyy, turned around in place: the day through QDate
// costs a list of them dearly. None when t is not a plain valid date.
template <typename Vista> std::optional<QString> Volteada(Vista t)
{
    const auto d = t.size() == 10 && Codigo(t[0]) != '0' ? IsoDe(t) : std::nullopt;
    if (!d || !QDate::isValid(d->anio, d->mes, d->dia))
        return std::nullopt;
    QChar c[10];
    for (int i = 0; const int desde : {8, 9, -1, 5, 6, -1, 0, 1, 2, 3})
        c[i++] = desde < 0 ? QLatin1Char('/') : QChar(Codigo(t[desde]));
    return QString(c, 10);
}

}  // namespace

QString Fecha(const QVariant& v)
{
    if (v.isNull())
        return QString();
    // ISO text, the common case; what is not a plain valid date goes the long way.
    if (v.metaType().id() == QMetaType::QString) {
        if (auto t = Volteada(QStringView(v.toString())))
            return std::move(*t);
    }
    return FechaCorta(Dia(v));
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

sqlite3_value* ValorCrudo(const Consulta& c, int i)
{
    sqlite3_stmt* st = c.SentenciaSqlite();
    return st ? sqlite3_column_value(st, i) : nullptr;
}

QByteArrayView Crudo(sqlite3_value* v)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return {t, sqlite3_value_bytes(v)};
}

bool Celda::Nula() const
{
    return sqlite ? sqlite3_value_type(sqlite) == SQLITE_NULL : pg.forma == Consulta::FormaPg::Nulo;
}

Celda LeerCelda(const Consulta& c, int i)
{
    Celda x;
    x.sqlite = ValorCrudo(c, i);
    if (!x.sqlite)
        x.pg = c.TextoPostgres(i);
    return x;
}

std::optional<QByteArrayView> TextoCrudo(const Celda& x, Consulta::FormaPg forma)
{
    if (x.sqlite)
        return sqlite3_value_type(x.sqlite) == SQLITE_TEXT ? std::optional(Crudo(x.sqlite)) : std::nullopt;
    return x.pg.forma == forma ? std::optional(x.pg.texto) : std::nullopt;
}

std::optional<qint64> EnteroCrudo(const Celda& x)
{
    if (x.sqlite)
        return sqlite3_value_type(x.sqlite) == SQLITE_INTEGER ? std::optional(sqlite3_value_int64(x.sqlite))
                                                              : std::nullopt;
    qint64 n = 0;
    if (x.pg.forma != Consulta::FormaPg::Entero
        || std::from_chars(x.pg.texto.data(), x.pg.texto.data() + x.pg.texto.size(), n).ec != std::errc())
        return std::nullopt;
    return n;
}

namespace {

// A date column as the engine holds it in text, when it does: as SQLite stored it, or as
// PostgreSQL writes a date.
std::optional<QByteArrayView> DiaCrudo(const Consulta& c, int i)
{
    return TextoCrudo(LeerCelda(c, i), Consulta::FormaPg::Dia);
}

}  // namespace

qint64 Entero(const Consulta& c, int i)
{
    if (const auto n = EnteroCrudo(LeerCelda(c, i)))
        return *n;
    return EnteroDe(c.Valor(i));
}

QString Texto(const Consulta& c, int i)
{
    const Celda x = LeerCelda(c, i);
    if (const auto n = EnteroCrudo(x))
        return Escrito(*n);
    if (x.Nula())
        return QString();
    if (const auto t = TextoCrudo(x, Consulta::FormaPg::Texto))
        return QString::fromUtf8(*t);
    return Texto(c.Valor(i));
}

QString Fecha(const Consulta& c, int i)
{
    if (const auto crudo = DiaCrudo(c, i)) {
        if (auto t = Volteada(*crudo))
            return std::move(*t);
    }
    return Fecha(c.Valor(i));
}

QDate Dia(const Consulta& c, int i)
{
    if (const auto crudo = DiaCrudo(c, i); crudo && crudo->size() == 10) {
        if (const auto d = LeerIso(*crudo); d && QDate::isValid(d->anio, d->mes, d->dia))
            return QDate(d->anio, d->mes, d->dia);
    }
    return Dia(c.Valor(i));
}

QString FechasSeguidas::Leer(const Consulta& c, int i)
{
    if (const auto crudo = DiaCrudo(c, i)) {
        const QByteArrayView t = *crudo;
        if (visto_ != Visto::Crudo || t != crudo_) {
            crudo_ = t.toByteArray();
            texto_ = Fecha(c, i);
            visto_ = Visto::Crudo;
        }
        return texto_;
    }
    QVariant v = c.Valor(i);
    if (visto_ != Visto::Valor || v.metaType() != valor_.metaType() || v != valor_) {
        texto_ = Fecha(v);
        valor_ = std::move(v);
        visto_ = Visto::Valor;
    }
    return texto_;
}

QVector<qint64> Claves(const Sesion& s, const QString& select, const QVariantList& valores, int n)
{
    QVector<qint64> claves;
    claves.reserve(n);
    Consulta c(s, s.dialecto().Primeros(select, n), valores);
    while (c.Siguiente())
        claves.append(Entero(c, 0));
    return claves;
}

}  // namespace columnas
