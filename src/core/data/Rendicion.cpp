#include "Rendicion.h"

#include "Cierres.h"
#include "Columnas.h"
#include "Fechas.h"
#include "Librecos.h"
#include "Libro.h"
#include "Stock.h"
#include "Textos.h"
#include "TotalesVentas.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>

namespace rendicion {

namespace {

using columnas::Fecha;
using columnas::SinNulo;
using columnas::Texto;

QString SieteCifras(const QVariant& v)
{
    return v.isNull() ? QString() : QStringLiteral("%1").arg(v.toLongLong(), 7, 10, QLatin1Char('0'));
}

// The trip and crew of a booklet or a settlement, from column col on: time, origin, destination,
// form, bus and the two drivers.
void LeerViaje(const Consulta& c, int col, LibrecoReg& r)
{
    r.Hora = Texto(c.Valor(col));
    r.Origen = Texto(c.Valor(col + 1));
    r.Destino = Texto(c.Valor(col + 2));
    r.Formula = Texto(c.Valor(col + 3));
    r.Interno = Texto(c.Valor(col + 4));
    r.Conductor1 = Texto(c.Valor(col + 5));
    r.Conductor2 = Texto(c.Valor(col + 6));
}

QString Estado(const QString& codigo)
{
    if (codigo == QLatin1String("V"))
        return QStringLiteral("Vendido");
    if (codigo == QLatin1String("A"))
        return QStringLiteral("Anulado");
    return codigo;
}

LibrecoReg LibrecoAsignado(const Sesion& s, qint32 nro)
{
    // The booklet and its assignment in one statement, so both are read at one moment.
    Consulta c(s,
               s.dialecto().Primero(QStringLiteral(
                   "SELECT Librecos.PID, ServiciosAsig.FECHA, Librecos.FECHA, Librecos.HORA, Librecos.ORIGEN, "
                   "Librecos.DESTINO, Librecos.FORMULA, Librecos.nrointerno, Librecos.conductor1, Librecos.conductor2, "
                   "Librecos.DESDE, Librecos.HASTA, Librecos.NRSERIE FROM Librecos, ServiciosAsig "
                   "WHERE Librecos.DESDE = ? AND Librecos.DESDE <= Librecos.HASTA "
                   "AND ServiciosAsig.Asignado = Librecos.PID")),
               {nro});
    LibrecoReg r;
    if (!c.Siguiente())
        return r;
    r.PID = c.Valor(0).toInt();
    r.Fecha = Fecha(c.Valor(1));
    r.FechaAux = Fecha(c.Valor(2));
    LeerViaje(c, 3, r);
    r.Desde = Texto(c.Valor(10));
    r.Hasta = Texto(c.Valor(11));
    r.NrSerie = SieteCifras(c.Valor(12));
    return r;
}

const char* const kColumnasRun =
    "SELECT DatosLibrecos.Pid, Fecha, Hora, Origen, Destino, FORMULA, NroInterno, conductor1, conductor2, NrSerie, "
    "NroBoleto, Cantidad, Codigo, fechacarga, BoletosUtilizados.PID FROM BoletosUtilizados, DatosLibrecos ";

// The first run whose row meets condicion, with its trip.
std::optional<RunRendido> PrimerRun(const Sesion& s, const char* condicion, const QVariantList& valores)
{
    Consulta c(s,
               s.dialecto().Primero(QString::fromLatin1(kColumnasRun)
                                    + QStringLiteral("WHERE %1 AND DatosLibrecos.Pid = "
                                                     "BoletosUtilizados.Numero")
                                          .arg(QLatin1String(condicion))),
               valores);
    if (!c.Siguiente())
        return std::nullopt;
    RunRendido run;
    run.dato = c.Valor(0).toInt();
    run.nrSerie = columnas::Numero(c.Valor(9));
    run.desde = c.Valor(10).toInt();
    run.cantidad = c.Valor(11).toInt();
    run.codigo = Texto(c.Valor(12));
    run.pid = c.Valor(14).toLongLong();
    LibrecoReg& r = run.registro;
    r.PID = run.dato;
    r.Fecha = Fecha(c.Valor(1));
    LeerViaje(c, 2, r);
    r.NrSerie = Texto(c.Valor(9));
    r.Desde = Texto(c.Valor(10));
    r.Hasta = QString::number(run.hasta());
    r.Estado = Estado(run.codigo);
    r.FechaAux = Fecha(c.Valor(13));
    return run;
}

// A number shown on the settlement screen: empty is no number (NULL); nullopt when unreadable.
std::optional<QVariant> Entero(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType::fromType<int>());
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? std::optional<QVariant>(n) : std::nullopt;
}

// The trip as DatosLibrecos keeps it, after its key; nullopt when a date or number is unreadable.
std::optional<QVariantList> Viaje(const RendicionReg& r)
{
    const QDate fecha = fechas::LeerFecha(r.Fecha);
    const auto interno = Entero(r.Interno);
    const auto conductor1 = Entero(r.Conductor1);
    const auto conductor2 = Entero(r.Conductor2);
    const auto serie = Entero(r.NrSerie);
    if (!fecha.isValid() || !interno || !conductor1 || !conductor2 || !serie)
        return std::nullopt;
    return QVariantList{
        fecha,       SinNulo(r.Hora), SinNulo(r.Origen), SinNulo(r.Destino), SinNulo(r.Formula), *interno, *conductor1,
        *conductor2, *serie};
}

bool NoVendido(const RendicionReg& r)
{
    return r.Codigo == QLatin1String("N");
}

bool RunValido(const RendicionReg& r)
{
    if (NoVendido(r))
        return true;
    return (r.Codigo == QLatin1String("V") || r.Codigo == QLatin1String("A")) && r.Cantidad >= 1
           && r.Cantidad <= stock::BoletosPorLibreco;
}

struct Limites {
    qint64 desde = 0;  // first unsettled ticket
    qint64 hasta = 0;  // last ticket
    std::optional<qint32> nrSerie;
    std::optional<librecos::Viaje> viaje;  // its service and travel date while linked to them
    std::optional<QVariant> stock;         // its stock row
};

// The booklet with its service and its stock row, in one statement.
std::optional<Limites> LimitesDelLibreco(const Sesion& s, qint32 pid)
{
    const QString servicio = s.dialecto().Primero(
        QStringLiteral("SELECT %1 FROM ServiciosAsig WHERE Asignado = Librecos.PID ORDER BY ServiciosAsig.PID"));
    Consulta c(s,
               QStringLiteral("SELECT DESDE, HASTA, NRSERIE, (%1), (%2), (%3), (%4) FROM Librecos WHERE PID = ?")
                   .arg(servicio.arg(QStringLiteral("ServiciosAsig.PID")), servicio.arg(QStringLiteral("NroServicio")),
                        servicio.arg(QStringLiteral("FECHA")),
                        s.dialecto().Primero(QStringLiteral(
                            "SELECT Boletos.PID FROM Boletos WHERE NroLibreco = Librecos.PID ORDER BY Boletos.PID"))),
               {pid});
    if (!c.Siguiente())
        return std::nullopt;
    Limites l{c.Valor(0).toLongLong(), c.Valor(1).toLongLong(), std::nullopt, std::nullopt, std::nullopt};
    if (!c.Valor(2).isNull())
        l.nrSerie = c.Valor(2).toInt();
    if (!c.Valor(3).isNull())
        l.viaje = librecos::Viaje{c.Valor(4).toInt(), c.Valor(5).toDate()};
    if (!c.Valor(6).isNull())
        l.stock = c.Valor(6);
    return l;
}

// The booklet's part of a ledger row: its key and serial, and its service and travel date while
// it is still linked to them.
libro::Movimiento DelLibreco(libro::Movimiento m, qint32 pid, std::optional<qint32> nrSerie,
                             const std::optional<librecos::Viaje>& viaje)
{
    m.Libreco = pid;
    m.NrSerie = nrSerie;
    if (viaje) {
        m.Servicio = viaje->servicio;
        m.FechaViaje = viaje->fecha;
    }
    return m;
}

const QString& Devueltos()
{
    static const QString t = QStringLiteral("Vuelven al stock");
    return t;
}

// The ledger row of a finished booklet's unused tickets, desde to hasta (none when desde is past
// hasta), going back to stock.
std::pair<libro::Operacion, libro::Movimiento> Cierre(const libro::Movimiento& delLibreco, qint64 desde, qint64 hasta)
{
    libro::Movimiento cierre = libro::Boletos(desde, hasta);
    cierre.Libreco = delLibreco.Libreco;
    cierre.NrSerie = delLibreco.NrSerie;
    cierre.Servicio = delLibreco.Servicio;
    cierre.FechaViaje = delLibreco.FechaViaje;
    cierre.Detalle = cierre.Desde ? Devueltos() : QStringLiteral("Sin boletos sobrantes");
    return {libro::Operacion::Cierre, cierre};
}

// The ledger rows of one run: the run itself, and for a booklet finished by a sold or voided run
// the unused tickets that go back to stock ("N" returns them with the run).
void AnotarRun(Sesion& s, const RendicionReg& reg, const Limites& libreco, qint64 siguiente, bool finaliza)
{
    libro::Movimiento m = DelLibreco(
        NoVendido(reg) ? libro::Boletos(reg.NroBoleto, libreco.hasta) : libro::Boletos(reg.NroBoleto, siguiente - 1),
        reg.PID, libreco.nrSerie, libreco.viaje);
    if (NoVendido(reg)) {
        m.Detalle = Devueltos();
        libro::Anotar(s, libro::Operacion::RendicionN, m);
        return;
    }
    m.Detalle = QString::number(siguiente - reg.NroBoleto) + QStringLiteral(" boletos");
    QVector<std::pair<libro::Operacion, libro::Movimiento>> filas{
        {reg.Codigo == QLatin1String("V") ? libro::Operacion::RendicionV : libro::Operacion::RendicionA, m}};
    if (finaliza)
        filas.append(Cierre(m, siguiente, libreco.hasta));
    libro::Anotar(s, filas);
}

// The booklet leaves its service: its tickets from siguiente on go back to free stock, or its
// stock row goes when none is left.
void Finalizar(Sesion& s, qint32 pid, const std::optional<QVariant>& stock, qint64 siguiente, qint64 hasta)
{
    if (stock && siguiente > hasta)
        Encolar(s, QStringLiteral("DELETE FROM Boletos WHERE PID = ?"), {*stock});
    else if (stock)
        Encolar(s, QStringLiteral("UPDATE Boletos SET NroLibreco = 0, Asignado = 0, Desde = ? WHERE PID = ?"),
                {siguiente, *stock});
    Encolar(s, QStringLiteral("DELETE FROM Librecos WHERE PID = ?"), {pid});
    Encolar(s, QStringLiteral("DELETE FROM ServiciosAsig WHERE Asignado = ?"), {pid});
}

std::optional<QVariant> StockDelLibreco(const Sesion& s, qint32 pid)
{
    return Escalar(s, QStringLiteral("SELECT PID FROM Boletos WHERE NroLibreco = ?"), {pid});
}

}  // namespace

