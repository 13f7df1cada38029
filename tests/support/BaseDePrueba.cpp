/*
 * Builds the fresh database each test opens, plus helpers that act on it. The constructor picks
 * the engine from LIBRECOS_TEST_MOTOR. For PostgreSQL it opens the server LIBRECOS_PG names,
 * making the "_2" database on first use, and replaces the public schema. Otherwise it creates an
 * empty file in the temporary folder. Both paths then create the schema. Any failure leaves
 * sesion_ empty and puts the reason in motivo_, and a reason starting with "skip:" lets
 * BASE_DE_PRUEBA skip instead of fail. OtraSesion and OtraOficina open further connections from
 * the same config_ and folder.
 */
#include "BaseDePrueba.h"

#include "data/Rendicion.h"
#include "database/Esquema.h"
#include "startup/Consulta.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>
#include <QThread>

bool BaseDePrueba::EsPostgres()
{
    return qgetenv("LIBRECOS_TEST_MOTOR") == "postgresql";
}

std::optional<ConfigConexion> BaseDePrueba::ServidorPostgres()
{
    // The fields are host, port, database and user, in that order; fewer than four means no
    // server, so "db:5432:librecos" gives nullopt and any fields past the fourth are ignored.
    const QStringList pg = QString::fromLocal8Bit(qgetenv("LIBRECOS_PG")).split(QLatin1Char(':'));
    if (pg.size() < 4)
        return std::nullopt;
    ConfigConexion c;
    c.Tipo = 0;
    c.Motor = QStringLiteral("postgresql");
    c.Ip = pg[0];
    c.Puerto = pg[1];
    c.Base = pg[2];
    // Half of the server tests run beside the other half, each half on a database of its own.
    if (!qEnvironmentVariableIsEmpty("LIBRECOS_PG_SEGUNDA"))
        c.Base += QStringLiteral("_2");
    c.Usuario = pg[3];
    // The test command runs the server tests over a verified encrypted link.
    c.Ssl = qEnvironmentVariable("LIBRECOS_PG_SSL");
    c.SslCa = qEnvironmentVariable("LIBRECOS_PG_SSL_CA");
    return c;
}

