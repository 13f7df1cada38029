/*
 * Manages bus services and the weekdays on which they do not run, kept in HabilitServ with one 0/1
 * column per weekday. Every listing reads its first six columns through LeerServicio.
 * ListarServiciosDelDia leaves out services already assigned on the date, those marked as not
 * running on its weekday, and disabled ones. When the route has no assignment at all, it falls
 * back to the route's full list. The maintenance operations combine the private statements with
 * one ledger row in one transaction. ListarRutas writes lines such as "007- Norte", and
 * ClaveDeLinea reads the key back from them.
 */
#include "Servicios.h"

#include "Cifras.h"
#include "Libro.h"
#include "Textos.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <limits>

namespace servicios {
namespace {

// HabilitServ's weekday columns, Monday first. Only these fixed names ever reach the SQL text.
const char* const kColumnas[] = {"Lun", "Mar", "Mie", "Jue", "Vie", "Sab", "Dom"};

// The query must list PID, numero, horario, origen, destino and formula first, in that order.
ServicioReg LeerServicio(const Consulta& c)
{
    ServicioReg r;
    r.PID = static_cast<qint16>(c.Valor(0).toInt());
    r.Numero = static_cast<qint16>(c.Valor(1).toInt());
    r.Horario = c.Valor(2).toString();
    r.Origen = c.Valor(3).toString();
    r.Destino = c.Valor(4).toString();
    r.Formula = c.Valor(5).toString();
    return r;
}

// The rows of a listing of this area; Cantidad is the index of the last one.
ListaServicios LeerLista(Consulta& c)
{
    ListaServicios l;
    while (c.Siguiente())
        l.Reg.append(LeerServicio(c));
    // The index of the last row: an empty result gives -1.
    l.Cantidad = static_cast<qint32>(l.Reg.size() - 1);
    return l;
}

// The statements behind the weekday and disabled-flag maintenance; the public operations add
// their ledger row around them.
void QuitarDias(Sesion& s, qint16 pid)
{
    // Deleting the row clears every weekday mark at once.
    Ejecutar(s, QStringLiteral("Delete from HabilitServ where IDServ = ?"), {pid});
}

void FijarDeshabilitado(Sesion& s, qint16 pid, qint16 valor)
{
    Ejecutar(s, QStringLiteral("Update Servicios set Deshabilitado = ? where PID = ?"), {valor, pid});
}

void MarcarDia(Sesion& s, qint16 pid, qint16 dia)
{
    s.EscribirLog(QStringLiteral("Deshabilitando servicio %1 para el dia %2 de la semana").arg(pid).arg(dia));
    // dia indexes kColumnas directly, so it must be 0 to 6; MarcarDiaSinServicio checks this, and
    // ModificarDiasServicio only passes 0 to 6.
    const QString columna = QString::fromLatin1(kColumnas[dia]);
    // An existing row gets the one column set to 1; otherwise a row is inserted with only IDServ
    // and that column given.
    if (Escalar(s, QStringLiteral("Select IDServ From HabilitServ where IDServ = ?"), {pid}))
        Ejecutar(s, QStringLiteral("Update HabilitServ Set %1 = 1 where IDServ = ?").arg(columna), {pid});
    else
        Ejecutar(s, QStringLiteral("Insert Into HabilitServ (IDServ, %1) values ( ?, 1 )").arg(columna), {pid});
}

void AnotarServicio(Sesion& s, libro::Operacion op, qint16 pid, const QString& detalle)
{
    libro::Movimiento m;
    m.Servicio = pid;
    m.Detalle = detalle;
    libro::Anotar(s, op, m);
}

}  // namespace

QString ColumnaDia(const QDate& fecha)
{
    if (!fecha.isValid())
        return {};
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so it maps straight to kColumnas; a
    // Wednesday gives "mie". An invalid date gives an empty string.
    return QString::fromLatin1(kColumnas[fecha.dayOfWeek() - 1]).toLower();
}

ListaServicios ListarServiciosDelDia(const Sesion& s, qint16 ruta, const QDate& fecha, qint16 sector)
{
    const QString dia = ColumnaDia(fecha);
    if (dia.isEmpty())
        throw ErrorBD(QStringLiteral("La fecha de los servicios no es válida"));
    // The route's assignments are counted by the same statement that lists the day's services, one
    // statement instead of two; only an empty list asks for the count alone.
    const QString asignadas = QStringLiteral(
        "SELECT count(PID) from ServiciosAsig where NroServicio in(select pid from servicios where ruta = ? "
        "and (Deshabilitado = 0 or deshabilitado is null))");
    // %1 becomes the weekday column and %2 the count subquery, in a single arg call. The
    // placeholders bind in text order: the subquery's route, then Ruta, Fecha and the sector's
    // codigo.
    Consulta c(s,
               QStringLiteral(
                   "SELECT PID, numero, horario, origen, destino, formula, (%2) FROM Servicios WHERE Ruta = ? "
                   "AND PID NOT IN (SELECT NroServicio from ServiciosAsig where Fecha = ? and NroServicio is not null) "
                   "and codigo = ? AND PID NOT IN (SELECT IDServ from HabilitServ WHERE %1 = 1) "
                   "and (deshabilitado = 0 or deshabilitado is null) order by Servicios.Numero")
                   .arg(dia, asignadas),
               {ruta, ruta, fecha, sector});
    ListaServicios l;
    // The subquery does not depend on the row, so every row carries the same count and the last
    // one read is enough. -1 marks that no row came back.
    qint64 asignados = -1;
    while (c.Siguiente()) {
        l.Reg.append(LeerServicio(c));
        asignados = c.Valor(6).toLongLong();
    }
    l.Cantidad = static_cast<qint32>(l.Reg.size() - 1);
    if (asignados < 0)
        asignados = Escalar(s, asignadas, {ruta})->toLongLong();
    // A route with no assignment on any date gets its whole enabled list, whatever the date,
    // weekday marks or sector.
    if (asignados == 0) {
        s.EscribirLog(QStringLiteral("Servicios no encontrados, cargando desde 'todos los servicios'"));
        return ListarServiciosRuta(s, ruta);
    }
    s.EscribirLog(QString::number(asignados) + QStringLiteral(" registros en total."));
    s.EscribirLog(QStringLiteral("Cargando servicios del día: ") + dia);
    if (l.Cantidad == -1)
        s.EscribirLog(QStringLiteral("No se han encontrado servicios"));
    else
        s.EscribirLog(QStringLiteral("Se han cargado ") + QString::number(l.Cantidad + 1)
                      + QStringLiteral(" servicios"));
    return l;
}

ListaServicios ListarServiciosRuta(const Sesion& s, qint16 ruta)
{
    Consulta c(s,
               QStringLiteral("SELECT PID, numero, horario, origen, destino, formula  FROM Servicios WHERE RUTA = ? "
                              "and (deshabilitado = 0 or deshabilitado is null) order by numero"),
               {ruta});
    const ListaServicios l = LeerLista(c);
    if (l.Cantidad == -1)
        s.EscribirLog(QStringLiteral("No se han encontrado servicios sin fechas"));
    else
        s.EscribirLog(QStringLiteral("Se han encontrado ") + QString::number(l.Cantidad + 1)
                      + QStringLiteral(" servicios"));
    return l;
}

ListaServicios ListarServicios(const Sesion& s)
{
    Consulta c(s, QStringLiteral(
                      "SELECT PID, numero, horario, origen, destino, Formula, Codigo FROM Servicios order by numero"));
    ListaServicios l;
    while (c.Siguiente()) {
        ServicioReg r = LeerServicio(c);
        r.Codigo = static_cast<qint16>(c.Valor(6).toInt());
        l.Reg.append(r);
    }
    // Unlike the other listings, Cantidad here is the number of rows itself: three services give
    // 3.
    l.Cantidad = static_cast<qint32>(l.Reg.size());
    return l;
}

qint16 AgregarServicio(Sesion& s, qint16 codigo, const QString& horario, const QString& origen, const QString& destino,
                       const QString& formula, qint16 ruta)
{
    textos::Comprobar(QStringLiteral("El horario"), horario);
    textos::Comprobar(QStringLiteral("El origen"), origen);
    textos::Comprobar(QStringLiteral("El destino"), destino);
    textos::Comprobar(QStringLiteral("El formulario"), formula);
    Transaccion t(s);
    const qint64 pid = s.ProximoPid(QStringLiteral("Servicios"));
    if (pid > std::numeric_limits<qint16>::max())
        throw ErrorBD(QStringLiteral("No se pueden agregar más servicios: se alcanzó el número 32767"));
    Ejecutar(s,
             QStringLiteral("INSERT INTO Servicios (pid, codigo, numero, horario, origen, destino, formula, ruta) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {pid, codigo, pid, horario, origen, destino, formula, ruta});
    libro::Movimiento m;
    m.Servicio = static_cast<qint32>(pid);
    // The ledger's Formula field gets the form text read as a 32-bit number by
    // cifras::LeerNumero32.
    m.Formula = cifras::LeerNumero32(formula);
    m.Detalle = QStringLiteral("%1 %2 - %3, formulario %4, ruta %5, sector %6")
                    .arg(horario, origen, destino, formula, QString::number(ruta), QString::number(codigo));
    libro::Anotar(s, libro::Operacion::ServicioAlta, m);
    t.Confirmar();
    return static_cast<qint16>(pid);
}

QStringList ListarRutas(const Sesion& s)
{
    QStringList lineas;
    Consulta c(s, QStringLiteral("SELECT RUTAS.PID, Rutas.Ruta from rutas order by Rutas.pid"));
    while (c.Siguiente())
        lineas << QStringLiteral("%1- %2").arg(c.Valor(0).toInt(), 3, 10, QLatin1Char('0')).arg(c.Valor(1).toString());
    return lineas;
}

qint16 ClaveDeLinea(const QString& linea)
{
    qsizetype n = 0;
    // Only leading ASCII digits count, since isDigit also accepts other scripts' digits: "007-
    // Norte" gives "007" and so 7.
    while (n < linea.size() && linea[n].isDigit() && linea[n].unicode() < 128)
        ++n;
    const auto clave = cifras::LeerNumero(linea.left(n));
    // -1 when LeerNumero gives no value or the number is over 32767.
    return clave && *clave <= std::numeric_limits<qint16>::max() ? static_cast<qint16>(*clave) : qint16(-1);
}

DiasServicio LeerDiasServicio(const Sesion& s, qint16 pid)
{
    DiasServicio d;
    Consulta c(s, QStringLiteral("Select Lun, mar, Mie, Jue, Vie, Sab, Dom from HabilitServ where IDServ = ?"), {pid});
    // A service with no HabilitServ row gets d as constructed.
    if (c.Siguiente()) {
        for (int k = 0; k < 7; ++k)
            d.Dia[k] = static_cast<qint16>(c.Valor(k).toInt());
    }
    return d;
}

void BorrarDiasServicio(Sesion& s, qint16 pid)
{
    Transaccion t(s);
    QuitarDias(s, pid);
    AnotarServicio(s, libro::Operacion::ServicioModificacion, pid, QStringLiteral("Corre todos los días"));
    t.Confirmar();
}

void DeshabilitarServicio(Sesion& s, qint16 pid, qint16 valor)
{
    Transaccion t(s);
    FijarDeshabilitado(s, pid, valor);
    AnotarServicio(s, libro::Operacion::ServicioModificacion, pid,
                   valor ? QStringLiteral("Deshabilitado") : QStringLiteral("Habilitado"));
    t.Confirmar();
}

void MarcarDiaSinServicio(Sesion& s, qint16 pid, qint16 dia)
{
    // Checked before the transaction, because MarcarDia indexes kColumnas with dia.
    if (dia < 0 || dia > 6)
        throw ErrorBD(QStringLiteral("Día de la semana fuera de rango: ") + QString::number(dia));
    Transaccion t(s);
    MarcarDia(s, pid, dia);
    AnotarServicio(s, libro::Operacion::ServicioModificacion, pid,
                   QStringLiteral("No corre: ") + QString::fromLatin1(kColumnas[dia]));
    t.Confirmar();
}

void ModificarDiasServicio(Sesion& s, qint16 pid, const std::array<bool, 7>& sinServicio, bool deshabilitar)
{
    Transaccion t(s);
    // The row is rebuilt from scratch, so any day not set in sinServicio ends up cleared.
    QuitarDias(s, pid);
    FijarDeshabilitado(s, pid, deshabilitar ? 1 : 0);
    QStringList dias;
    for (qint16 k = 0; k < 7; ++k) {
        if (sinServicio[k]) {
            // The first marked day inserts the row, and each later one takes the UPDATE path; each
            // also writes a log line.
            MarcarDia(s, pid, k);
            dias << QString::fromLatin1(kColumnas[k]);
        }
    }
    // E.g. "Habilitado; no corre: Sab Dom", or "Deshabilitado; no corre: -" when no day is marked.
    const QString detalle = (deshabilitar ? QStringLiteral("Deshabilitado") : QStringLiteral("Habilitado"))
                            + QStringLiteral("; no corre: ") + (dias.isEmpty() ? QStringLiteral("-") : dias.join(' '));
    AnotarServicio(s, libro::Operacion::ServicioModificacion, pid, detalle);
    t.Confirmar();
}

}  // namespace servicios
