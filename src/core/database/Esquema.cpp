#include "Esquema.h"

#include "records/Libreco.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

namespace esquema {
namespace {

// Keys are allocated by the program (highest plus one), so no column is an identity.
const char* const kTablas[] = {
    "CREATE TABLE Usuarios (PID {ENTERO} NOT NULL PRIMARY KEY, Nusuario {TEXTO}, Contra {TEXTO}, "
    "Nombre {TEXTO}, Nivel {CORTO})",
    "CREATE TABLE SECTORES (PID {ENTERO} NOT NULL PRIMARY KEY, CODIGO {ENTERO}, CENTRO {TEXTO}, "
    "HABILITADO {CORTO}, PerDiaAnt {CORTO})",
    "CREATE TABLE Rutas (PID {ENTERO} NOT NULL PRIMARY KEY, Ruta {TEXTO})",
    "CREATE TABLE Servicios (PID {ENTERO} NOT NULL PRIMARY KEY, codigo {ENTERO}, numero {ENTERO}, "
    "horario {TEXTO}, origen {TEXTO}, destino {TEXTO}, formula {TEXTO}, ruta {ENTERO}, Deshabilitado {CORTO})",
    "CREATE TABLE HabilitServ (IDServ {ENTERO} NOT NULL PRIMARY KEY, Lun {CORTO}, Mar {CORTO}, Mie {CORTO}, "
    "Jue {CORTO}, Vie {CORTO}, Sab {CORTO}, Dom {CORTO})",
    "CREATE TABLE Formularios (pid {ENTERO} NOT NULL PRIMARY KEY, formulario {TEXTO}, detalle {TEXTO}, "
    "activado {CORTO})",
    "CREATE TABLE BOLETOS (PID {ENTERO} NOT NULL PRIMARY KEY, Desde {ENTERO}, Hasta {ENTERO}, formula {TEXTO}, "
    "Asignado {CORTO}, Fecha {FECHA}, NroLibreco {ENTERO})",
    "CREATE TABLE Librecos (PID {ENTERO} NOT NULL PRIMARY KEY, FECHA {FECHA}, HORA {TEXTO}, ORIGEN {TEXTO}, "
    "DESTINO {TEXTO}, DESDE {ENTERO}, HASTA {ENTERO}, FORMULA {ENTERO}, NRSERIE {ENTERO}, nrointerno {ENTERO}, "
    "conductor1 {ENTERO}, conductor2 {ENTERO})",
    "CREATE TABLE ServiciosAsig (PID {ENTERO} NOT NULL PRIMARY KEY, FECHA {FECHA}, NroServicio {ENTERO}, "
    "Asignado {ENTERO}, NroAsignacion {ENTERO})",
    "CREATE TABLE DatosLibrecos (Pid {ENTERO} NOT NULL PRIMARY KEY, Fecha {FECHA}, Hora {TEXTO}, Origen {TEXTO}, "
    "Destino {TEXTO}, FORMULA {TEXTO}, NroInterno {ENTERO}, conductor1 {ENTERO}, conductor2 {ENTERO}, "
    "NrSerie {ENTERO})",
    "CREATE TABLE BoletosUtilizados (PID {ENTERO} NOT NULL PRIMARY KEY, Numero {ENTERO}, NroBoleto {ENTERO}, "
    "Codigo {TEXTO}, Cantidad {ENTERO}, fechacarga {FECHA})",
};

// The lookups the screens run most: ranges by bounds, services by route and sector,
// assignments by date and booklet, runs by settlement and ticket.
const char* const kIndices[] = {
    "CREATE INDEX ix_usuarios_nusuario ON Usuarios (Nusuario)",
    "CREATE INDEX ix_servicios_ruta ON Servicios (ruta, numero)",
    "CREATE INDEX ix_servicios_codigo ON Servicios (codigo)",
    "CREATE INDEX ix_boletos_desde ON BOLETOS (Desde, Hasta)",
    "CREATE INDEX ix_boletos_formula ON BOLETOS (formula, Asignado)",
    "CREATE INDEX ix_boletos_librecos ON BOLETOS (NroLibreco)",
    "CREATE INDEX ix_librecos_desde ON Librecos (DESDE, HASTA)",
    "CREATE INDEX ix_serviciosasig_fecha ON ServiciosAsig (FECHA, NroServicio)",
    "CREATE INDEX ix_serviciosasig_asignado ON ServiciosAsig (Asignado)",
    "CREATE INDEX ix_datoslibrecos_fecha ON DatosLibrecos (Fecha)",
    "CREATE INDEX ix_boletosutilizados_numero ON BoletosUtilizados (Numero)",
    "CREATE INDEX ix_boletosutilizados_nroboleto ON BoletosUtilizados (NroBoleto)",
};

// Version 2: the movement ledger, searched by form and ticket, by day and by operation (the
// reconciliation reads the received ranges from that index alone), and the version with the first
// settled run the ledger accounts for.
const char* const kVersion2[] = {
    "CREATE TABLE Movimientos (PID {ENTERO} NOT NULL PRIMARY KEY, Momento {MOMENTO}, Usuario {TEXTO}, "
    "Sector {TEXTO}, Operacion {TEXTO}, Formula {ENTERO}, Desde {ENTERO}, Hasta {ENTERO}, Libreco {ENTERO}, "
    "NrSerie {ENTERO}, Servicio {ENTERO}, FechaViaje {FECHA}, Detalle {TEXTO})",
    "CREATE INDEX ix_movimientos_formula ON Movimientos (Formula, Desde)",
    "CREATE INDEX ix_movimientos_momento ON Movimientos (Momento)",
    "CREATE INDEX ix_movimientos_operacion ON Movimientos (Operacion, Desde, Hasta)",
    "CREATE TABLE VersionEsquema (Version {ENTERO} NOT NULL, PrimerRun {ENTERO} NOT NULL)",
};

// Version 3: indexes for a database of many years. The booklet lists find the assigned stock
// rows and their booklets by their bounds alone, and the free-stock list reads its rows in order
// from the index without visiting the table, those of one form too; a settlement's runs are summed from the index; the
// sales of a form or of one service read only that form's or that service's settlements; a ticket's history reads its
// form's ledger bounds from the index.
const char* const kVersion3[] = {
    "CREATE INDEX ix_boletos_asignado ON BOLETOS (Asignado, Desde, Hasta, NroLibreco, PID, Fecha)",
    "CREATE INDEX ix_librecos_hasta ON Librecos (HASTA, DESDE)",
    "CREATE INDEX ix_boletos_libres ON BOLETOS (formula, Asignado, Desde)",
    "CREATE INDEX ix_boletosutilizados_venta ON BoletosUtilizados (Numero, Codigo, Cantidad)",
    "CREATE INDEX ix_datoslibrecos_formula ON DatosLibrecos (FORMULA, Fecha)",
    "CREATE INDEX ix_datoslibrecos_servicio ON DatosLibrecos (Hora, Origen, Destino, Fecha)",
    "CREATE INDEX ix_movimientos_boleto ON Movimientos (Formula, Desde, Hasta)",
};

// Version 5: what undoing a settlement needs. The ledger row of a reversal names who approved it and
// why; a run that finishes a booklet keeps the booklet, its stock row and its links to services as
// they were, so that undoing the run can put them back.
const char* const kVersion5[] = {
    "ALTER TABLE Movimientos ADD Autoriza {TEXTO}",
    "ALTER TABLE Movimientos ADD Motivo {TEXTO}",
    "CREATE TABLE LibrecosCerrados (Run {ENTERO} NOT NULL PRIMARY KEY, PID {ENTERO}, FECHA {FECHA}, HORA {TEXTO}, "
    "ORIGEN {TEXTO}, DESTINO {TEXTO}, DESDE {ENTERO}, HASTA {ENTERO}, FORMULA {ENTERO}, NRSERIE {ENTERO}, "
    "nrointerno {ENTERO}, conductor1 {ENTERO}, conductor2 {ENTERO}, StockPid {ENTERO}, StockDesde {ENTERO}, "
    "StockFormula {TEXTO}, StockFecha {FECHA})",
    "CREATE TABLE ServiciosAsigCerrados (Run {ENTERO} NOT NULL, PID {ENTERO} NOT NULL, FECHA {FECHA}, "
    "NroServicio {ENTERO}, NroAsignacion {ENTERO}, PRIMARY KEY (Run, PID))",
};

// Version 6: the ledger keeps itself. Each row carries a chained digest, and the engine refuses to
// change or remove a row, whoever asks. The digest column comes first: the rows already there are
// sealed before the refusal is in place.
const char* const kVersion6Columna = "ALTER TABLE Movimientos ADD Huella {TEXTO}";
const char* const kSoloAgrega = "El libro de movimientos solo admite agregar filas";
const char* const kFuncionCandado = "librecos_libro_solo_agrega";

QStringList Candado(const Dialecto& d)
{
    const QString error = QString::fromLatin1(kSoloAgrega);
    switch (d.motor()) {
        case Dialecto::Motor::SQLite:
            return {QStringLiteral("CREATE TRIGGER tr_movimientos_sin_cambios BEFORE UPDATE ON Movimientos "
                                   "BEGIN SELECT RAISE(ABORT, '%1'); END")
                        .arg(error),
                    QStringLiteral("CREATE TRIGGER tr_movimientos_sin_borrar BEFORE DELETE ON Movimientos "
                                   "BEGIN SELECT RAISE(ABORT, '%1'); END")
                        .arg(error)};
        case Dialecto::Motor::PostgreSQL:
            return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger "
                                   "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION '%2'; END $$")
                        .arg(QLatin1String(kFuncionCandado), error),
                    QStringLiteral("CREATE TRIGGER tr_movimientos_sin_cambios BEFORE UPDATE OR DELETE ON Movimientos "
                                   "FOR EACH ROW EXECUTE FUNCTION %1()")
                        .arg(QLatin1String(kFuncionCandado)),
                    QStringLiteral("CREATE TRIGGER tr_movimientos_sin_vaciar BEFORE TRUNCATE ON Movimientos "
                                   "FOR EACH STATEMENT EXECUTE FUNCTION %1()")
                        .arg(QLatin1String(kFuncionCandado))};
        case Dialecto::Motor::SQLServer:
            return {QStringLiteral("CREATE TRIGGER tr_movimientos_sin_cambios ON Movimientos INSTEAD OF UPDATE, DELETE "
                                   "AS BEGIN THROW 51000, N'%1', 1; END")
                        .arg(error)};
    }
    return {};
}

