#pragma once

#include "data/Libro.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVector>

// Rows the report layouts are fed in their tests, as the screens hand them over.
namespace ejemplos {

// A booklet row as the query grid shows it, numbered nro, on the travel date and time of clave
// ("05/12/2026 08:30").
inline QStringList Libreco(int nro, const QString& clave)
{
    const QStringList fh = clave.isEmpty() ? QStringList{{}, {}} : clave.split(' ');
    return {QStringLiteral("%1").arg(nro, 6, 10, QLatin1Char('0')),
            fh.value(0),
            fh.value(1),
            "Retiro",
            "Mar del Plata",
            "12",
            QString::number(12000000 + 50 * nro + 1),
            QString::number(12000000 + 50 * nro + 50),
            "345",
            "1001",
            "1002",
            "9000042"};
}

// cuantos rows on each travel date and time, in order.
inline QVector<QStringList> Librecos(const QList<QPair<QString, int>>& grupos)
{
    QVector<QStringList> filas;
    for (const auto& [clave, cuantos] : grupos)
        for (int i = 0; i < cuantos; ++i)
            filas << Libreco(int(filas.size()) + 1, clave);
    return filas;
}

// A settlement of ten sold tickets in the ledger.
inline libro::Movimiento Rendicion()
{
    libro::Movimiento m;
    m.Momento = QDateTime(QDate(2026, 3, 16), QTime(18, 0));
    m.Usuario = "beto";
    m.Sector = "Terminal";
    m.Codigo = "RENDICION_V";
    m.Formula = 12;
    m.Desde = 12000001;
    m.Hasta = 12000010;
    m.Libreco = 3;
    m.NrSerie = 9000042;
    m.Servicio = 17;
    m.FechaViaje = QDate(2026, 3, 5);
    m.Detalle = "V 10";
    return m;
}

// n ledger rows keyed 1 to n, a minute apart; every third one carries no numbers and row largo a
// detail longer than the others.
inline QVector<libro::Movimiento> Libro(int n, int largo = -1)
{
    QVector<libro::Movimiento> l;
    for (int i = 1; i <= n; ++i) {
        libro::Movimiento m = Rendicion();
        m.PID = i;
        m.Momento = m.Momento.addSecs(60 * i);
        m.Usuario = QStringLiteral("usuario%1").arg(i % 7);
        if (i % 3 == 0) {
            m.Formula.reset();
            m.Desde.reset();
            m.Hasta.reset();
        }
        if (i == largo)
            m.Detalle = QString(120, QLatin1Char('x'));
        l << m;
    }
    return l;
}

// Reads rows of a ledger by key as the ledger view does, counting the rows it hands over.
struct LectorDeLibro {
    QVector<libro::Movimiento> filas;
    qint64 leidas = 0;
    QVector<libro::Movimiento> operator()(qint64 despues, int cuantas)
    {
        const QVector<libro::Movimiento> l = filas.mid(despues, cuantas);  // key k is at k - 1
        leidas += l.size();
        return l;
    }
};

}  // namespace ejemplos
