#include "Esquema.h"
#include "data/Libro.h"
#include "data/Rendicion.h"
#include "data/TotalesVentas.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <QSet>

namespace esquema {

namespace {

struct Apertura {
    int rangos = 0;
    int librecos = 0;
};

// Every free stock range, so that the tickets already in stock count as received.
int AbrirStock(Sesion& s)
{
    QVector<libro::Movimiento> rangos;
    {
        Consulta c(s, QStringLiteral("SELECT PID, Desde, Hasta FROM BOLETOS WHERE Asignado = 0 ORDER BY Desde"));
        while (c.Siguiente()) {
            libro::Movimiento m = libro::Boletos(c.Valor(1).toLongLong(), c.Valor(2).toLongLong());
            m.Detalle = QStringLiteral("Rango ") + c.Valor(0).toString();
            rangos.append(m);
        }
    }
    for (const libro::Movimiento& m : rangos)
        libro::Anotar(s, libro::Operacion::AperturaStock, m);
    return int(rangos.size());
}

// Every open booklet with its unsettled tickets; what was settled before the ledger began stays
// outside its balance, with the runs that settled it.
int AbrirLibrecos(Sesion& s)
{
    QVector<libro::Movimiento> librecos;
    {
        Consulta c(s, QStringLiteral("SELECT Librecos.PID, Librecos.DESDE, Librecos.HASTA, Librecos.NRSERIE, "
                                     "ServiciosAsig.NroServicio, ServiciosAsig.FECHA FROM Librecos LEFT JOIN "
                                     "ServiciosAsig ON ServiciosAsig.Asignado = Librecos.PID ORDER BY Librecos.PID"));
        QSet<qint32> vistos;
        while (c.Siguiente()) {
            const qint32 pid = c.Valor(0).toInt();
            // A booklet linked twice to services is still one booklet.
            if (vistos.contains(pid))
                continue;
            vistos.insert(pid);
            libro::Movimiento m = libro::Boletos(c.Valor(1).toLongLong(), c.Valor(2).toLongLong());
            m.Libreco = pid;
            if (!c.Valor(3).isNull())
                m.NrSerie = c.Valor(3).toInt();
            if (!c.Valor(4).isNull())
                m.Servicio = c.Valor(4).toInt();
            m.FechaViaje = c.Valor(5).toDate();
            librecos.append(m);
        }
    }
    for (const libro::Movimiento& m : librecos)
        libro::Anotar(s, libro::Operacion::AperturaLibreco, m);
    return int(librecos.size());
}

// Version 2: the ledger and the version table, then the opening balance of what the tables hold.
Apertura Paso2(Sesion& s)
{
    for (const QString& ddl : SentenciasVersion(s.dialecto(), 2))
        Ejecutar(s, ddl);
    Ejecutar(s, QStringLiteral("INSERT INTO VersionEsquema (Version, PrimerRun) VALUES (?, ?)"),
             {2, s.ProximoPid(QStringLiteral("BoletosUtilizados"))});
    Apertura a;
    a.rangos = AbrirStock(s);
    a.librecos = AbrirLibrecos(s);
    return a;
}

// A step of new tables, columns or indexes only.
void PasoDdl(Sesion& s, int version)
{
    for (const QString& ddl : SentenciasVersion(s.dialecto(), version))
        Ejecutar(s, ddl);
    Ejecutar(s, QStringLiteral("UPDATE VersionEsquema SET Version = ?"), {version});
}

// Version 4: booklets left assigned with no ticket by earlier versions are finished. Returns how
// many.
int Paso4(Sesion& s)
{
    const int cerrados = int(rendicion::CerrarLibrecosAgotados(s).size());
    Ejecutar(s, QStringLiteral("UPDATE VersionEsquema SET Version = ?"), {4});
    return cerrados;
}

// Version 6: the digest column, every row sealed in key order, then the engine's refusal to change
// or remove a row. Returns how many rows were sealed.
qint64 Paso6(Sesion& s)
{
    const QStringList ddl = SentenciasVersion(s.dialecto(), 6);
    Ejecutar(s, ddl.first());
    s.EsquemaCambiado();
    const qint64 sellados = libro::Sellar(s);
    for (const QString& d : ddl.mid(1))
        Ejecutar(s, d);
    Ejecutar(s, QStringLiteral("UPDATE VersionEsquema SET Version = ?"), {6});
    return sellados;
}

// Version 7: the daily sales totals, made from every run already recorded, and the indexes of the
// ranges longer than a booklet.
void Paso7(Sesion& s)
{
    for (const QString& ddl : SentenciasVersion(s.dialecto(), 7))
        Ejecutar(s, ddl);
    s.EsquemaCambiado();
    totales::Reconstruir(s);
    Ejecutar(s, QStringLiteral("UPDATE VersionEsquema SET Version = ?"), {7});
}

void AnotarEsquema(Sesion& s, const QString& detalle)
{
    libro::Movimiento m;
    m.Detalle = detalle;
    libro::Anotar(s, libro::Operacion::Esquema, m);
}

}  // namespace

void Crear(Sesion& sesion)
{
    sesion.EsquemaCambiado();
    Transaccion t(sesion);
    for (const QString& s : Sentencias(sesion.dialecto()))
        Ejecutar(sesion, s);
    Paso2(sesion);
    PasoDdl(sesion, 3);
    Paso4(sesion);
    // Runs that finished a booklet before version 5 cannot be undone.
    PasoDdl(sesion, 5);
    Paso6(sesion);
    Paso7(sesion);
    PasoDdl(sesion, 8);
    PasoDdl(sesion, 9);
    PasoDdl(sesion, 10);
    AnotarEsquema(sesion, QStringLiteral("Tablas creadas en la versión %1").arg(VersionActual));
    t.Confirmar();
}

Actualizacion Actualizar(Sesion& sesion)
{
    using R = Actualizacion::Resultado;
    sesion.EsquemaCambiado();
    Transaccion t(sesion);
    const Comprobacion c = ComprobarVersion(sesion);
    switch (c.estado) {
        case EstadoVersion::Vigente:
            return {R::YaVigente, QStringLiteral("La base de datos ya está en la versión %1").arg(VersionActual)};
        case EstadoVersion::SinTablas:
        case EstadoVersion::Nueva:
        case EstadoVersion::Ajena:
            return {R::Rechazada, c.mensaje};
        case EstadoVersion::Antigua:
            break;
    }
    QString detalle = QStringLiteral("Actualizada de la versión %1 a la %2").arg(c.version).arg(VersionActual);
    if (c.version < 2) {
        const Apertura a = Paso2(sesion);
        detalle +=
            QStringLiteral("; saldo inicial: %1 rangos libres y %2 librecos abiertos").arg(a.rangos).arg(a.librecos);
    }
    if (c.version < 3)
        PasoDdl(sesion, 3);
    if (c.version < 4) {
        const int cerrados = Paso4(sesion);
        if (cerrados > 0)
            detalle += QStringLiteral("; %1 librecos asignados sin boletos restantes, finalizados").arg(cerrados);
    }
    if (c.version < 5)
        PasoDdl(sesion, 5);
    if (c.version < 6) {
        const qint64 sellados = Paso6(sesion);
        detalle += QStringLiteral("; %1 movimientos sellados con su huella").arg(sellados);
    }
    if (c.version < 7)
        Paso7(sesion);
    if (c.version < 8)
        PasoDdl(sesion, 8);
    if (c.version < 9)
        PasoDdl(sesion, 9);
    PasoDdl(sesion, 10);
    AnotarEsquema(sesion, detalle);
    t.Confirmar();
    return {R::Actualizada, detalle};
}

}  // namespace esquema