// Version 7: the tickets of each day kept per form and run code, written with every settlement and
// reversal, so that the sales of a day or a month read a few rows instead of every settlement. The
// key leads with the code, which every count names. A settlement stored without a form is kept
// apart (SinFormula = 1): it counts over all forms and never for one.
const char* const kVersion7[] = {
    "CREATE TABLE VentasDiarias (Codigo {TEXTO} NOT NULL, Fecha {FECHA} NOT NULL, Formula {TEXTO} NOT NULL, "
    "SinFormula {CORTO} NOT NULL, Cantidad {ENTERO} NOT NULL, PRIMARY KEY (Codigo, Fecha, Formula, SinFormula))",
};
// Version 7: the ranges longer than a booklet of each place tickets are counted in, apart (see
// RangoLargo): a ticket's history and one form's reconciliation find those reaching into them from
// far below without reading everything below. SQL Server filters an index only by plain
// comparisons, so there they are whole indexes: the queries stay right, only slower.
QStringList RangosLargos(const Dialecto& d)
{
    const auto largo = [](const char* desde, const char* hasta) {
        return RangoLargo(CantidadDe(QLatin1String(desde), QLatin1String(hasta)));
    };
    const struct {
        const char* indice;
        QString condicion;
    } indices[] = {
        {"CREATE INDEX ix_movimientos_largos ON Movimientos (Formula, Desde, Hasta, Operacion)",
         largo("Desde", "Hasta")},
        {"CREATE INDEX ix_boletos_largos ON BOLETOS (Asignado, Desde, Hasta)", largo("Desde", "Hasta")},
        {"CREATE INDEX ix_librecos_largos ON Librecos (DESDE, HASTA)", largo("DESDE", "HASTA")},
        {"CREATE INDEX ix_boletosutilizados_largos ON BoletosUtilizados (Codigo, NroBoleto, Cantidad, PID)",
         RangoLargo(QStringLiteral("Cantidad"))},
    };
    QStringList s;
    for (const auto& i : indices) {
        s << QString::fromLatin1(i.indice);
        if (d.motor() != Dialecto::Motor::SQLServer)
            s.last() += QStringLiteral(" WHERE ") + i.condicion;
    }
    return s;
}