LibrecoReg BuscarLibreco(const Sesion& s, qint32 nro, qint16 modo)
{
    if (modo == 0)
        return LibrecoAsignado(s, nro);
    const auto run = RunDelBoleto(s, nro);
    return run ? run->registro : LibrecoReg{};
}

std::optional<RunRendido> RunDelBoleto(const Sesion& s, qint32 nro)
{
    // A run holds at most a booklet's tickets, so only runs starting fewer than that many tickets
    // before nro can hold it; bounding the run's first ticket lets its index cut the search to a few rows.
    const auto primero = static_cast<qint32>(
        std::max<qint64>(qint64(nro) - (stock::BoletosPorLibreco - 1), std::numeric_limits<qint32>::min()));
    return PrimerRun(s,
                     "BoletosUtilizados.NroBoleto BETWEEN ? AND ? "
                     "AND BoletosUtilizados.NroBoleto + BoletosUtilizados.Cantidad - 1 >= ?",
                     {primero, nro, nro});
}

std::optional<RunRendido> RunQueEmpieza(const Sesion& s, qint64 nro)
{
    return PrimerRun(s, "BoletosUtilizados.NroBoleto = ?", {nro});
}

std::optional<RunRendido> RunPorDato(const Sesion& s, qint32 dato)
{
    return PrimerRun(s, "DatosLibrecos.Pid = ?", {dato});
}

