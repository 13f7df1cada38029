#include "Diario.h"

#include "data/Libro.h"

namespace diario {

namespace {

const QChar kSeparador = QLatin1Char('\t');

// A "-" field, written for an absent series number, reads as -1, the empty column of Fila.
qint64 Numero(const QString& t)
{
    return t == QLatin1String("-") ? -1 : t.toLongLong();
}

// A run of tickets from desde to hasta; an empty one (hasta before desde) leaves both columns empty.
Fila Boletos(libro::Operacion op, qint64 desde, qint64 hasta)
{
    Fila f;
    f.codigo = libro::Codigo(op);
    if (desde <= hasta) {
        f.desde = desde;
        f.hasta = hasta;
    }
    return f;
}

}  // namespace

Escritor::Escritor(const QString& ruta) : f_(ruta)
{
    f_.open(QIODevice::WriteOnly | QIODevice::Append);
}

void Escritor::Linea(const QStringList& campos)
{
    // The flush after every line is what lets a killed process leave each line whole, up to the
    // last call it began.
    f_.write((campos.join(kSeparador) + QLatin1Char('\n')).toUtf8());
    f_.flush();
}

void Escritor::Intento(qint64 n, const QString& tipo, const QStringList& datos)
{
    Linea(QStringList{QStringLiteral("I"), QString::number(n), tipo} + datos);
}

void Escritor::Resultado(qint64 n, const QString& resultado, const QString& motivo, int reintentos)
{
    QString m = motivo;
    // Tabs and line ends in the reason become spaces, so the reason stays one field of one line
    // and the record's fields do not shift.
    m.replace(kSeparador, QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Linea({QStringLiteral("R"), QString::number(n), resultado, QString::number(reintentos), m});
}

QVector<Paso> Leer(const QString& ruta)
{
    QVector<Paso> pasos;
    QFile f(ruta);
    // A journal that cannot be opened yields no calls.
    if (!f.open(QIODevice::ReadOnly))
        return pasos;
    const QList<QByteArray> lineas = f.readAll().split('\n');
    // The last piece has no line end: empty, or a line the kill cut short.
    for (qsizetype i = 0; i + 1 < lineas.size(); ++i) {
        const QStringList c = QString::fromUtf8(lineas[i]).split(kSeparador);
        if (c.size() >= 3 && c[0] == QLatin1String("I")) {
            Paso p;
            p.n = c[1].toLongLong();
            p.tipo = c[2];
            p.datos = c.mid(3);
            pasos.append(p);
        } else if (c.size() >= 5 && c[0] == QLatin1String("R") && !pasos.isEmpty()
                   && pasos.last().n == c[1].toLongLong()) {
            // An R line fills only the call last opened, and only when its number matches; a stray
            // R is dropped, and a call left without one keeps an empty resultado.
            pasos.last().resultado = c[2];
            pasos.last().reintentos = c[3].toInt();
            pasos.last().motivo = c[4];
        }
    }
    return pasos;
}

bool Fila::Coincide(const Fila& real) const
{
    // An expected libreco left unset matches any real one; set to -1, it matches only a row with
    // no booklet, since an absent real key reads as -1. Example: expected 7 against real 7
    // matches, against none it does not.
    return codigo == real.codigo && desde == real.desde && hasta == real.hasta && serie == real.serie
           && (!libreco || *libreco == real.libreco.value_or(-1));
}

QString Fila::Texto() const
{
    return QStringLiteral("%1 %2-%3 libreco %4 serie %5")
        .arg(codigo)
        .arg(desde)
        .arg(hasta)
        .arg(libreco ? QString::number(*libreco) : QStringLiteral("?"))
        .arg(serie);
}

QVector<Fila> FilasEsperadas(const Paso& p)
{
    using libro::Operacion;
    const QStringList& d = p.datos;
    QVector<Fila> filas;
    if (p.tipo == QLatin1String("carga")) {
        // Data of a delivery: formula, first, last; the row carries no booklet key.
        Fila f = Boletos(Operacion::Carga, Numero(d[1]), Numero(d[2]));
        f.libreco = -1;
        filas.append(f);
    } else if (p.tipo == QLatin1String("baja")) {
        // Data of a removal: booklet, first, last; the expected row still has no booklet key.
        Fila f = Boletos(Operacion::Baja, Numero(d[1]), Numero(d[2]));
        f.libreco = -1;
        filas.append(f);
    } else if (p.tipo == QLatin1String("asigna")) {
        // The new booklet's key is given by the operation.
        for (qsizetype i = 2; i + 2 < d.size(); i += 3) {
            // The data are service, series, then one key-first-last triple per range; only each
            // triple's range is checked, since libreco stays unset.
            Fila f = Boletos(Operacion::Asignacion, Numero(d[i + 1]), Numero(d[i + 2]));
            f.serie = Numero(d[1]);
            filas.append(f);
        }
    } else if (p.tipo == QLatin1String("desasigna")) {
        Fila f = Boletos(Operacion::Desasignacion, Numero(d[1]), Numero(d[2]));
        f.libreco = Numero(d[0]);
        f.serie = Numero(d[3]);
        filas.append(f);
    } else if (p.tipo == QLatin1String("corrige")) {
        // A correction names booklet and series but no tickets, so both ticket columns stay empty.
        filas.append({libro::Codigo(Operacion::Correccion), -1, -1, Numero(d[0]), Numero(d[1])});
    } else if (p.tipo == QLatin1String("rinde")) {
        const qint64 pid = Numero(d[0]);
        const qint64 nro = Numero(d[1]);
        const QString& codigo = d[2];
        // Data: booklet, first ticket, kind, count, finish flag, booklet's last, series. Example:
        // first 101, count 20, last 150 gives V 101-120, and with the flag a Cierre 121-150; count
        // 50 gives next 151, past 150, so a Cierre whose range is empty.
        const qint64 siguiente = nro + Numero(d[3]);
        const qint64 hasta = Numero(d[5]);
        // A run that uses the last ticket finishes its booklet, asked or not.
        const bool finaliza = d[4] == QLatin1String("1") || siguiente > hasta;
        const qint64 serie = Numero(d[6]);
        auto agregar = [&](Operacion op, qint64 desde, qint64 ultimo) {
            Fila f = Boletos(op, desde, ultimo);
            f.libreco = pid;
            f.serie = serie;
            filas.append(f);
        };
        if (codigo == QLatin1String("N")) {
            // N returns the whole rest of the booklet unsold, whatever the count.
            agregar(Operacion::RendicionN, nro, hasta);
        } else {
            agregar(codigo == QLatin1String("V") ? Operacion::RendicionV : Operacion::RendicionA, nro, siguiente - 1);
            if (finaliza)
                agregar(Operacion::Cierre, siguiente, hasta);
        }
    } else if (p.tipo == QLatin1String("anula")) {
        // The run's tickets, then those taken back from stock, which for "N" are the rest of the run's row.
        const qint64 desde = Numero(d[0]);
        const qint64 cantidad = Numero(d[1]);
        const qint64 serie = Numero(d[3]);
        // A done reversal's journal reason holds the first and last ticket taken back from stock,
        // separated by a space.
        const qint64 sobranteDesde = Numero(p.motivo.section(QLatin1Char(' '), 0, 0));
        const qint64 sobranteHasta = Numero(p.motivo.section(QLatin1Char(' '), 1, 1));
        auto agregar = [&](qint64 a, qint64 b) {
            Fila f = Boletos(Operacion::RendicionAnulada, a, b);
            f.serie = serie;
            filas.append(f);
        };
        if (d[2] == QLatin1String("N")) {
            agregar(desde, sobranteHasta);
        } else {
            agregar(desde, desde + cantidad - 1);
            // For V and A an empty stock range adds no row.
            if (sobranteDesde <= sobranteHasta)
                agregar(sobranteDesde, sobranteHasta);
        }
    }
    return filas;
}

}  // namespace diario
