#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Librecos.h"
#include "data/Stock.h"
#include "database/Esquema.h"
#include "database/Servidor.h"
#include "startup/Consulta.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// The shared server's two logins and its encrypted link, on the PostgreSQL test server: the
// offices' login does the offices' work and nothing more; the owner's is the one the orders that
// change the tables ask for. On SQLite there are no logins, so these cases are skipped.
namespace {

const QString kDuenio = "lc_prueba_duenio";
const QString kOficina = "lc_prueba_oficina";
const QString kClaveDuenio = "Duenio-1234";
const QString kClaveOficina = "Oficina-5678";

// Removes the test roles left by an earlier case, with whatever they hold in this database.
void BorrarRoles(Sesion& s, const QStringList& roles)
{
    for (const QString& rol : roles) {
        if (!Escalar(s, "SELECT 1 FROM pg_roles WHERE rolname = ?", {rol}))
            continue;
        const QString id = Escalar(s, "SELECT quote_ident(?::text)", {rol})->toString();
        Ejecutar(s, "DROP OWNED BY " + id);
        Ejecutar(s, "DROP ROLE " + id);
    }
}

// The fixture's database prepared for the two roles; the offices' session opens on demand.
struct DosRoles {
    explicit DosRoles(BaseDePrueba& base) : b(base)
    {
        BorrarRoles(b.sesion(), {kDuenio, kOficina});
        preparacion =
            servidor::Preparar(b.sesion(), kDuenio, kOficina, {{kDuenio, kClaveDuenio}, {kOficina, kClaveOficina}});
    }
    ~DosRoles()
    {
        oficina.reset();
        try {
            BorrarRoles(b.sesion(), {kDuenio, kOficina});
            // The other tests' database as PostgreSQL makes it: anyone may connect.
            const QString base = Escalar(b.sesion(), "SELECT quote_ident(current_database())")->toString();
            Ejecutar(b.sesion(), "GRANT CONNECT, TEMPORARY ON DATABASE " + base + " TO PUBLIC");
        } catch (const ErrorBD&) {
        }
    }

    ConfigConexion Como(const QString& usuario, const QString& clave) const
    {
        ConfigConexion c = b.config();
        c.Usuario = usuario;
        c.Contra = clave;
        return c;
    }

    std::unique_ptr<Sesion> Abrir(const QString& usuario, const QString& clave) const
    {
        auto s = std::make_unique<Sesion>(Como(usuario, clave), b.carpeta());
        if (!s->AbrirConexion({}))
            QTest::qFail(qPrintable(s->ErrorConexion()), __FILE__, __LINE__);
        return s;
    }

    // librecos-admin as it is run, with config.ini holding c's login; its exit status and output.
    QPair<int, QString> Admin(const ConfigConexion& c, const QStringList& orden) const
    {
        QFile f(b.carpeta() + "/config.ini");
        f.open(QIODevice::WriteOnly);
        f.write(QString("tipo=0\r\nmotor=postgresql\r\nip=%1\r\npuerto=%2\r\nbase=%3\r\nusuario_servidor=%4\r\n"
                        "contra_servidor=%5\r\nssl=%6\r\nssl_ca=%7\r\n")
                    .arg(c.Ip, c.Puerto, c.Base, c.Usuario, c.Contra, c.Ssl.isEmpty() ? "desactivado" : c.Ssl, c.SslCa)
                    .toUtf8());
        f.close();
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(LIBRECOS_ADMIN, QStringList{"--config", f.fileName()} + orden);
        p.waitForFinished(120000);
        return {p.exitCode(), QString::fromUtf8(p.readAll())};
    }

    Sesion& Oficina()
    {
        if (!oficina)
            oficina = Abrir(kOficina, kClaveOficina);
        return *oficina;
    }

    BaseDePrueba& b;
    servidor::Preparacion preparacion;
    std::unique_ptr<Sesion> oficina;
};

// A server that lets any password in (trust) cannot show a wrong one refused.
bool PideClaves(const DosRoles& r)
{
    Sesion s(r.Como(kDuenio, "otra-clave"), r.b.carpeta());
    return !s.AbrirConexion({});
}

#define SOLO_POSTGRES()                                                 \
    if (!BaseDePrueba::EsPostgres())                                    \
        QSKIP("the server's logins and link exist only on PostgreSQL"); \
    BASE_DE_PRUEBA(b)

}  // namespace

