#pragma once

#include "startup/Consulta.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

// The records keep text fields: how a row's columns become that text, and how values go back
// into a statement.
class Sesion;
struct sqlite3_value;

namespace columnas {

// A column as record text: NULL reads as empty text, never as "0".
QString Texto(const QVariant& v);

// A date column as the records show it, dd/MM/yyyy; NULL as empty text.
QString Fecha(const QVariant& v);

// A date column as a date; NULL or what is not a date as an invalid one.
QDate Dia(const QVariant& v);

// The number the n characters of t from desde write, in ASCII digits; -1 when one is not a digit.
// Dates and moments stored as text are read by position with it.
int Cifras(QStringView t, qsizetype desde, qsizetype n);
int Cifras(QByteArrayView t, qsizetype desde, qsizetype n);

// The year, month and day of the "yyyy-MM-dd" that t starts with, in ASCII digits; none when t
// does not start with that shape. The day itself may not exist (QDate::isValid tells).
struct DiaIso {
    int anio;
    int mes;
    int dia;
};
std::optional<DiaIso> LeerIso(QStringView t);
std::optional<DiaIso> LeerIso(QByteArrayView t);

// A number as text, as QString::number writes it; written here, as Qt's general writing costs a
// long list dearly. At least minimo digits, with zeros in front (a key shown with six digits).
// Small numbers (counts) are written once and shared.
QString Escrito(qint64 n, int minimo = 1);

// A list's key as the query screen shows it, six digits with leading zeros.
QString SeisCifras(qint32 pid);

// The whole number a record text holds, as QString::toLongLong reads it (0 when it holds none);
// plain digits are read here, as Qt's general reading costs a long list dearly.
qint64 Entero(QStringView t);

// A number column that may be NULL.
std::optional<qint32> Numero(const QVariant& v);

// A number to bind: NULL when there is none.
QVariant Valor(const std::optional<qint32>& n);

// A record text to bind into a text column: a null QString would bind as NULL, and these columns
// keep empty text instead.
QString SinNulo(const QString& t);

// Column i of the current row on SQLite's own interface, read once: each call on the statement
// costs its checks again. Null on the other engines, where Consulta::Valor reads it.
sqlite3_value* ValorCrudo(const Consulta& c, int i);
// A text value's bytes as stored (UTF-8).
QByteArrayView Crudo(sqlite3_value* v);

// Column i of the current row looked at once, as the engine holds it: SQLite's stored value, or
// PostgreSQL's text of it (see Consulta::TextoPostgres); neither on another engine.
struct Celda {
    sqlite3_value* sqlite = nullptr;
    Consulta::TextoPg pg;
    bool Nula() const;
};
Celda LeerCelda(const Consulta& c, int i);
// Its bytes when it is held as text of that form (SQLite's stored text, whatever the form).
std::optional<QByteArrayView> TextoCrudo(const Celda& x, Consulta::FormaPg forma);
// Its number when it is held as a whole number (SQLite's integer, PostgreSQL's decimal text).
std::optional<qint64> EnteroCrudo(const Celda& x);

// Column i of the current row as the readers above give it, taken as stored on SQLite, or as
// PostgreSQL writes it, where its shape allows: a whole number as QVariant::toLongLong reads it,
// record text, and a date as dd/MM/yyyy.
qint64 Entero(const Consulta& c, int i);
QString Texto(const Consulta& c, int i);
QString Fecha(const Consulta& c, int i);
QDate Dia(const Consulta& c, int i);

// A date column read row after row, as Fecha above: a value that repeats the row before's gives
// the same text, shared, not written again (a long list's rows come mostly in runs of one date).
class FechasSeguidas {
public:
    QString Leer(const Consulta& c, int i);

private:
    enum class Visto { Nada, Crudo, Valor };
    Visto visto_ = Visto::Nada;
    QByteArray crudo_;  // the value as the engine holds it in text
    QVariant valor_;    // the value as Consulta::Valor gives it, elsewhere
    QString texto_;
};

// Column 0 of the first n rows of select ("... ORDER BY" its key) as keys: a page of a long list.
QVector<qint64> Claves(const Sesion& s, const QString& select, const QVariantList& valores, int n);

}  // namespace columnas
