#include "Anulacion.h"

#include "Cierres.h"
#include "Columnas.h"
#include "Librecos.h"
#include "Libro.h"
#include "Textos.h"
#include "TotalesVentas.h"
#include "Usuarios.h"
#include "database/Esquema.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

namespace anulacion {

namespace {

Resultado Con(Estado e, qint64 desde = 0, qint64 hasta = 0)
{
    Resultado r;
    r.estado = e;
    r.desde = desde;
    r.hasta = hasta;
    return r;
}

std::optional<Estado> Aprobacion(Sesion& s, const Pedido& p)
{
    if (p.motivo.trimmed().isEmpty())
        return Estado::SinMotivo;
    if (!textos::Guardable(p.motivo))
        return Estado::MotivoInvalido;
    if (p.usuario.toLower() == s.estado.UsuarioActual.toLower())
        return Estado::MismoUsuario;
    switch (usuarios::Aprobar(s, p.usuario, p.contra, NivelAutorizante)) {
        case usuarios::Aprobacion::Aprobada:
            return std::nullopt;
        case usuarios::Aprobacion::Rechazada:
            return Estado::NoAutorizado;
        case usuarios::Aprobacion::Inhabilitado:
            return Estado::AutorizanteInhabilitado;
        case usuarios::Aprobacion::NivelInsuficiente:
            break;
    }
    return Estado::NivelInsuficiente;
}

bool Ocupada(const Sesion& s, const char* tabla, qint64 pid)
{
    return Escalar(s, QStringLiteral("SELECT PID FROM %1 WHERE PID = ?").arg(QLatin1String(tabla)), {pid}).has_value();
}

// The key a restored row had, unless another row took it meanwhile (keys are the highest plus one).
qint32 Clave(Sesion& s, const char* tabla, qint32 pid)
{
    return Ocupada(s, tabla, pid) ? static_cast<qint32>(s.ProximoPid(QString::fromLatin1(tabla))) : pid;
}

struct Deshecho {
    qint32 libreco = 0;
    qint64 sobranteDesde = 0;  // tickets taken back from free stock, none when past sobranteHasta
    qint64 sobranteHasta = -1;
};

// The run finished its booklet: the booklet comes back with its stock and its services.
Resultado Reabrir(Sesion& s, const rendicion::RunRendido& run, const cierres::Cierre& c, Deshecho& d)
{
    const qint64 siguiente = qint64(run.desde) + run.cantidad;
    const bool devolvio = siguiente <= c.hasta();
    if (devolvio
        && !Escalar(
            s, QStringLiteral("SELECT PID FROM BOLETOS WHERE PID = ? AND Asignado = 0 AND Desde = ? AND Hasta = ?"),
            {c.stockPid(), siguiente, c.hasta()}))
        return Con(Estado::BoletosTomados, siguiente, c.hasta());
    for (const QVariantList& v : c.servicios) {
        // Another booklet handed to the service on that date; those handed out with this one share its serial.
        Consulta otro(s,
                      QStringLiteral("SELECT Librecos.NRSERIE FROM ServiciosAsig LEFT JOIN Librecos "
                                     "ON Librecos.PID = ServiciosAsig.Asignado "
                                     "WHERE ServiciosAsig.NroServicio = ? AND ServiciosAsig.FECHA = ?"),
                      {v.value(2), v.value(1)});
        while (otro.Siguiente()) {
            if (otro.Valor(0).isNull() || otro.Valor(0).toInt() != c.nrSerie().value_or(-1)) {
                Resultado r = Con(Estado::ServicioTomado);
                r.servicio = v.value(2);
                r.fecha = v.value(1);
                return r;
            }
        }
    }
    cierres::Claves claves;
    claves.libreco = Clave(s, "Librecos", c.pid());
    claves.stock = devolvio ? c.stockPid() : Clave(s, "BOLETOS", c.stockPid());
    for (const QVariantList& v : c.servicios) {
        const qint32 pid = Clave(s, "ServiciosAsig", v.value(0).toInt());
        // Two kept links may meet the same taken key: the second takes the next one.
        claves.servicios << (claves.servicios.contains(pid)
                                 ? static_cast<qint32>(s.ProximoPid(QStringLiteral("ServiciosAsig")))
                                 : pid);
    }
    cierres::Reponer(s, run.pid, c, claves, devolvio);
    d.libreco = claves.libreco;
    if (devolvio) {
        d.sobranteDesde = siguiente;
        d.sobranteHasta = c.hasta();
    }
    return Con(Estado::Hecha);
}

// The run left its booklet assigned: the booklet whose stock range holds the run must have its
// first unsettled ticket right after the run.
Resultado Retroceder(Sesion& s, const rendicion::RunRendido& run, Deshecho& d)
{
    // "N" always finishes its booklet: without what was kept then, there is nothing to reopen.
    if (run.cantidad == 0)
        return Con(Estado::SinDatosDelCierre);
    // Assigned stock ranges never overlap: the one starting last at or before the run is the only candidate.
    std::optional<qint32> libreco;
    {
        Consulta c(s,
                   s.dialecto().Primero(QStringLiteral("SELECT NroLibreco, Hasta FROM BOLETOS WHERE Asignado = 1 "
                                                       "AND Desde <= ? ORDER BY Desde DESC")),
                   {run.desde});
        if (c.Siguiente() && c.Valor(1).toLongLong() >= run.hasta())
            libreco = c.Valor(0).toInt();
    }
    if (libreco) {
        Consulta c(s, QStringLiteral("SELECT DESDE, NRSERIE FROM Librecos WHERE PID = ?"), {*libreco});
        if (c.Siguiente() && columnas::Numero(c.Valor(1)) == run.nrSerie) {
            const qint64 desde = c.Valor(0).toLongLong();
            if (desde != run.hasta() + 1)
                return Con(Estado::NoEsLaUltima, run.hasta() + 1);
            Encolar(s, QStringLiteral("UPDATE Librecos SET DESDE = ? WHERE PID = ? AND DESDE = ?"),
                    {run.desde, *libreco, desde});
            d.libreco = *libreco;
            return Con(Estado::Hecha);
        }
    }
    // The booklet is gone. A run starting right after this one finished it later.
    const auto siguiente = rendicion::RunQueEmpieza(s, run.hasta() + 1);
    if (siguiente && siguiente->nrSerie == run.nrSerie)
        return Con(Estado::NoEsLaUltima, siguiente->desde);
    return Con(Estado::SinDatosDelCierre);
}

QString DetalleDe(const rendicion::RunRendido& run)
{
    if (run.codigo == QLatin1String("N"))
        return QStringLiteral("Rendición N anulada: los boletos vuelven del stock al libreco");
    return QStringLiteral("Rendición %1 de %2 boletos anulada").arg(run.codigo).arg(run.cantidad);
}

void AnotarAnulacion(Sesion& s, const rendicion::RunRendido& run, const Pedido& p, const Deshecho& d)
{
    const bool noVendido = run.codigo == QLatin1String("N");
    libro::Movimiento m = libro::Boletos(run.desde, noVendido ? d.sobranteHasta : run.hasta());
    m.Libreco = d.libreco;
    m.NrSerie = run.nrSerie;
    // The ledger is not written before Anotar: its last row rides with the trip's read.
    libro::AnticiparUltimo(s);
    if (const auto viaje = librecos::ViajeDelLibreco(s, d.libreco)) {
        m.Servicio = viaje->servicio;
        m.FechaViaje = viaje->fecha;
    }
    m.Detalle = DetalleDe(run);
    m.Autoriza = p.usuario.toLower();
    m.Motivo = p.motivo;
    // Both rows in one statement, after one read of the ledger's last row.
    QVector<std::pair<libro::Operacion, libro::Movimiento>> filas{{libro::Operacion::RendicionAnulada, m}};
    if (noVendido || d.sobranteDesde > d.sobranteHasta)
        return libro::Anotar(s, filas);
    // The unused tickets the run had given back to stock return to the booklet too.
    libro::Movimiento sobrantes = libro::Boletos(d.sobranteDesde, d.sobranteHasta);
    sobrantes.Libreco = m.Libreco;
    sobrantes.NrSerie = m.NrSerie;
    sobrantes.Servicio = m.Servicio;
    sobrantes.FechaViaje = m.FechaViaje;
    sobrantes.Detalle = QStringLiteral("Sobrantes del stock vuelven al libreco");
    sobrantes.Autoriza = m.Autoriza;
    sobrantes.Motivo = m.Motivo;
    filas.append({libro::Operacion::RendicionAnulada, sobrantes});
    libro::Anotar(s, filas);
}

}  // namespace

QString Mensaje(const Resultado& r)
{
    switch (r.estado) {
        case Estado::Hecha:
            return QStringLiteral("La rendición se anuló.-");
        case Estado::SinMotivo:
            return QStringLiteral("El motivo es obligatorio");
        case Estado::MotivoInvalido:
            return QStringLiteral("El motivo admite hasta 255 caracteres y ningún carácter nulo");
        case Estado::MismoUsuario:
            return QStringLiteral("La anulación debe autorizarla otro usuario");
        case Estado::NoAutorizado:
            return QStringLiteral("El usuario que autoriza no existe o la contraseña no es correcta");
        case Estado::AutorizanteInhabilitado:
            return QStringLiteral("El usuario que autoriza está inhabilitado");
        case Estado::NivelInsuficiente:
            return QStringLiteral("El usuario que autoriza debe ser de nivel %1 o superior").arg(NivelAutorizante);
        case Estado::RunNoEncontrada:
            return QStringLiteral(
                "La rendición ya no está como se mostró: otra oficina la anuló o la cambió. "
                "Consulte el boleto de nuevo.");
        case Estado::AnteriorAlRegistro:
            return QStringLiteral("La rendición es anterior al registro de movimientos y no puede anularse");
        case Estado::NoEsLaUltima:
            return QStringLiteral(
                       "Solo puede anularse la última rendición del libreco: hay otra posterior, "
                       "desde el boleto %1")
                .arg(r.desde);
        case Estado::SinDatosDelCierre:
            return QStringLiteral(
                "La rendición finalizó el libreco antes de que el sistema guardara sus datos "
                "para reabrirlo: no puede anularse");
        case Estado::BoletosTomados:
            return QStringLiteral(
                       "Los boletos del %1 al %2, que la rendición devolvió al stock, ya no están libres: "
                       "se asignaron a otro libreco o se borraron")
                .arg(r.desde)
                .arg(r.hasta);
        case Estado::ServicioTomado:
            return QStringLiteral("El servicio %1 ya tiene otro libreco asignado para el %2")
                .arg(r.servicio.toString(), columnas::Fecha(r.fecha));
    }
    return {};
}

Resultado Anular(Sesion& s, const rendicion::RunRendido& visto, const Pedido& p)
{
    // Approval first: checking a password is slow, and must not hold the write lock.
    if (const auto rechazo = Aprobacion(s, p))
        return Con(*rechazo);
    Transaccion t(s);
    // The reads that follow the run's re-check ride ahead of it, with the write's start: they
    // name the run the office saw, which the re-check requires.
    esquema::AnticiparPrimerRunContado(s);
    cierres::AnticiparLeer(s, visto.pid);
    // Read again under the lock: another office may have undone or replaced the run meanwhile.
    const auto run = rendicion::RunPorDato(s, visto.dato);
    if (!run || !(*run == visto))
        return Con(Estado::RunNoEncontrada);
    if (run->pid < esquema::PrimerRunContado(s))
        return Con(Estado::AnteriorAlRegistro);
    Deshecho d;
    const auto cierre = cierres::Leer(s, run->pid);
    const Resultado r = cierre ? Reabrir(s, *run, *cierre, d) : Retroceder(s, *run, d);
    if (!r.hecha())
        return r;
    totales::QuitarLiquidacion(s, run->dato);
    // Held with the other writes: they go with the next statement, or with the COMMIT, in one message.
    Encolar(s, QStringLiteral("DELETE FROM BoletosUtilizados WHERE PID = ?"), {run->pid});
    Encolar(s, QStringLiteral("DELETE FROM DatosLibrecos WHERE Pid = ?"), {run->dato});
    AnotarAnulacion(s, *run, p, d);
    t.Confirmar();
    return Con(Estado::Hecha, d.sobranteDesde, d.sobranteHasta);
}

}  // namespace anulacion