class TstServidor : public QObject {
    Q_OBJECT

private slots:
    // The password goes to the server only as the verifier it keeps; checked against an
    // independent computation of RFC 5802 with the same salt.
    void verificadorScram()
    {
        QByteArray sal;
        for (char i = 0; i < 16; ++i)
            sal += i;
        QCOMPARE(servidor::VerificadorScram(kClaveOficina, sal),
                 QString("SCRAM-SHA-256$4096:AAECAwQFBgcICQoLDA0ODw==$jVF5Fw7oH2bLUjHoc19BtfCdMaWAzCx3FjJnsd/73KE=:"
                         "aBJvXd1R7GfSdrO+KKo8HPy3HOTPp+blxlrPHMceibg="));
    }

    // The data operations run as the offices: stock loaded, a booklet assigned, a run settled.
    void lasOficinasTrabajan()
    {
        SOLO_POSTGRES();
        DosRoles r(b);
        QVERIFY2(r.preparacion.ok, qPrintable(r.preparacion.mensaje));
        Sesion& s = r.Oficina();
        s.estado.UsuarioActual = "ana";
        try {
            QVERIFY(stock::GuardarRango(s, 12000101, 12000150, "12"));
            const QDate viaje = s.FechaServidor();
            QVERIFY(librecos::AsignarLibreco(s, ViajeDePrueba(viaje), {1, 12000101, 12000150}));
            Rendir(s, "V", 12000101, 10);
        } catch (const ErrorBD& e) {
            QFAIL(qPrintable(e.texto()));
        }
        QCOMPARE(Escalar(s, "SELECT COUNT(*) FROM Movimientos WHERE Usuario = 'ana'")->toInt(), 3);
        QCOMPARE(Escalar(b.sesion(), "SELECT tableowner FROM pg_tables WHERE tablename = 'movimientos'")->toString(),
                 kDuenio);
    }

    // What the offices' login may not do, whatever program sends it.
    void lasOficinasNoCambianTablasNiLibro_data()
    {
        QTest::addColumn<QString>("sentencia");
        QTest::newRow("borrar una tabla") << "DROP TABLE Rutas";
        QTest::newRow("cambiar una tabla") << "ALTER TABLE Rutas ADD Nota INTEGER";
        QTest::newRow("crear una tabla") << "CREATE TABLE Ajena (a INTEGER)";
        QTest::newRow("crear una tabla temporal") << "CREATE TEMP TABLE Ajena (a INTEGER)";
        QTest::newRow("crear una funcion") << "CREATE FUNCTION ajena() RETURNS int AS 'SELECT 1' LANGUAGE sql";
        QTest::newRow("crear un disparador en el libro")
            << "CREATE TRIGGER t AFTER INSERT ON Movimientos EXECUTE FUNCTION suppress_redundant_updates_trigger()";
        QTest::newRow("cambiar un movimiento") << "UPDATE Movimientos SET Detalle = 'otro'";
        QTest::newRow("borrar un movimiento") << "DELETE FROM Movimientos";
        QTest::newRow("vaciar el libro") << "TRUNCATE Movimientos";
        QTest::newRow("vaciar una tabla") << "TRUNCATE Rutas";
        QTest::newRow("cambiar la version") << "UPDATE VersionEsquema SET Version = 1";
        QTest::newRow("crear un rol") << "CREATE ROLE intruso";
    }

    void lasOficinasNoCambianTablasNiLibro()
    {
        QFETCH(QString, sentencia);
        SOLO_POSTGRES();
        DosRoles r(b);
        QVERIFY2(r.preparacion.ok, qPrintable(r.preparacion.mensaje));
        const int movimientos = Escalar(b.sesion(), "SELECT COUNT(*) FROM Movimientos")->toInt();
        QVERIFY(movimientos > 0);  // the preparation itself is in the ledger
        try {
            Ejecutar(r.Oficina(), sentencia);
            QFAIL("the offices' login ran it");
        } catch (const ErrorBD& e) {
            QVERIFY2(e.texto().contains("permission denied") || e.texto().contains("must be owner"),
                     qPrintable(e.texto()));
        }
        QCOMPARE(Escalar(b.sesion(), "SELECT COUNT(*) FROM Movimientos")->toInt(), movimientos);
        QCOMPARE(
            Escalar(b.sesion(), "SELECT COUNT(*) FROM information_schema.columns WHERE table_name = 'rutas'")->toInt(),
            2);
    }