// Version 8: the assignments of a route's services counted from their own index, which the
// services of the day ask for every time they are listed; the ledger view filtered by operation or
// by user reads its pages in key order from an index of each, instead of sorting every match. SQL
// Server indexes no expression, and compares names without case anyway: it has no user index.
QStringList Version8(const Dialecto& d)
{
    QStringList s{QStringLiteral("CREATE INDEX ix_serviciosasig_servicio ON ServiciosAsig (NroServicio)"),
                  QStringLiteral("CREATE INDEX ix_movimientos_operacion_pid ON Movimientos (Operacion, PID)")};
    if (d.motor() != Dialecto::Motor::SQLServer)
        s << QStringLiteral("CREATE INDEX ix_movimientos_usuario ON Movimientos (LOWER(Usuario), PID)");
    return s;
}

// Version 9: the alarm reads the overdue assignments' booklets from the index of their travel
// dates alone, without visiting each assignment's row.
const char* const kVersion9 = "CREATE INDEX ix_serviciosasig_vencidas ON ServiciosAsig (FECHA, Asignado)";

// Version 10: a settlement finds the stock row of its booklet, the first by key, in the index of
// the booklet's rows. Without the key in that index, PostgreSQL walked every stock row in key order
// looking for the booklet's: 15 ms at ten years.
const char* const kVersion10 = "CREATE INDEX ix_boletos_libreco_pid ON BOLETOS (NroLibreco, PID)";

