#include "Librecos.h"

#include "Cifras.h"
#include "Columnas.h"
#include "Libro.h"
#include "Textos.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

namespace librecos {

namespace {

using columnas::Fecha;
using columnas::Texto;

ListaLibrecos Rangos(const Sesion& s, const QString& sql, const QVariantList& valores, const QString& formula)
{
    ListaLibrecos l;
    Consulta c(s, sql, valores);
    columnas::FechasSeguidas fechas;
    while (c.Siguiente()) {
        LibrecoReg& r = l.Reg.emplace_back();
        r.PID = static_cast<qint32>(columnas::Entero(c, 0));
        r.Formula = formula;
        r.Desde = Texto(c, 1);
        r.Hasta = Texto(c, 2);
        r.FechaAux = fechas.Leer(c, 3);
    }
    l.Cantidad = l.Reg.isEmpty() ? qint32(-1) : static_cast<qint32>(l.Reg.size());
    return l;
}

}  // namespace

ListaLibrecos ListarRangosLibresFormula(const Sesion& s, const QString& formula)
{
    return Rangos(s,
                  QStringLiteral("SELECT pid, desde, hasta, Fecha FROM boletos where formula = ? and Asignado = 0 "
                                 "order by desde"),
                  {formula}, formula);
}

ListaLibrecos ListarRangosLibres(const Sesion& s)
{
    return Rangos(s, QStringLiteral("SELECT pid, desde, hasta, Fecha FROM boletos where asignado =0 order by desde"),
                  {}, QString());
}

namespace {

// The free ranges of the form formula, or of every form when it is empty: "WHERE" and its values.
QString Libres(const QString& formula, QVariantList& valores)
{
    if (formula.isEmpty())
        return QStringLiteral(" WHERE asignado = 0");
    valores << formula;
    return QStringLiteral(" WHERE formula = ? AND asignado = 0");
}

}  // namespace

QStringList CeldasDeRango(qint32 pid, QString desde, QString hasta, QString fecha, bool seisCifras)
{
    const qint64 cantidad = columnas::Entero(hasta) - columnas::Entero(desde) + 1;
    // Built by appending: a braced list would copy each text once more.
    QStringList c;
    c.reserve(5);
    c.append(seisCifras ? columnas::SeisCifras(pid) : columnas::Escrito(pid));
    c.append(std::move(desde));
    c.append(std::move(hasta));
    c.append(std::move(fecha));
    c.append(columnas::Escrito(cantidad));
    return c;
}

void LeerRangosLibres(const Sesion& s, const QString& formula, bool seisCifras, const FilaLibre& fila,
                      std::optional<std::pair<qint64, qint64>> entre)
{
    QVariantList valores;
    QString sql = QStringLiteral("SELECT pid, desde, hasta, Fecha FROM boletos") + Libres(formula, valores);
    if (entre) {
        sql += QStringLiteral(" AND desde >= ? AND desde <= ?");
        valores << entre->first << entre->second;
    }
    sql += QStringLiteral(" ORDER BY desde");
    Consulta c(s, sql, valores);
    columnas::FechasSeguidas fechas;
    while (c.Siguiente()) {
        QString desde = columnas::Texto(c, 1);
        const qint64 clave = columnas::Entero(desde);
        fila(clave, CeldasDeRango(static_cast<qint32>(columnas::Entero(c, 0)), std::move(desde), columnas::Texto(c, 2),
                                  fechas.Leer(c, 3), seisCifras));
    }
}

QVector<QStringList> CeldasRangosLibres(const Sesion& s, const QString& formula, bool seisCifras)
{
    QVector<QStringList> filas;
    LeerRangosLibres(s, formula, seisCifras, [&](qint64, QStringList&& celdas) { filas.append(std::move(celdas)); });
    return filas;
}

QVector<qint64> ClavesRangosLibres(const Sesion& s, const QString& formula, qint64 despues, int n)
{
    QVariantList valores;
    const QString sql = QStringLiteral("SELECT desde FROM boletos") + Libres(formula, valores)
                        + QStringLiteral(" AND desde > ? ORDER BY desde");
    valores << despues;
    return columnas::Claves(s, sql, valores, n);
}

QString SentenciaLibrecos(qint16 tipo)
{
    // A booklet in use keeps its whole range in its stock row, while its own DESDE moves on with
    // each run settled. Untouched: the two still start at the same ticket. Partly settled: the
    // booklet's first unsettled ticket has moved past the start of its range. Each stock row is
    // matched with its own booklet by key, not with any booklet that ends at the same ticket.
    const QString enUso =
        QStringLiteral(
            "select b.Nrolibreco from Boletos b, Librecos l where b.asignado = 1 and l.pid = b.nrolibreco "
            "and b.hasta = l.hasta and b.desde %1 l.desde")
            .arg(tipo == 0 ? QLatin1String("=") : QLatin1String("<>"));
    return tipo == 0 ? QStringLiteral(
                           "Select Librecos.Pid, Librecos.fecha, hora, origen, destino, FORMULA, DESDE, HASTA, "
                           "nrointerno, conductor1, conductor2, ServiciosAsig.fecha, NrSerie from Librecos, "
                           "ServiciosAsig where Librecos.PID in (%1) and ServiciosAsig.Asignado = librecos.Pid "
                           "order by ServiciosAsig.fecha, librecos.hora")
                           .arg(enUso)
                     : QStringLiteral(
                           "Select pid, fecha, hora, origen, destino, FORMULA, DESDE, HASTA, nrointerno, "
                           "conductor1, conductor2, NrSerie from Librecos where pid in (%1) order by PID")
                           .arg(enUso);
}

ListaLibrecos ListarLibrecos(const Sesion& s, qint16 tipo)
{
    const int colFecha = tipo == 0 ? 11 : 1;
    const int colSerie = tipo == 0 ? 12 : 11;
    ListaLibrecos l;
    Consulta c(s, SentenciaLibrecos(tipo));
    while (c.Siguiente()) {
        LibrecoReg& r = l.Reg.emplace_back();
        r.PID = static_cast<qint32>(columnas::Entero(c, 0));
        r.Fecha = Fecha(c, colFecha);
        r.Hora = Texto(c, 2);
        r.Origen = Texto(c, 3);
        r.Destino = Texto(c, 4);
        r.Formula = Texto(c, 5);
        r.Desde = Texto(c, 6);
        r.Hasta = Texto(c, 7);
        r.Interno = Texto(c, 8);
        r.Conductor1 = Texto(c, 9);
        r.Conductor2 = Texto(c, 10);
        // The booklet's own date: the same text as Fecha in the list of partly settled ones.
        r.FechaAux = colFecha == 1 ? r.Fecha : Fecha(c, 1);
        r.NrSerie = Texto(c, colSerie);
    }
    l.Cantidad = static_cast<qint32>(l.Reg.size() - 1);
    return l;
}

std::optional<qint32> NumeroSerie(const QString& nserie)
{
    // Digits only, not even blanks around them: the 9 goes right before the first digit.
    if (!cifras::SoloCifras(nserie))
        return std::nullopt;
    return cifras::LeerNumero32(QStringLiteral("9") + nserie);
}

namespace {

// Whether the range is still the free range the office saw. Read under the write lock: no other
// office can take or remove it before this write's COMMIT.
bool SigueLibre(const Sesion& s, const RangoElegido& r)
{
    return Escalar(s,
                   QStringLiteral("SELECT PID FROM BOLETOS WHERE PID = ? and Asignado = 0 and Desde = ? and Hasta = ?"),
                   {r.pid, r.desde, r.hasta})
        .has_value();
}

// The trip the booklet was handed to: the first of its services.
QString SentenciaViaje(const Sesion& s)
{
    return s.dialecto().Primero(
        QStringLiteral("SELECT NroServicio, FECHA FROM ServiciosAsig WHERE Asignado = ? ORDER BY PID"));
}

}  // namespace

bool AsignarLibreco(Sesion& s, const DatosAsignacion& d, const RangoElegido& r)
{
    textos::Comprobar(QStringLiteral("El horario"), d.hora);
    textos::Comprobar(QStringLiteral("El origen"), d.origen);
    textos::Comprobar(QStringLiteral("El destino"), d.destino);
    Transaccion t(s);
    // The write's reads go with its start in one message, under the write lock: the keys and the
    // ledger's last row ride ahead of the range's read.
    const QStringList tablas{QStringLiteral("librecos"), QStringLiteral("ServiciosAsig")};
    s.AnticiparPids(tablas);
    libro::AnticiparUltimo(s);
    // Taken only while it is still the free range the office saw, so that one range never becomes
    // two booklets.
    if (!SigueLibre(s, r))
        return false;
    const QVector<qint64> claves = s.ProximosPid(tablas);
    const qint64 libreco = claves[0];
    // Every write is held and goes with the COMMIT, in one message.
    Encolar(s,
            QStringLiteral("UPDATE BOLETOS SET ASIGNADO = 1, Nrolibreco = ? WHERE PID = ? "
                           "and Asignado = 0 and Desde = ? and Hasta = ?"),
            {libreco, r.pid, r.desde, r.hasta});
    // Dated today on the server by the statement itself.
    Encolar(s,
            QStringLiteral("INSERT INTO librecos (PID, FECHA, HORA, ORIGEN, DESTINO, DESDE, HASTA, FORMULA, NRSERIE) "
                           "VALUES (?, %1, ?, ?, ?, ?, ?, ?, ?)")
                .arg(s.dialecto().Hoy()),
            {libreco, d.hora, d.origen, d.destino, r.desde, r.hasta, d.formula, d.nrSerie});
    const qint64 asignacion = claves[1];
    Encolar(s,
            QStringLiteral("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {asignacion, d.fecha, d.servicio, libreco, r.pid});
    libro::Movimiento m = libro::Boletos(r.desde, r.hasta);
    m.Libreco = static_cast<qint32>(libreco);
    m.NrSerie = d.nrSerie;
    m.Servicio = d.servicio;
    m.FechaViaje = d.fecha;
    m.Detalle = d.hora + QLatin1Char(' ') + d.origen + QStringLiteral(" - ") + d.destino;
    libro::Anotar(s, libro::Operacion::Asignacion, m);
    t.Confirmar();
    return true;
}

std::optional<RangoElegido> AsignarLibrecos(Sesion& s, const DatosAsignacion& d, const QVector<RangoElegido>& rangos)
{
    Transaccion t(s);
    for (const RangoElegido& r : rangos) {
        if (!AsignarLibreco(s, d, r))
            return r;
    }
    t.Confirmar();
    return std::nullopt;
}

bool BorrarRango(Sesion& s, const RangoElegido& r)
{
    Transaccion t(s);
    // The ledger's last row rides ahead of the range's re-check, with the write's start; the
    // removal is held for the COMMIT's message.
    libro::AnticiparUltimo(s);
    if (!SigueLibre(s, r))
        return false;
    Encolar(s, QStringLiteral("Delete from Boletos where PID = ? and Asignado = 0 and Desde = ? and Hasta = ?"),
            {r.pid, r.desde, r.hasta});
    libro::Movimiento m = libro::Boletos(r.desde, r.hasta);
    m.Detalle = QStringLiteral("Rango ") + QString::number(r.pid);
    libro::Anotar(s, libro::Operacion::Baja, m);
    t.Confirmar();
    return true;
}

std::optional<Viaje> ViajeDelLibreco(const Sesion& s, qint32 pid)
{
    Consulta c(s, SentenciaViaje(s), {pid});
    if (!c.Siguiente())
        return std::nullopt;
    return Viaje{c.Valor(0).toInt(), c.Valor(1).toDate()};
}

Desasignacion DesasignarLibreco(Sesion& s, const LibrecoVisto& l)
{
    Transaccion t(s);
    const qint32 pid = l.pid;
    // Settling moves the booklet's first ticket past the start of its stock range.
    const QString rendidoSql = QStringLiteral("SELECT PID FROM Boletos WHERE NroLibreco = ? and Desde <> ?");
    // The write's reads go with its start in one message, under the write lock: the booklet's trip,
    // whether it has settled tickets and the ledger's last row ride ahead of the booklet's re-check.
    // The settled tickets are looked for from the first ticket the office saw: they matter only while
    // the booklet still starts there.
    Anticipar(s, SentenciaViaje(s), {pid});
    Anticipar(s, rendidoSql, {pid, l.desde});
    libro::AnticiparUltimo(s);
    // The key, the last ticket and the serial name the booklet the office saw; its first ticket
    // moves on as it is settled.
    const QString visto = QStringLiteral("SELECT DESDE FROM Librecos WHERE PID = ? and HASTA = ? and ");
    const auto desde = l.nrSerie ? Escalar(s, visto + QStringLiteral("NrSerie = ?"), {l.pid, l.hasta, *l.nrSerie})
                                 : Escalar(s, visto + QStringLiteral("NrSerie is null"), {l.pid, l.hasta});
    if (!desde)
        return Desasignacion::NoEncontrado;
    if (desde->toInt() != l.desde || Escalar(s, rendidoSql, {pid, l.desde}))
        return Desasignacion::ConBoletosRendidos;
    const auto viaje = ViajeDelLibreco(s, pid);
    // Every write is held and goes with the COMMIT, in one message.
    Encolar(s,
            QStringLiteral("Update boletos set Asignado = 0, NroLibreco= 0 where PID in "
                           "(select PID from Boletos where NroLibreco = ?)"),
            {pid});
    Encolar(s, QStringLiteral("Delete from Librecos where PID = ?"), {pid});
    Encolar(s, QStringLiteral("Delete from ServiciosAsig where Asignado = ?"), {pid});
    libro::Movimiento m = libro::Boletos(l.desde, l.hasta);
    m.Libreco = pid;
    m.NrSerie = l.nrSerie;
    m.Detalle = QStringLiteral("Vuelven al stock");
    if (viaje) {
        m.Servicio = viaje->servicio;
        m.FechaViaje = viaje->fecha;
    }
    libro::Anotar(s, libro::Operacion::Desasignacion, m);
    t.Confirmar();
    return Desasignacion::Hecha;
}

}  // namespace librecos