    // Run again, preparing keeps the passwords and takes back rights given by hand; the orders that
    // remake tables find the offices' role from its rights.
    void prepararOtraVezPoneLosPermisosEnOrden()
    {
        SOLO_POSTGRES();
        DosRoles r(b);
        QVERIFY2(r.preparacion.ok, qPrintable(r.preparacion.mensaje));
        b.Sql("GRANT UPDATE, DELETE, TRUNCATE ON Movimientos TO " + kOficina);
        QCOMPARE(servidor::Revisar(b.sesion(), kDuenio, kOficina).aCrear, QStringList());
        const servidor::Preparacion otra = servidor::Preparar(b.sesion(), kDuenio, kOficina, {});
        QVERIFY2(otra.ok, qPrintable(otra.mensaje));
        QVERIFY_THROWS_EXCEPTION(ErrorBD, Ejecutar(r.Oficina(), "DELETE FROM Movimientos"));
        QCOMPARE(servidor::Oficinas(b.sesion()), QStringList{kOficina});
        QVERIFY(servidor::ComprobarPropietario(*r.Abrir(kDuenio, kClaveDuenio)).isEmpty());
        QVERIFY(servidor::ComprobarPropietario(r.Oficina()).contains("necesita el usuario propietario"));
    }

    // A role that exists with more than its job is refused, and nothing at all is created.
    void rolesQueNoSirven_data()
    {
        QTest::addColumn<QString>("previo");  // run before preparing; {O} is the offices' role
        QTest::addColumn<QString>("propietario");
        QTest::addColumn<QString>("oficinas");
        QTest::addColumn<QString>("error");
        const QString conPermisos = "El rol lc_prueba_oficina ya existe con otros permisos (";
        QTest::newRow("superusuario") << "CREATE ROLE {O} SUPERUSER" << kDuenio << kOficina
                                      << conPermisos + "SUPERUSER)";
        QTest::newRow("crea bases y roles")
            << "CREATE ROLE {O} CREATEDB CREATEROLE" << kDuenio << kOficina << conPermisos + "CREATEROLE, CREATEDB)";
        QTest::newRow("miembro de otro rol") << "CREATE ROLE {O} IN ROLE pg_write_all_data" << kDuenio << kOficina
                                             << conPermisos + "miembro de pg_write_all_data)";
        QTest::newRow("duenio de una tabla") << "CREATE ROLE {O}; ALTER TABLE Rutas OWNER TO {O}" << kDuenio << kOficina
                                             << conPermisos + "dueño de objetos de esta base)";
        QTest::newRow("el mismo rol") << "" << kOficina << kOficina
                                      << "El propietario y las oficinas deben ser roles distintos";
        QTest::newRow("sin nombre") << "" << kDuenio << ""
                                    << "Indique los dos roles: --propietario USUARIO --oficinas USUARIO";
        QTest::newRow("quien ejecuta") << ""
                                       << "postgres" << kOficina << "postgres es el usuario que ejecuta la orden";
    }

    void rolesQueNoSirven()
    {
        QFETCH(QString, previo);
        QFETCH(QString, propietario);
        QFETCH(QString, oficinas);
        QFETCH(QString, error);
        SOLO_POSTGRES();
        BorrarRoles(b.sesion(), {kDuenio, kOficina});
        for (const QString& sql : previo.split("; ", Qt::SkipEmptyParts))
            b.Sql(QString(sql).replace("{O}", kOficina));
        const auto r = servidor::Preparar(b.sesion(), propietario, oficinas, {{kDuenio, "x"}, {kOficina, "y"}});
        QVERIFY(!r.ok);
        QVERIFY2(r.mensaje.startsWith(error), qPrintable(r.mensaje));
        QVERIFY(!Escalar(b.sesion(), "SELECT 1 FROM pg_roles WHERE rolname = ?", {kDuenio}));
        QCOMPARE(Escalar(b.sesion(), "SELECT tableowner FROM pg_tables WHERE tablename = 'movimientos'")->toString(),
                 QString("postgres"));
        BorrarRoles(b.sesion(), {kOficina});
    }

