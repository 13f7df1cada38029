/*
 * Checks that a backup is one consistent moment of the database and is named as expected. It also
 * checks that a restore refuses damaged, newer, incomplete or foreign backups without touching
 * anything, and that no stray files are left behind. Each check goes both through respaldo's
 * functions in-process and through the admin tool run as a child process. Cargar loads stock
 * ranges, Tomar takes a Huella of row counts and range starts to compare before and after each
 * step, and Restaurar wraps a restore around releasing the SQLite file. Respaldos lists every file
 * that looks like a backup, a kept-aside database or a copy in progress.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Conciliacion.h"
#include "data/Stock.h"
#include "database/Esquema.h"
#include "database/Respaldo.h"
#include "startup/Consulta.h"
#include "startup/UsoLocal.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <sys/resource.h>

namespace {

// Saves each range stock::CortarEnLibrecos cuts from ini to fin under the formula's number as
// text; a failed save records a test failure and returns from Cargar only, so the calling test
// keeps running.
void Cargar(Sesion& s, int formula, qint64 ini, qint64 fin)
{
    for (const stock::Rango& r : stock::CortarEnLibrecos(formula, ini, fin).rangos)
        QVERIFY(stock::GuardarRango(s, r.desde, r.hasta, QString::number(formula)));
}

// What a restore must bring back: the rows of every table and the stock ranges themselves.
struct Huella {
    // Row count per table, keyed by the lowercased name so the same table matches whatever case
    // ContarFilas reports it in.
    QMap<QString, qint64> filas;
    // Desde of every BOLETOS row in ascending order, so two fingerprints differ when any range
    // appears, disappears or moves.
    QList<qint64> rangos;
    bool operator==(const Huella&) const = default;
};

Huella Tomar(const Sesion& s)
{
    Huella h;
    for (auto [tabla, n] : respaldo::ContarFilas(s).asKeyValueRange())
        h.filas.insert(tabla.toLower(), n);
    Consulta c(s, QStringLiteral("SELECT Desde FROM BOLETOS ORDER BY Desde"));
    while (c.Siguiente())
        h.rangos << c.Valor(0).toLongLong();
    return h;
}

// An absent result becomes an invalid QVariant, which converts to 0.
qint64 Escalar64(const Sesion& s, const QString& sql)
{
    return Escalar(s, sql).value_or(QVariant()).toLongLong();
}

// A restore replaces the local file: the test's own connection closes first and opens the restored
// file after, as the offices restart the program. On a server it stays open.
respaldo::Resultado Restaurar(BaseDePrueba& b, const QString& archivo)
{
    if (!BaseDePrueba::EsPostgres())
        b.sesion().AbrirConexion(QStringLiteral("bd/cerrada"));
    const respaldo::Resultado r = respaldo::Restaurar(b.config(), ubicacion::Portatil(b.carpeta()), archivo, true);
    if (!BaseDePrueba::EsPostgres())
        b.sesion().AbrirConexion(QStringLiteral("bd/librecos.db"));
    return r;
}

// Files of carpeta named as a backup, a database kept aside or a copy in progress.
QStringList Respaldos(const QString& carpeta)
{
    // Files only and sorted by name, so a test can compare the result directly against an expected
    // QStringList.
    return QDir(carpeta).entryList({"librecos-*", "respaldo-incompleto-*", "*.restaurando-*"}, QDir::Files, QDir::Name);
}

// Eight digits, a dash, six digits and .db or .dump, as in librecos-20261213-103005.db; a
// kept-aside name such as librecos-antes-de-restaurar-... does not match.
const QRegularExpression kNombreDeRespaldo(R"(^librecos-\d{8}-\d{6}\.(db|dump)$)");

// config.ini for librecos-admin on this run's database.
void EscribirConfig(const BaseDePrueba& b)
{
    const ConfigConexion& c = b.config();
    QFile f(QDir(b.carpeta()).filePath("config.ini"));
    // If the file cannot be created, the helper records a failure and returns before writing
    // anything.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A Tipo other than 0 gets tipo=1 with a fixed ip and port; Tipo 0 gets the engine, address,
    // port, database and user of this run's connection. Every line ends in CRLF.
    if (c.Tipo != 0)
        f.write("tipo=1\r\nip=000.000.000.000\r\npuerto=1433\r\n");
    else
        f.write(QStringLiteral("tipo=0\r\nip=%1\r\npuerto=%2\r\nmotor=postgresql\r\nbase=%3\r\nusuario_servidor=%4\r\n")
                    .arg(c.Ip, c.Puerto, c.Base, c.Usuario)
                    .toUtf8());
}

// Result of one tool run: estado is the process exit code, texto everything it printed.
struct Salida {
    int estado = -1;
    QString texto;
};

// librecos-admin as it is run; limite, when not 0, caps the size of any file it writes, as a
// full disk does.
Salida Admin(const BaseDePrueba& b, const QStringList& argumentos, rlim_t limite = 0)
{
    QProcess p;
    // Merged channels put error output into texto too, in the order it was written.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (limite != 0) {
        // The modifier runs in the child between fork and exec, so the cap binds the tool and
        // never the test process.
        p.setChildProcessModifier([limite] {
            // Soft and hard limits are both set to limite, so the tool cannot lift its own cap.
            const rlimit r{limite, limite};
            setrlimit(RLIMIT_FSIZE, &r);
            std::signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails instead of ending the program
        });
    }
    p.start(QStringLiteral(LIBRECOS_ADMIN),
            QStringList{"--config", QDir(b.carpeta()).filePath("config.ini")} + argumentos);
    // Waits up to 120 seconds; the exit code and output are read whatever the wait returned.
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

}  // namespace

class TstRespaldo : public QObject {
    Q_OBJECT

private slots:
    // A backup taken while another office keeps loading stock is one moment of the database: once
    // restored, every range has its ledger row and the reconciliation balances.
    void respaldoMientrasOtraOficinaEscribe()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Cargar(s, 12, 1, 500);
        std::atomic<bool> parar = false;
        std::atomic<int> escritos = 0;
        // The writer runs on its own session until parar is set; a refused range throws, and
        // Esperar must return an empty string, so any error in the writer fails the test.
        OtraOficina otra(b, [&](Sesion& o) {
            // Ranges of 50 numbers: 13000001 to 13000050, then 13000051 to 13000100, and so on.
            for (qint32 desde = 13000001; !parar; desde += 50) {
                if (!stock::GuardarRango(o, desde, desde + 49, "13"))
                    throw ErrorBD("rango rechazado");
                ++escritos;
            }
        });
        // Waits up to 60 seconds for 20 ranges, so the backup below starts while the writer is
        // well under way.
        QTRY_VERIFY_WITH_TIMEOUT(escritos >= 20, 60000);
        QTemporaryDir destino;
        // Taken before parar is set, so writes keep landing while the backup runs.
        const respaldo::Resultado r = respaldo::Respaldar(s, destino.path());
        parar = true;
        QCOMPARE(otra.Esperar(), QString());
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        // Exactly one file in destino: the backup itself, with no incomplete or in-progress copy
        // beside it.
        QCOMPARE(Respaldos(destino.path()), QStringList{QFileInfo(r.archivo).fileName()});
        QVERIFY(kNombreDeRespaldo.match(QFileInfo(r.archivo).fileName()).hasMatch());
        // Taken after the writer stopped, so antes also holds ranges written after the backup
        // began.
        const Huella antes = Tomar(s);

        const respaldo::Resultado restaurado = Restaurar(b, r.archivo);
        QVERIFY2(restaurado.ok, qPrintable(restaurado.mensaje));
        // The database replaced is kept aside whole.
        const QDir aparte(QDir(b.carpeta()).filePath(BaseDePrueba::EsPostgres() ? "respaldos" : "bd"));
        // Exactly one kept-aside file, and the restore's message names it.
        const QStringList apartados = aparte.entryList({"librecos-antes-de-restaurar-*"}, QDir::Files);
        QCOMPARE(apartados.size(), 1);
        QVERIFY2(restaurado.mensaje.contains(apartados[0]), qPrintable(restaurado.mensaje));
        // On SQLite the kept-aside file holds every range present just before the restore.
        if (!BaseDePrueba::EsPostgres())
            QCOMPARE(respaldo::Examinar(aparte.filePath(apartados[0]), "aparte").filas.value("BOLETOS"),
                     antes.rangos.size());
        QVERIFY(conciliacion::Conciliar(s).cuadra());
        const qint64 rangos = Escalar64(s, "SELECT COUNT(*) FROM BOLETOS");
        // One CARGA ledger row per range: a backup that caught a range without its ledger row, or
        // the reverse, fails here.
        QCOMPARE(Escalar64(s, "SELECT COUNT(*) FROM Movimientos WHERE Operacion = 'CARGA'"), rangos);
        // At least 10 ranges for the first load plus the 20 writer ranges seen before the backup,
        // and no more than existed once the writer stopped.
        QVERIFY(rangos >= 10 + 20 && rangos <= antes.rangos.size());

        // A second backup of the quiet database brings back exactly its rows.
        const respaldo::Resultado quieto = respaldo::Respaldar(s, destino.path());
        QVERIFY2(quieto.ok, qPrintable(quieto.mensaje));
        const Huella alRespaldar = Tomar(s);
        // Loading formula 14 changes the fingerprint, so the check after the restore proves the
        // change was undone.
        Cargar(s, 14, 1, 100);
        QVERIFY(Tomar(s) != alRespaldar);
        const respaldo::Resultado otraVez = Restaurar(b, quieto.archivo);
        QVERIFY2(otraVez.ok, qPrintable(otraVez.mensaje));
        QVERIFY(Tomar(s) == alRespaldar);
        QVERIFY(conciliacion::Conciliar(s).cuadra());
    }

    void archivoRechazado_data()
    {
        QTest::addColumn<QString>("antes");  // run on the database before the backup is taken
        QTest::addColumn<QString>("dano");   // what then happens to the backup file
        QTest::addColumn<QString>("mensaje");
        // truncar keeps half the file, azar overwrites it and borrar deletes it; the two rows with
        // SQL change the database before the backup, so their file is well formed but
        // unacceptable.
        QTest::newRow("truncado") << ""
                                  << "truncar"
                                  << "está dañado, incompleto";
        QTest::newRow("bytes al azar") << ""
                                       << "azar"
                                       << "está dañado, incompleto";
        // The expected messages name the version the program expects, so they are built from
        // esquema::VersionActual.
        const QString actual = QString::number(esquema::VersionActual);
        QTest::newRow("version mas nueva") << "UPDATE VersionEsquema SET Version = 99"
                                           << ""
                                           << "es de la versión 99 de las tablas, más nueva que la versión " + actual;
        QTest::newRow("falta una tabla") << "DROP TABLE Rutas"
                                         << ""
                                         << "le faltan tablas de la versión " + actual + ": Rutas";
        QTest::newRow("archivo inexistente") << ""
                                             << "borrar"
                                             << "No existe el archivo";
    }

    // A bad backup is refused before anything is touched.
    void archivoRechazado()
    {
        QFETCH(QString, antes);
        QFETCH(QString, dano);
        QFETCH(QString, mensaje);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Cargar(s, 12, 1, 200);
        // Run before the backup, so the backup carries the raised version or the missing table.
        if (!antes.isEmpty())
            b.Sql(antes);
        QTemporaryDir destino;
        const respaldo::Resultado r = respaldo::Respaldar(s, destino.path());
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        QFile f(r.archivo);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 largo = f.size();
        if (dano == "truncar") {
            // Half the length, rounded down.
            f.resize(largo / 2);
        } else if (dano == "azar") {
            // Seed 7 gives the same bytes on every run. largo / 4 words cover the file down to a
            // multiple of 4, so for a 4098-byte file the last 2 bytes stay zero. Written from
            // position 0, this replaces the contents at the same length.
            QByteArray azar(largo, '\0');
            QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(azar.data()), largo / 4);
            f.write(azar);
        }
        f.close();
        // Removed after close, so r.archivo names a file that no longer exists.
        if (dano == "borrar")
            f.remove();
        Cargar(s, 14, 1, 100);  // the current database is not the backup's
        const Huella actual = Tomar(s);

        // Called directly rather than through the Restaurar helper, so the test's connection stays
        // open throughout.
        const respaldo::Resultado restaurado =
            respaldo::Restaurar(b.config(), ubicacion::Portatil(b.carpeta()), r.archivo, true);
        QVERIFY(!restaurado.ok);
        QVERIFY2(restaurado.mensaje.contains(mensaje), qPrintable(restaurado.mensaje));
        // The refused restore leaves the current data as it was, formula 14 included.
        QVERIFY(Tomar(s) == actual);
        // No backup, kept-aside database or in-progress copy appears in bd, and no respaldos
        // folder appears beside it.
        QCOMPARE(Respaldos(QDir(b.carpeta()).filePath("bd")), QStringList());
        QCOMPARE(QDir(b.carpeta()).entryList({"respaldos"}), QStringList());
    }

    // A backup holding a trigger the program does not create (one that would empty the ledger at
    // the next write) is taken as it is, but not put back: the restore names it and touches nothing.
    void restauracionRechazaLoAjeno()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Cargar(s, 12, 1, 200);
        // PostgreSQL triggers need a function to run, while SQLite takes the body inline; both
        // empty Movimientos after any insert into Sectores.
        if (BaseDePrueba::EsPostgres()) {
            b.Sql(
                "CREATE FUNCTION vaciar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN DELETE FROM Movimientos; "
                "RETURN NULL; END $$");
            b.Sql("CREATE TRIGGER vaciar AFTER INSERT ON Sectores FOR EACH ROW EXECUTE FUNCTION vaciar()");
        } else {
            b.Sql("CREATE TRIGGER vaciar AFTER INSERT ON Sectores BEGIN DELETE FROM Movimientos; END");
        }
        QTemporaryDir destino;
        const respaldo::Resultado r = respaldo::Respaldar(s, destino.path());
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        // Dropped from the live database before the fingerprint; PostgreSQL names triggers per
        // table, hence ON Sectores.
        b.Sql("DROP TRIGGER vaciar" + QString(BaseDePrueba::EsPostgres() ? " ON Sectores" : ""));
        const Huella actual = Tomar(s);

        // Goes through the helper, so on SQLite the connection is released as for a real restore.
        const respaldo::Resultado restaurado = Restaurar(b, r.archivo);
        QVERIFY(!restaurado.ok);
        QVERIFY2(restaurado.mensaje.contains("no es una base de datos como la que crea el programa"),
                 qPrintable(restaurado.mensaje));
        QVERIFY2(restaurado.mensaje.contains("vaciar"), qPrintable(restaurado.mensaje));
        QVERIFY(Tomar(b.sesion()) == actual);
    }

    void carpeta_data()
    {
        QTest::addColumn<QString>("carpeta");  // under the test's folder unless absolute
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("no existe") << "no/existe" << false << "No existe la carpeta";
        QTest::newRow("es un archivo") << "config.ini" << false << "config.ini no es una carpeta";
        // /proc exists but does not accept new files.
        QTest::newRow("no se puede escribir") << "/proc" << false << "No se puede escribir en la carpeta /proc";
        QTest::newRow("espacios y acentos") << "copias de la oficina ñandú" << true << "Respaldo verificado";
    }

    void carpeta()
    {
        QFETCH(QString, carpeta);
        QFETCH(bool, ok);
        QFETCH(QString, mensaje);
        BASE_DE_PRUEBA(b);
        // Creates config.ini in the test's folder, which the row es un archivo then passes as the
        // folder.
        EscribirConfig(b);
        const QDir dir(b.carpeta());
        // Only the row expected to succeed gets its folder made beforehand.
        if (ok)
            QVERIFY(dir.mkpath(carpeta));
        // QDir::filePath leaves an absolute path such as /proc as it is.
        const QString ruta = dir.filePath(carpeta);
        const Huella actual = Tomar(b.sesion());

        const respaldo::Resultado r = respaldo::Respaldar(b.sesion(), ruta);
        QCOMPARE(r.ok, ok);
        QVERIFY2(r.mensaje.contains(mensaje), qPrintable(r.mensaje));
        // Whether the backup worked or not, the database is unchanged.
        QVERIFY(Tomar(b.sesion()) == actual);
        // Success leaves exactly its own file; a failure into an existing folder leaves no
        // backup-like file; a missing folder or a file path is not listed.
        if (ok)
            QCOMPARE(Respaldos(ruta), QStringList{QFileInfo(r.archivo).fileName()});
        else if (QFileInfo(ruta).isDir())
            QCOMPARE(Respaldos(ruta), QStringList());
    }

    void respaldoDiario_data()
    {
        QTest::addColumn<QStringList>("habia");  // in bd/respaldos before the log-in
        QTest::addColumn<int>("guardar");
        QTest::addColumn<QStringList>("quedan");  // "nuevo": the backup of this log-in

        // Same date as ahora below but earlier that morning, so it counts as today's backup.
        const QString hoy = "librecos-20261213-080000.db";
        // One second before midnight the day before, so it is not today's.
        const QString ayer = "librecos-20261212-235959.db";
        const QStringList viejos = {"librecos-20261209-090000.db", "librecos-20261210-090000.db",
                                    "librecos-20261210-170000-2.db", "librecos-20261211-090000.db"};
        // Names that are not plain backups: a kept-aside database, a text file and an incomplete
        // copy.
        const QStringList ajenos = {"librecos-antes-de-restaurar-20200101-000000.db", "notas.txt",
                                    "respaldo-incompleto-abc123.tmp"};
        QTest::newRow("primero del dia") << QStringList{} << 30 << QStringList{"nuevo"};
        QTest::newRow("ya hay uno de hoy") << QStringList{hoy} << 30 << QStringList{hoy};
        QTest::newRow("uno de ayer no cuenta") << QStringList{ayer} << 30 << QStringList{ayer, "nuevo"};
        // Four old backups plus the new one make five; keeping 3 removes the two oldest.
        QTest::newRow("se quitan los mas viejos") << viejos << 3 << QStringList{viejos[2], viejos[3], "nuevo"};
        // Keeping 1 removes all four old backups and leaves the other files untouched.
        QTest::newRow("otros archivos quedan") << ajenos + viejos << 1 << ajenos + QStringList{"nuevo"};
    }

    void respaldoDiario()
    {
        QFETCH(QStringList, habia);
        QFETCH(int, guardar);
        QFETCH(QStringList, quedan);
        if (BaseDePrueba::EsPostgres())
            QSKIP("the daily backup is the local database's");
        BASE_DE_PRUEBA(b);
        const QDir respaldos(QDir(b.carpeta()).filePath("bd/respaldos"));
        QVERIFY(respaldos.mkpath("."));
        for (const QString& n : habia)
            QVERIFY(QFile(respaldos.filePath(n)).open(QIODevice::WriteOnly));
        // 2026-12-13 10:30:05, which gives the expected name librecos-20261213-103005.db.
        const QDateTime ahora(QDate(2026, 12, 13), QTime(10, 30, 5));

        const respaldo::Resultado r = respaldo::RespaldoDiario(b.sesion(), ahora, guardar);
        QVERIFY2(r.ok, qPrintable(r.mensaje));
        QStringList esperados = quedan;
        esperados.replaceInStrings("nuevo", "librecos-20261213-103005.db");
        esperados.sort();
        QCOMPARE(respaldos.entryList(QDir::Files, QDir::Name), esperados);
        // archivo is empty exactly when no new backup was made.
        QCOMPARE(r.archivo.isEmpty(), !quedan.contains("nuevo"));

        // A later log-in of the same day finds today's backup and leaves everything as it is.
        const respaldo::Resultado otra = respaldo::RespaldoDiario(b.sesion(), ahora.addSecs(3600), guardar);
        // An hour later, 11:30:05 on the same date, no file is returned and the folder listing is
        // unchanged.
        QVERIFY(otra.ok && otra.archivo.isEmpty());
        QCOMPARE(respaldos.entryList(QDir::Files, QDir::Name), esperados);
    }

    void administrador_data()
    {
        QTest::addColumn<QString>("motor");  // empty: both
        QTest::addColumn<QString>("orden");
        QTest::addColumn<int>("limite");  // bytes a written file may reach; 0: no cap
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("respaldo") << ""
                                  << "respaldo" << 0 << 0 << "Respaldo verificado";
        // Any file the tool writes stops at 8192 bytes; the tool must report the failure and exit
        // with 1.
        QTest::newRow("disco lleno") << ""
                                     << "respaldo" << 8192 << 1 << "No se pudo";
        QTest::newRow("restaurar") << "sqlite"
                                   << "restaurar" << 0 << 0 << "Base de datos restaurada";
        // With the local database held by another program, the SQLite restore is refused with
        // status 1.
        QTest::newRow("restaurar con la base abierta")
            << "sqlite"
            << "restaurar abierta" << 0 << 1 << "está abierta en otro programa";
        // On PostgreSQL a restore without --confirmar is refused, and the message names the flag.
        QTest::newRow("restaurar sin confirmar") << "postgresql"
                                                 << "restaurar" << 0 << 1 << "--confirmar";
        QTest::newRow("restaurar confirmado") << "postgresql"
                                              << "restaurar --confirmar" << 0 << 0 << "Base de datos %1 en";
    }

    // The tool as it is run: what it says, its exit status, and no backup left half-written.
    void administrador()
    {
        QFETCH(QString, motor);
        QFETCH(QString, orden);
        QFETCH(int, limite);
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        // Rows for one engine are skipped on the other; an empty motor runs on both.
        if (!motor.isEmpty() && motor != (BaseDePrueba::EsPostgres() ? "postgresql" : "sqlite"))
            QSKIP("another engine's case");
        BASE_DE_PRUEBA(b);
        // The database the run was given, whatever its name.
        mensaje.replace("%1", b.config().Base);
        EscribirConfig(b);
        // 2000 tickets of formula 12, which become the 40 ranges counted at the end.
        Cargar(b.sesion(), 12, 1, 2000);
        QTemporaryDir destino;
        QStringList argumentos = {"respaldo", destino.path()};
        if (orden.startsWith("restaurar")) {
            // Each restore row first takes a backup in-process and gives the tool that file's
            // path.
            const respaldo::Resultado r = respaldo::Respaldar(b.sesion(), destino.path());
            QVERIFY2(r.ok, qPrintable(r.mensaje));
            argumentos = {"restaurar", r.archivo};
            if (orden.endsWith("--confirmar"))
                argumentos << "--confirmar";
            // On SQLite the test's own connection lets go of the file, as the Restaurar helper
            // does.
            if (!BaseDePrueba::EsPostgres())
                b.sesion().AbrirConexion(QStringLiteral("bd/cerrada"));
        }
        // A program working on the local database holds it, as Librecos does while it runs.
        UsoLocal uso;
        // A shared hold taken here stands for the program running elsewhere, and it must be
        // granted.
        if (orden.endsWith("abierta"))
            QCOMPARE(uso.Tomar(ubicacion::Portatil(b.carpeta()).BaseLocal(), UsoLocal::Modo::Compartido),
                     UsoLocal::Estado::Tomado);
        const QStringList antes = Respaldos(destino.path());

        const Salida r = Admin(b, argumentos, static_cast<rlim_t>(limite));
        QVERIFY2(r.texto.contains(mensaje), qPrintable(r.texto));
        QCOMPARE(r.estado, estado);
        // With a cap, the failed backup leaves no new or partial file in destino.
        if (limite != 0)
            QCOMPARE(Respaldos(destino.path()), antes);
        QVERIFY(b.sesion().AbrirConexion(QStringLiteral("bd/librecos.db")));
        QVERIFY(conciliacion::Conciliar(b.sesion()).cuadra());
        // Whatever the case, the database still holds the 40 loaded ranges: a failed backup or
        // refused restore changed nothing, and a completed restore brought back the same rows.
        QCOMPARE(Escalar64(b.sesion(), "SELECT COUNT(*) FROM BOLETOS"), 40);
    }
};

PRUEBA_GUILESS_MAIN(TstRespaldo)
#include "tst_respaldo.moc"