BaseDePrueba::BaseDePrueba()
{
    if (EsPostgres()) {
        const auto servidor = ServidorPostgres();
        if (!servidor) {
            motivo_ = QStringLiteral("skip: LIBRECOS_PG names no PostgreSQL server");
            return;
        }
        config_ = *servidor;
    } else {
        config_.Tipo = 1;
        QDir(dir_.path()).mkpath(QStringLiteral("bd"));
        // Each AbrirConexion call below passes this same relative path, bd/librecos.db.
        QFile(QDir(dir_.path()).filePath(QStringLiteral("bd/librecos.db"))).open(QIODevice::WriteOnly);
    }
    auto s = std::make_unique<Sesion>(config_, dir_.path());
    // A failed first open gets exactly one retry, after CrearSegunda. CrearSegunda returns false
    // for SQLite or without LIBRECOS_PG_SEGUNDA, and then the first connection error is reported.
    if (!s->AbrirConexion(QStringLiteral("bd/librecos.db"))
        && !(CrearSegunda() && s->AbrirConexion(QStringLiteral("bd/librecos.db")))) {
        motivo_ = QStringLiteral("cannot open the test database: ") + s->ErrorConexion();
        return;
    }
    try {
        if (EsPostgres()) {
            // Keeps the NOTICE lines that DROP SCHEMA ... CASCADE prints for each dropped object
            // out of the test output.
            Ejecutar(*s, QStringLiteral("SET client_min_messages TO WARNING"));
            // Everything an earlier test left goes: tables, and whatever a test slipped in beside them.
            Ejecutar(*s, QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"));
            // As a new database has it: owned by the database's owner, usable by every login.
            Ejecutar(*s, QStringLiteral("CREATE SCHEMA public AUTHORIZATION pg_database_owner"));
            Ejecutar(*s, QStringLiteral("GRANT USAGE ON SCHEMA public TO PUBLIC"));
            Ejecutar(*s, QStringLiteral("COMMENT ON SCHEMA public IS 'standard public schema'"));
        }
        // Runs on both engines; an ErrorBD from any statement here or above ends construction with
        // its text as motivo_ and no session.
        esquema::Crear(*s);
    } catch (const ErrorBD& e) {
        motivo_ = e.texto();
        return;
    }
    // Set only after every step succeeded, so lista() is true exactly when the schema is in place.
    sesion_ = std::move(s);
}

bool BaseDePrueba::CrearSegunda() const
{
    // The unsuffixed name is the third field of LIBRECOS_PG; the connection goes there because
    // config_.Base already names the "_2" database, which may not exist.
    const auto primera = QString::fromLocal8Bit(qgetenv("LIBRECOS_PG")).section(QLatin1Char(':'), 2, 2);
    if (!EsPostgres() || qEnvironmentVariableIsEmpty("LIBRECOS_PG_SEGUNDA") || primera.isEmpty())
        return false;
    ConfigConexion c = config_;
    c.Base = primera;
    Sesion s(c, dir_.path());
    if (!s.AbrirConexion({}))
        return false;
    // A name from the test run's own settings, quoted as an identifier.
    QString nombre = config_.Base;
    try {
        // Works on a copy of config_.Base and doubles any double quote, so a name such as a"b
        // becomes "a""b".
        Ejecutar(
            s, QStringLiteral("CREATE DATABASE \"%1\"").arg(nombre.replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    } catch (const ErrorBD&) {
        // Made meanwhile, or not makeable: opening it again tells.
    }
    // Returns true even when CREATE DATABASE failed; the caller's retried open is what decides.
    return true;
}

std::unique_ptr<Sesion> BaseDePrueba::OtraSesion(quint16 puerto) const
{
    ConfigConexion c = config_;
    if (puerto != 0) {
        c.Ip = QStringLiteral("127.0.0.1");
        c.Puerto = QString::number(puerto);
    }
    auto s = std::make_unique<Sesion>(c, dir_.path());
    // A connection that cannot open gives nullptr rather than an exception, so callers must check
    // it.
    if (!s->AbrirConexion(QStringLiteral("bd/librecos.db")))
        return nullptr;
    return s;
}

void BaseDePrueba::Sql(const QString& sql, const QVariantList& valores)
{
    try {
        Ejecutar(*sesion_, sql, valores);
    } catch (const ErrorBD& e) {
        // qFail only records the failure; control returns to the calling test, which keeps
        // running.
        QTest::qFail(qPrintable(e.texto()), __FILE__, __LINE__);
    }
}

void BaseDePrueba::LibroEditable()
{
    const bool pg = sesion_->dialecto().motor() == Dialecto::Motor::PostgreSQL;
    // IF EXISTS lets this run twice. PostgreSQL needs the table in the statement ("DROP TRIGGER IF
    // EXISTS tr_movimientos_sin_borrar ON Movimientos") and SQLite takes none.
    for (const char* t : {"tr_movimientos_sin_cambios", "tr_movimientos_sin_borrar", "tr_movimientos_sin_vaciar"})
        Sql(QStringLiteral("DROP TRIGGER IF EXISTS %1%2")
                .arg(QLatin1String(t), pg ? QStringLiteral(" ON Movimientos") : QString()));
}

OtraOficina::OtraOficina(const BaseDePrueba& b, std::function<void(Sesion&)> trabajo)
    : hilo_(QThread::create([this, config = b.config(), carpeta = b.carpeta(), trabajo = std::move(trabajo)] {
          Sesion s(config, carpeta);
          if (!s.AbrirConexion(QStringLiteral("bd/librecos.db"))) {
              error_ = s.ErrorConexion();
              return;
          }
          try {
              trabajo(s);
          } catch (const ErrorBD& e) {
              error_ = e.texto();
          }
      }))
{
    hilo_->start();
}

OtraOficina::~OtraOficina()
{
    // A test that stopped early may still hold the lock this office waits for.
    if (!hilo_->wait(QDeadlineTimer(10000))) {
        hilo_->terminate();
        hilo_->wait();
    }
    delete hilo_;
}

QString OtraOficina::Esperar()
{
    // Blocks until the work ends; an empty result means the connection opened and trabajo threw no
    // ErrorBD.
    hilo_->wait();
    return error_;
}

librecos::DatosAsignacion ViajeDePrueba(const QDate& fecha, qint32 nrSerie)
{
    librecos::DatosAsignacion d;
    d.fecha = fecha;
    d.hora = QStringLiteral("08:30");
    d.origen = QStringLiteral("Norte");
    d.destino = QStringLiteral("Sur");
    d.servicio = 17;
    d.formula = 12;
    d.nrSerie = nrSerie;
    return d;
}

void LibrecoTresDePrueba(BaseDePrueba& b, const QDate& viaje)
{
    // Stock row 7 is left unassigned with booklet 0, while row 8 has the same range
    // 12000151-12000200 as booklet 3 inserted next.
    b.Sql(
        "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) VALUES "
        "(7, 12000101, 12000150, '12', 0, ?, 0)",
        {viaje});
    b.Sql(
        "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) VALUES "
        "(8, 12000151, 12000200, '12', 1, ?, 3)",
        {viaje});
    b.Sql(
        "INSERT INTO Librecos (PID, FECHA, HORA, ORIGEN, DESTINO, DESDE, HASTA, FORMULA, NRSERIE) VALUES "
        "(3, ?, '08:30', 'Norte', 'Sur', 12000151, 12000200, 12, 9000042)",
        {viaje});
    b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (1, ?, 17, 3, 8)",
          {viaje});
}

void Rendir(Sesion& s, const QString& codigo, qint32 nro, int cantidad, bool desasignar)
{
    RendicionReg r;
    // Fills the LibrecoReg part of the settlement record from the booklet lookup; a PID of 0 means
    // no booklet matched nro.
    static_cast<LibrecoReg&>(r) = rendicion::BuscarLibreco(s, nro, 0);
    QVERIFY2(r.PID != 0, qPrintable(QString::number(nro)));
    r.FechaAux = QStringLiteral("16/03/2026");
    r.Codigo = codigo;
    r.NroBoleto = nro;
    // Cantidad is 16 bits, so counts above 32767 do not survive the cast.
    r.Cantidad = static_cast<qint16>(cantidad);
    r.Desasignar = desasignar;
    QCOMPARE(rendicion::GuardarRendicion(s, r), rendicion::Rendicion::Guardada);
}