    // A login that creates roles and owns the database but not the tables fails half-way: the roles
    // it had already created go back with everything else. Without the database it is refused first.
    void unFalloAMitadNoDejaNada()
    {
        SOLO_POSTGRES();
        const QString admin = "lc_prueba_admin";
        BorrarRoles(b.sesion(), {kDuenio, kOficina, admin});
        b.Sql("CREATE ROLE " + admin + " LOGIN CREATEROLE PASSWORD 'Admin-1234'");
        ConfigConexion c = b.config();
        c.Usuario = admin;
        c.Contra = "Admin-1234";
        const QString base = Escalar(b.sesion(), "SELECT quote_ident(current_database())")->toString();
        {
            Sesion s(c, b.carpeta());
            QVERIFY2(s.AbrirConexion({}), qPrintable(s.ErrorConexion()));
            QVERIFY(servidor::Revisar(s, kDuenio, kOficina)
                        .error.startsWith("El usuario lc_prueba_admin no puede preparar los roles"));
            b.Sql("ALTER DATABASE " + base + " OWNER TO " + admin);
            const servidor::Revision r = servidor::Revisar(s, kDuenio, kOficina);
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            QCOMPARE(r.aCrear, (QStringList{kDuenio, kOficina}));
            QVERIFY_THROWS_EXCEPTION(ErrorBD,
                                     servidor::Preparar(s, kDuenio, kOficina, {{kDuenio, "x"}, {kOficina, "y"}}));
        }
        QVERIFY(!Escalar(b.sesion(), "SELECT 1 FROM pg_roles WHERE rolname IN (?, ?)", {kDuenio, kOficina}));
        QCOMPARE(Escalar(b.sesion(), "SELECT tableowner FROM pg_tables WHERE tablename = 'movimientos'")->toString(),
                 QString("postgres"));
        b.Sql("ALTER DATABASE " + base + " OWNER TO postgres");
        BorrarRoles(b.sesion(), {admin});
    }

    // A login the server refuses says so; the orders that change tables name the owner's login.
    void elAdministradorPideAlPropietario()
    {
        SOLO_POSTGRES();
        DosRoles r(b);
        QVERIFY2(r.preparacion.ok, qPrintable(r.preparacion.mensaje));
        const auto admin = [&](const ConfigConexion& c, const QStringList& orden) { return r.Admin(c, orden); };
        const auto oficina = r.Como(kOficina, kClaveOficina);
        for (const QString orden : {"actualizar", "respaldo"}) {
            const auto [estado, texto] = admin(oficina, {orden, b.carpeta()});
            QCOMPARE(estado, 1);
            QVERIFY2(
                texto.contains("Esta orden necesita el usuario propietario de las tablas y lc_prueba_oficina no lo "
                               "es"),
                qPrintable(texto));
        }
        const auto [estado, texto] =
            admin(oficina, {"respaldo", b.carpeta(), "--usuario", kDuenio, "--contra", kClaveDuenio});
        QVERIFY2(estado == 0 && texto.startsWith("Respaldo verificado"), qPrintable(texto));
        const auto [sigue, actual] = admin(oficina, {"actualizar", "--usuario", kDuenio, "--contra", kClaveDuenio});
        QVERIFY2(sigue == 0 && actual.contains("ya está en la versión"), qPrintable(actual));
        if (!PideClaves(r))
            QSKIP("this server lets any password in");
        const auto [mal, error] = admin(oficina, {"actualizar", "--usuario", kDuenio, "--contra", "equivocada"});
        QCOMPARE(mal, 1);
        QVERIFY2(error.contains("Usuario o clave incorrectos para el usuario lc_prueba_duenio del servidor"),
                 qPrintable(error));
    }