bool Contiene(const QStringList& tablas, const QString& tabla)
{
    return tablas.contains(tabla, Qt::CaseInsensitive);
}

}  // namespace

QStringList Sentencias(const Dialecto& dialecto)
{
    QStringList s;
    for (const char* t : kTablas)
        s << dialecto.Ddl(QString::fromLatin1(t));
    for (const char* i : kIndices)
        s << QString::fromLatin1(i);
    return s;
}

QStringList SentenciasVersion(const Dialecto& dialecto, int version)
{
    QStringList s;
    if (version == 2) {
        for (const char* t : kVersion2)
            s << dialecto.Ddl(QString::fromLatin1(t));
    } else if (version == 3) {
        for (const char* i : kVersion3)
            s << QString::fromLatin1(i);
    } else if (version == 5) {
        for (const char* t : kVersion5)
            s << dialecto.Ddl(QString::fromLatin1(t));
    } else if (version == 6) {
        s << dialecto.Ddl(QString::fromLatin1(kVersion6Columna)) << Candado(dialecto);
    } else if (version == 7) {
        for (const char* t : kVersion7)
            s << dialecto.Ddl(QString::fromLatin1(t));
        s << RangosLargos(dialecto);
    } else if (version == 8) {
        s << Version8(dialecto);
    } else if (version == 9) {
        s << QString::fromLatin1(kVersion9);
    } else if (version == 10) {
        s << QString::fromLatin1(kVersion10);
    }
    return s;
}

QString CantidadDe(const QString& desde, const QString& hasta)
{
    return QStringLiteral("CAST(%1 AS BIGINT) - %2 + 1").arg(hasta, desde);
}

QString RangoLargo(const QString& cantidad)
{
    return QStringLiteral("%1 > %2").arg(cantidad).arg(stock::BoletosPorLibreco);
}

qint64 PrimeroCorto(qint64 boleto)
{
    return boleto - (stock::BoletosPorLibreco - 1);
}

QStringList FuncionesDelServidor()
{
    return {QString::fromLatin1(kFuncionCandado)};
}

QStringList Tablas()
{
    return {"Usuarios",          "SECTORES",    "Rutas",          "Servicios",        "HabilitServ",
            "Formularios",       "BOLETOS",     "Librecos",       "ServiciosAsig",    "DatosLibrecos",
            "BoletosUtilizados", "Movimientos", "VersionEsquema", "LibrecosCerrados", "ServiciosAsigCerrados",
            "VentasDiarias"};
}

int LeerVersion(const Sesion& sesion)
{
    const QStringList tablas = sesion.db().tables();
    if (Contiene(tablas, QStringLiteral("VersionEsquema"))) {
        const auto v = Escalar(sesion, QStringLiteral("SELECT Version FROM VersionEsquema"));
        return v ? v->toInt() : 1;
    }
    return Contiene(tablas, QStringLiteral("BOLETOS")) ? 1 : 0;
}

Comprobacion ComprobarVersion(const Sesion& sesion)
{
    return ComprobarVersion(LeerVersion(sesion));
}

Comprobacion ComprobarVersion(int v)
{
    if (v == 0)
        return {EstadoVersion::SinTablas, v,
                QStringLiteral("La base de datos no tiene las tablas de Librecos. Créelas con: librecos-admin init")};
    if (v < VersionActual)
        return {EstadoVersion::Antigua, v,
                QStringLiteral("La base de datos está en la versión %1 y este programa usa la versión %2. "
                               "Actualícela con: librecos-admin actualizar")
                    .arg(v)
                    .arg(VersionActual)};
    if (v > VersionActual)
        return {EstadoVersion::Nueva, v,
                QStringLiteral("La base de datos está en la versión %1, más nueva que la versión %2 de este "
                               "programa. Use la versión de Librecos que la actualizó.")
                    .arg(v)
                    .arg(VersionActual)};
    return {EstadoVersion::Vigente, v, {}};
}

void AnticiparPrimerRunContado(const Sesion& sesion)
{
    Anticipar(sesion, QStringLiteral("SELECT PrimerRun FROM VersionEsquema"));
}

qint64 PrimerRunContado(const Sesion& sesion)
{
    const auto v = Escalar(sesion, QStringLiteral("SELECT PrimerRun FROM VersionEsquema"));
    return v ? v->toLongLong() : 1;
}

}  // namespace esquema
