#include "TotalesVentas.h"

#include "Columnas.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <QMap>

#include <optional>
#include <tuple>

namespace totales {

namespace {

// What each day's runs sum to, per code and form, as the totals keep it. Runs without a code, and
// settlements without a date, are counted by no sales figure and kept by no total; a day of no
// tickets has no row.
QString SumaDeRuns(const QString& condicion)
{
    return QStringLiteral(
               "SELECT BoletosUtilizados.Codigo, DatosLibrecos.Fecha, COALESCE(DatosLibrecos.FORMULA, ''), "
               "CASE WHEN DatosLibrecos.FORMULA IS NULL THEN 1 ELSE 0 END, "
               "COALESCE(SUM(BoletosUtilizados.Cantidad), 0) FROM DatosLibrecos, BoletosUtilizados "
               "WHERE BoletosUtilizados.Numero = DatosLibrecos.Pid AND BoletosUtilizados.Codigo IS NOT NULL "
               "AND DatosLibrecos.Fecha IS NOT NULL")
           + condicion
           + QStringLiteral(
               " GROUP BY BoletosUtilizados.Codigo, DatosLibrecos.Fecha, DatosLibrecos.FORMULA "
               "HAVING COALESCE(SUM(BoletosUtilizados.Cantidad), 0) <> 0");
}

// A total's key as read back; the date as the engine returns it, so that two spellings of a day
// in an old file stay apart as the sales queries keep them.
using ClaveTotal = std::tuple<QString, QString, QString, bool>;

struct CifrasDelDia {
    QDate fecha;
    qint64 guardado = 0;
    qint64 rendido = 0;
};

void LeerCifras(const Sesion& s, const QString& sql, const QVariantList& valores,
                QMap<ClaveTotal, CifrasDelDia>& cifras, qint64 CifrasDelDia::*campo)
{
    Consulta c(s, sql, valores);
    while (c.Siguiente()) {
        const ClaveTotal k{c.Valor(0).toString(), c.Valor(1).toString(), c.Valor(2).toString(),
                           c.Valor(3).toInt() != 0};
        CifrasDelDia& f = cifras[k];
        f.fecha = c.Valor(1).toDate();
        f.*campo += c.Valor(4).toLongLong();
    }
}

// The key of the total a run of the settlement (fecha, formula) with code codigo adds to; none
// when no count would see the run, so that no row is kept for it.
std::optional<QVariantList> ClaveDe(const QVariant& fecha, const QVariant& formula, const QString& codigo,
                                    qint64 cantidad)
{
    if (cantidad == 0 || fecha.isNull() || codigo.isNull())
        return std::nullopt;
    const bool sin = formula.isNull();
    // An empty text, not a null one: the key has no NULL.
    return QVariantList{codigo, fecha, sin ? QStringLiteral("") : formula.toString(), qint16(sin ? 1 : 0)};
}

void Acumular(Sesion& s, QVariantList clave, qint64 cantidad)
{
    static const QStringList kClaves{QStringLiteral("Codigo"), QStringLiteral("Fecha"), QStringLiteral("Formula"),
                                     QStringLiteral("SinFormula")};
    Encolar(s, s.dialecto().Acumular(QStringLiteral("VentasDiarias"), kClaves, QStringLiteral("Cantidad")),
            clave << cantidad);
}

}  // namespace

void Sumar(Sesion& s, const QVariant& fecha, const QVariant& formula, const QString& codigo, qint64 cantidad)
{
    if (const auto clave = ClaveDe(fecha, formula, codigo, cantidad))
        Acumular(s, *clave, cantidad);
}

void QuitarLiquidacion(Sesion& s, qint32 dato)
{
    struct Run {
        QVariant fecha, formula;
        QString codigo;
        qint64 cantidad;
    };
    QVector<Run> runs;
    {
        Consulta c(s,
                   QStringLiteral("SELECT DatosLibrecos.Fecha, DatosLibrecos.FORMULA, BoletosUtilizados.Codigo, "
                                  "BoletosUtilizados.Cantidad FROM DatosLibrecos, BoletosUtilizados "
                                  "WHERE DatosLibrecos.Pid = ? AND BoletosUtilizados.Numero = DatosLibrecos.Pid"),
                   {dato});
        while (c.Siguiente())
            runs.append({c.Valor(0), c.Valor(1), c.Valor(2).toString(), c.Valor(3).toLongLong()});
    }
    for (const Run& r : runs) {
        const auto clave = ClaveDe(r.fecha, r.formula, r.codigo, r.cantidad);
        if (!clave)
            continue;
        Acumular(s, *clave, -r.cantidad);
        // A day left with nothing goes, as if the run had never been: the totals stay what the
        // runs make them.
        Encolar(s,
                QStringLiteral("DELETE FROM VentasDiarias WHERE Codigo = ? AND Fecha = ? AND Formula = ? "
                               "AND SinFormula = ? AND Cantidad = 0"),
                *clave);
    }
}

void Reconstruir(Sesion& s)
{
    Ejecutar(s, QStringLiteral("DELETE FROM VentasDiarias"));
    Ejecutar(s, QStringLiteral("INSERT INTO VentasDiarias (Codigo, Fecha, Formula, SinFormula, Cantidad) ")
                    + SumaDeRuns({}));
}

QVector<Diferencia> Comprobar(const Sesion& s, const std::optional<QString>& formula)
{
    QMap<ClaveTotal, CifrasDelDia> cifras;
    const QVariantList valores = formula ? QVariantList{*formula} : QVariantList{};
    LeerCifras(s,
               QStringLiteral("SELECT Codigo, Fecha, Formula, SinFormula, Cantidad FROM VentasDiarias")
                   + (formula ? QStringLiteral(" WHERE Formula = ? AND SinFormula = 0") : QString()),
               valores, cifras, &CifrasDelDia::guardado);
    LeerCifras(s, SumaDeRuns(formula ? QStringLiteral(" AND DatosLibrecos.FORMULA = ?") : QString()), valores, cifras,
               &CifrasDelDia::rendido);
    QVector<Diferencia> d;
    for (auto i = cifras.cbegin(); i != cifras.cend(); ++i) {
        if (i->guardado == i->rendido)
            continue;
        const auto& [codigo, fecha, form, sin] = i.key();
        d.append({i->fecha, form, sin, codigo, i->guardado, i->rendido});
    }
    return d;
}

QString Texto(const Diferencia& d)
{
    return QStringLiteral("Ventas del %1, %2, código %3: guardadas %4, rendidas %5")
        .arg(columnas::Fecha(d.fecha),
             d.sinFormula ? QStringLiteral("sin formulario") : QStringLiteral("formulario ") + d.formula, d.codigo)
        .arg(d.guardado)
        .arg(d.rendido);
}

}  // namespace totales