    // A restore remakes the tables as the owner's: the offices keep their rights, and still no more.
    void unaRestauracionConservaLosPermisos()
    {
        SOLO_POSTGRES();
        DosRoles r(b);
        QVERIFY2(r.preparacion.ok, qPrintable(r.preparacion.mensaje));
        const auto duenio = r.Como(kDuenio, kClaveDuenio);
        const auto [hecho, respaldo] = r.Admin(duenio, {"respaldo", b.carpeta()});
        QVERIFY2(hecho == 0, qPrintable(respaldo));
        const QString archivo = respaldo.section(": ", 1).section('\n', 0, 0);
        const auto [estado, texto] = r.Admin(duenio, {"restaurar", archivo, "--confirmar"});
        QVERIFY2(estado == 0 && texto.contains("Las oficinas (lc_prueba_oficina) conservan sus permisos"),
                 qPrintable(texto));
        Sesion& s = r.Oficina();
        QVERIFY(stock::GuardarRango(s, 12000101, 12000150, "12"));
        QVERIFY_THROWS_EXCEPTION(ErrorBD, Ejecutar(s, "DELETE FROM Movimientos"));
        QCOMPARE(Escalar(b.sesion(), "SELECT tableowner FROM pg_tables WHERE tablename = 'boletos'")->toString(),
                 kDuenio);
    }

    // An upgrade adds tables as the owner's; the offices get their rights on them in the same order.
    void unaActualizacionDaPermisosEnLasTablasNuevas()
    {
        SOLO_POSTGRES();
        DosRoles r(b);
        QVERIFY2(r.preparacion.ok, qPrintable(r.preparacion.mensaje));
        // Back to version 4, before the ledger's guard and digests, the tables that keep what
        // undoing a settlement needs and the totals and indexes of versions 7 on.
        for (int version = 7; version <= esquema::VersionActual; ++version) {
            for (const QString& ddl :
                 esquema::SentenciasVersion(b.sesion().dialecto(), version).filter(QRegularExpression("^CREATE INDEX")))
                b.Sql("DROP INDEX " + ddl.section(' ', 2, 2));
        }
        b.LibroEditable();
        b.Sql("ALTER TABLE Movimientos DROP COLUMN Huella");
        b.Sql("DROP TABLE VentasDiarias");
        b.Sql("DROP TABLE LibrecosCerrados");
        b.Sql("DROP TABLE ServiciosAsigCerrados");
        b.Sql("ALTER TABLE Movimientos DROP COLUMN Autoriza, DROP COLUMN Motivo");
        b.Sql("UPDATE VersionEsquema SET Version = 4");
        const auto [estado, texto] = r.Admin(r.Como(kDuenio, kClaveDuenio), {"actualizar"});
        QVERIFY2(estado == 0, qPrintable(texto));
        Sesion& s = r.Oficina();
        Ejecutar(s, "INSERT INTO ServiciosAsigCerrados (Run, PID) VALUES (1, 1)");
        QCOMPARE(Escalar(s, "SELECT COUNT(*) FROM ServiciosAsigCerrados")->toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(ErrorBD, Ejecutar(s, "DROP TABLE LibrecosCerrados"));
    }

    // Over the link the test run asks for: encrypted, and refused when another authority is named.
    void enlaceCifrado()
    {
        SOLO_POSTGRES();
        if (b.config().Ssl != "verificar")
            QSKIP("LIBRECOS_PG_SSL does not ask for a verified link");
        QVERIFY(Escalar(b.sesion(), "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")->toBool());
        const QString ajena = qEnvironmentVariable("LIBRECOS_PG_SSL_AJENA");
        if (ajena.isEmpty())
            QSKIP("LIBRECOS_PG_SSL_AJENA names no other authority");
        ConfigConexion c = b.config();
        c.SslCa = ajena;
        Sesion s(c, b.carpeta());
        QVERIFY(!s.AbrirConexion({}));
        QVERIFY2(s.ErrorConexion().startsWith("El certificado del servidor no está firmado por la autoridad de ssl_ca"),
                 qPrintable(s.ErrorConexion()));
    }
};

PRUEBA_GUILESS_MAIN(TstServidor)
#include "tst_servidor.moc"