Rendicion GuardarRendicion(Sesion& s, const RendicionReg& reg)
{
    textos::Comprobar(QStringLiteral("La hora"), reg.Hora);
    textos::Comprobar(QStringLiteral("El origen"), reg.Origen);
    textos::Comprobar(QStringLiteral("El destino"), reg.Destino);
    textos::Comprobar(QStringLiteral("El formulario"), reg.Formula);
    const auto viaje = Viaje(reg);
    const QDate carga = fechas::LeerFecha(reg.FechaAux);
    if (!viaje || !carga.isValid() || !RunValido(reg))
        return Rendicion::DatosInvalidos;
    // "N" returns the rest unsold: the run is stored empty and the booklet is always finished.
    const qint32 cantidad = NoVendido(reg) ? 0 : reg.Cantidad;
    const qint64 siguiente = qint64(reg.NroBoleto) + cantidad;  // first ticket this run leaves

    Transaccion t(s);
    // The write's reads go with its start in one message, under the write lock: the keys and the
    // ledger's last row ride ahead of the booklet's read.
    const QStringList tablas{QStringLiteral("BoletosUtilizados"), QStringLiteral("DatosLibrecos")};
    s.AnticiparPids(tablas);
    libro::AnticiparUltimo(s);
    // Read under the write lock: an office that settled this booklet meanwhile has moved its first
    // ticket on or removed it, and the run it recorded must not be recorded twice.
    const auto libreco = LimitesDelLibreco(s, reg.PID);
    if (!libreco)
        return Rendicion::LibrecoNoEncontrado;
    // Keys are reused: a booklet finished meanwhile may have left its key, and the tickets it
    // returned, to a booklet handed to another service. Its serial tells the two apart.
    const QVariant serie = Entero(reg.NrSerie).value_or(QVariant());
    if (libreco->nrSerie != (serie.isNull() ? std::nullopt : std::optional<qint32>(serie.toInt())))
        return Rendicion::LibrecoNoEncontrado;
    if (libreco->desde != reg.NroBoleto)
        return Rendicion::NoEsPrimerBoleto;
    if (siguiente - 1 > libreco->hasta)
        return Rendicion::PasaDelFinal;
    // A run that uses the last ticket finishes the booklet whatever was asked: one left assigned
    // with no ticket could never be settled, unassigned or cleared from the lists again.
    const bool finaliza = reg.Desasignar || NoVendido(reg) || siguiente > libreco->hasta;
    std::optional<QVariant> stock;
    if (finaliza) {
        stock = libreco->stock;
        if (!stock)
            return Rendicion::SinStock;
    }

    const QVector<qint64> claves = s.ProximosPid(tablas);
    const qint64 run = claves[0];
    // The ledger's rows before the other writes: every statement from here on is held and goes to
    // the server with the COMMIT, in one message. The rows name the booklet's service, which
    // Finalizar removes.
    AnotarRun(s, reg, *libreco, siguiente, finaliza);
    // Kept as it stands before this run, so that undoing the run can put the booklet back.
    if (finaliza)
        cierres::Guardar(s, run, reg.PID, stock->toInt());
    if (!NoVendido(reg))
        Encolar(s, QStringLiteral("UPDATE Librecos SET DESDE = ? WHERE PID = ?"), {siguiente, reg.PID});
    const qint64 dato = claves[1];
    Encolar(s,
            QStringLiteral("INSERT INTO DatosLibrecos (Pid, Fecha, Hora, Origen, Destino, FORMULA, NroInterno, "
                           "conductor1, conductor2, NrSerie) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            QVariantList{dato} + *viaje);
    Encolar(s,
            QStringLiteral("INSERT INTO BoletosUtilizados (PID, Numero, NroBoleto, Codigo, Cantidad, fechacarga) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {run, dato, reg.NroBoleto, reg.Codigo, cantidad, carga});
    totales::Sumar(s, viaje->at(0), viaje->at(4), reg.Codigo, cantidad);
    if (finaliza)
        Finalizar(s, reg.PID, stock, siguiente, libreco->hasta);
    t.Confirmar();
    return Rendicion::Guardada;
}

QVector<LibrecoAgotado> CerrarLibrecosAgotados(Sesion& s)
{
    Transaccion t(s);
    QVector<LibrecoAgotado> agotados;
    {
        Consulta c(s,
                   QStringLiteral("SELECT PID, DESDE, HASTA, NRSERIE FROM Librecos WHERE DESDE > HASTA ORDER BY PID"));
        while (c.Siguiente()) {
            LibrecoAgotado a;
            a.pid = c.Valor(0).toInt();
            a.desde = c.Valor(1).toLongLong();
            a.hasta = c.Valor(2).toLongLong();
            if (!c.Valor(3).isNull())
                a.nrSerie = c.Valor(3).toInt();
            agotados.append(a);
        }
    }
    for (const LibrecoAgotado& a : agotados) {
        // The same row a run that uses the last ticket writes, before the booklet's link goes.
        const auto [op, cierre] =
            Cierre(DelLibreco({}, a.pid, a.nrSerie, librecos::ViajeDelLibreco(s, a.pid)), a.desde, a.hasta);
        libro::Anotar(s, op, cierre);
        Finalizar(s, a.pid, StockDelLibreco(s, a.pid), a.desde, a.hasta);
    }
    t.Confirmar();
    return agotados;
}

Correccion ActualizarDatoLibreco(Sesion& s, qint64 valor, qint16 campo, qint32 nrSerie, qint32 pidVisto)
{
    struct Campo {
        const char* sentencia;
        const char* nombre;
    };
    static const Campo kCampos[] = {
        {"UPDATE Librecos SET nrointerno = ? WHERE NRSERIE = ?", "Interno"},
        {"UPDATE Librecos SET conductor1 = ? WHERE NRSERIE = ?", "Conductor 1"},
        {"UPDATE Librecos SET conductor2 = ? WHERE NRSERIE = ?", "Conductor 2"},
    };
    if (campo < 0 || campo >= qint16(std::size(kCampos)) || valor < std::numeric_limits<qint32>::min()
        || valor > std::numeric_limits<qint32>::max())
        return Correccion::Rechazada;
    Transaccion t(s);
    // The ledger's last row rides ahead of the booklet's re-check, with the write's start; the
    // correction is held for the COMMIT's message.
    libro::AnticiparUltimo(s);
    if (!Escalar(s, QStringLiteral("SELECT PID FROM Librecos WHERE PID = ? AND NRSERIE = ?"), {pidVisto, nrSerie}))
        return Correccion::SinLibreco;
    Encolar(s, QString::fromLatin1(kCampos[campo].sentencia), {static_cast<qint32>(valor), nrSerie});
    libro::Movimiento m;
    m.Libreco = pidVisto;
    m.NrSerie = nrSerie;
    m.Detalle = QString::fromLatin1(kCampos[campo].nombre) + QLatin1Char(' ') + QString::number(valor);
    libro::Anotar(s, libro::Operacion::Correccion, m);
    t.Confirmar();
    return Correccion::Hecha;
}

ListaLibrecos ListarLibrecosPendientes(const Sesion& s, const QDate& fechaLimite)
{
    Consulta c(s,
               QStringLiteral("SELECT Librecos.PID, Librecos.DESDE, Librecos.HASTA, ServiciosAsig.FECHA "
                              "FROM ServiciosAsig, Librecos WHERE ServiciosAsig.FECHA <= ? "
                              "AND Librecos.PID = ServiciosAsig.Asignado"),
               {fechaLimite});
    ListaLibrecos l;
    bool hubo = false;
    while (c.Siguiente()) {
        hubo = true;
        // The date read back decides, whatever the engine made of the comparison.
        const QDate viaje = columnas::Dia(c, 3);
        if (!viaje.isValid() || viaje > fechaLimite)
            continue;
        LibrecoReg& r = l.Reg.emplace_back();
        r.PID = static_cast<qint32>(columnas::Entero(c, 0));
        r.Desde = columnas::Texto(c, 1);
        r.Hasta = columnas::Texto(c, 2);
        r.FechaAux = columnas::Fecha(c, 3);
    }
    l.Cantidad = hubo ? static_cast<qint32>(l.Reg.size()) : qint32(-1);
    return l;
}

}  // namespace rendicion
