#include "Ventas.h"

#include "Columnas.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <numeric>

namespace ventas {

namespace {

enum class Alcance { Ninguno, Todos, Formula, Servicio };

Alcance AlcanceDe(qint16 modo)
{
    switch (modo) {
        case 1:
        case 2:
            return Alcance::Todos;
        case 3:
        case 4:
            return Alcance::Formula;
        case 5:
        case 6:
            return Alcance::Servicio;
        default:
            return Alcance::Ninguno;
    }
}

bool EsMes(qint16 modo)
{
    return modo % 2 == 0;
}

// NULL would match nothing: an empty filter means settlements stored empty.
using columnas::SinNulo;

// The settlements of one service dated desde to hasta, with the values this binds.
QString Liquidaciones(const QDate& desde, const QDate& hasta, const Filtro& f, QVariantList& valores)
{
    valores << desde << hasta << SinNulo(f.hora) << SinNulo(f.origen) << SinNulo(f.destino);
    return QStringLiteral(
        "DatosLibrecos.Fecha BETWEEN ? AND ? AND DatosLibrecos.Hora = ? AND DatosLibrecos.Origen = ? "
        "AND DatosLibrecos.Destino = ?");
}

// Adds n to the day of the month that fecha names; a date outside the month is not this month's.
void Sumar(VentasMes& mes, const QDate& fecha, qint64 n)
{
    const qint64 i = mes.Primero.daysTo(fecha);
    if (fecha.isValid() && i >= 0 && i < mes.PorDia.size())
        mes.PorDia[i] += n;
}

// The tickets of each day of mes over all forms or one form, from the kept daily totals.
void SumarTotales(const Sesion& s, Alcance a, const QString& codigo, const Filtro& f, VentasMes& mes)
{
    const QDate hasta = mes.Primero.addDays(mes.PorDia.size() - 1);
    QVariantList valores{SinNulo(codigo), mes.Primero, hasta};
    QString sql =
        QStringLiteral("SELECT Fecha, SUM(Cantidad) FROM VentasDiarias WHERE Codigo = ? AND Fecha BETWEEN ? AND ?");
    if (a == Alcance::Formula) {
        valores << SinNulo(f.formula);
        sql += QStringLiteral(" AND Formula = ? AND SinFormula = 0");
    }
    Consulta c(s, sql + QStringLiteral(" GROUP BY Fecha"), valores);
    while (c.Siguiente())
        Sumar(mes, c.Valor(0).toDate(), c.Valor(1).toLongLong());
}

// The tickets of each settlement date of mes for one service. Each settlement sums its runs
// through their index: as a join, PostgreSQL hashes every run ever recorded.
void SumarServicio(const Sesion& s, const QString& codigo, const Filtro& f, VentasMes& mes)
{
    QVariantList valores{SinNulo(codigo)};
    const QDate hasta = mes.Primero.addDays(mes.PorDia.size() - 1);
    Consulta c(s,
               QStringLiteral("SELECT Fecha, SUM(Vendidos) FROM (SELECT DatosLibrecos.Fecha AS Fecha, "
                              "(SELECT SUM(BoletosUtilizados.Cantidad) FROM BoletosUtilizados "
                              "WHERE BoletosUtilizados.Numero = DatosLibrecos.Pid AND BoletosUtilizados.Codigo = ?) "
                              "AS Vendidos FROM DatosLibrecos WHERE ")
                   + Liquidaciones(mes.Primero, hasta, f, valores) + QStringLiteral(") Dias GROUP BY Fecha"),
               valores);
    while (c.Siguiente())
        Sumar(mes, c.Valor(0).toDate(), c.Valor(1).toLongLong());
}

// The tickets of each day of mes in the mode's scope.
void SumarPorDia(const Sesion& s, Alcance a, const QString& codigo, const Filtro& f, VentasMes& mes)
{
    if (a == Alcance::Servicio)
        SumarServicio(s, codigo, f, mes);
    else
        SumarTotales(s, a, codigo, f, mes);
}

// Every run of the month with its day, by day and then in the order the runs were recorded.
void ListarRuns(const Sesion& s, const QString& codigo, const Filtro& f, VentasMes& mes, ListaLibrecos& lista)
{
    QVariantList valores{SinNulo(codigo)};
    const QDate hasta = mes.Primero.addDays(mes.PorDia.size() - 1);
    // DatosLibrecos.Pid is the key: the join finds each run's settlement once.
    Consulta c(s,
               QStringLiteral("SELECT DatosLibrecos.Fecha, BoletosUtilizados.Cantidad, DatosLibrecos.FORMULA "
                              "FROM BoletosUtilizados, DatosLibrecos WHERE BoletosUtilizados.Codigo = ? "
                              "AND DatosLibrecos.Pid = BoletosUtilizados.Numero AND ")
                   + Liquidaciones(mes.Primero, hasta, f, valores)
                   + QStringLiteral(" ORDER BY DatosLibrecos.Fecha, BoletosUtilizados.PID"),
               valores);
    while (c.Siguiente()) {
        const QDate dia = c.Valor(0).toDate();
        const qint64 cantidad = c.Valor(1).toLongLong();
        Sumar(mes, dia, cantidad);
        LibrecoReg r;
        r.Fecha = FechaCorta(dia);
        r.Formula = c.Valor(2).toString();
        r.CantBoletos = static_cast<qint16>(cantidad);  // a run holds at most one booklet: 50 tickets
        lista.Reg.append(r);
    }
    lista.Cantidad = static_cast<qint32>(lista.Reg.size());
}

}  // namespace

qint16 DiasDelMes(const QDate& fecha)
{
    return fecha.isValid() ? static_cast<qint16>(fecha.daysInMonth()) : qint16(0);
}

qint64 VentasMes::Total() const
{
    return std::accumulate(PorDia.cbegin(), PorDia.cend(), qint64(0));
}

qint64 CantidadBoletos(const Sesion& s, const QDate& fecha, qint16 modo, const QString& codigo, const Filtro& filtro,
                       ListaLibrecos& lista)
{
    const Alcance a = AlcanceDe(modo);
    if (a == Alcance::Ninguno || !fecha.isValid())
        return 0;
    if (EsMes(modo))
        return VentasDelMes(s, fecha, modo, codigo, filtro, lista).Total();
    VentasMes dia{fecha, {0}};
    SumarPorDia(s, a, codigo, filtro, dia);
    return dia.Total();
}

VentasMes VentasDelMes(const Sesion& s, const QDate& fecha, qint16 modo, const QString& codigo, const Filtro& filtro,
                       ListaLibrecos& lista)
{
    VentasMes mes;
    const Alcance a = AlcanceDe(modo);
    if (a == Alcance::Ninguno || !EsMes(modo) || !fecha.isValid())
        return mes;
    mes.Primero = QDate(fecha.year(), fecha.month(), 1);
    mes.PorDia.fill(0, DiasDelMes(fecha));
    if (a == Alcance::Servicio)
        ListarRuns(s, codigo, filtro, mes, lista);
    else
        SumarPorDia(s, a, codigo, filtro, mes);
    return mes;
}

}  // namespace ventas
