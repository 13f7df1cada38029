/*
 * Checks the SQL text that each Dialecto engine produces, the schema statements from esquema, and
 * how Sesion picks an engine, builds the SQL Server connection string and finds a server address
 * from a parsed ConfigConexion. Most slots build a Dialecto from an int column cast to
 * Dialecto::Motor, so one data table covers SQLite, PostgreSQL and SQL Server. The last two slots
 * open real Sesion objects against a local port with no listener and against an empty temporary
 * folder. They check that the failure leaves an error text and creates no database file.
 */
#include "Prueba.h"
#include "database/Esquema.h"
#include "startup/Consulta.h"
#include "startup/Dialecto.h"
#include "startup/Sesion.h"

#include <QTest>

// Statement text per engine; SQL Server is checked here since no server runs in the tests.
class TstDialecto : public QObject {
    Q_OBJECT

private slots:
    // PostgreSQL's own markers for the values; a "?" inside quotes is text or a name.
    void marcasNumeradas_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("numerada");
        QTest::newRow("sin valores") << "SELECT 1"
                                     << "SELECT 1";
        // Markers are numbered from left to right, starting at $1.
        QTest::newRow("en orden") << "UPDATE T SET A = ?, B = ? WHERE C = ?"
                                  << "UPDATE T SET A = $1, B = $2 WHERE C = $3";
        // Text in single or double quotes is skipped, including a doubled '' inside a string, so
        // only the two bare markers become $1 and $2.
        QTest::newRow("entre comillas") << "SELECT '?', \"a?\", ? || 'it''s ?', ?"
                                        << "SELECT '?', \"a?\", $1 || 'it''s ?', $2";
        // Numbers go past one digit, so the eleventh marker becomes $11.
        QTest::newRow("diez o más") << "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                                    << "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11)";
    }

    void marcasNumeradas()
    {
        QFETCH(QString, sql);
        QFETCH(QString, numerada);
        QCOMPARE(MarcasNumeradas(sql), numerada);
    }

    void primero_data()
    {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("esperado");
        // SQLite and PostgreSQL append LIMIT 1, while SQL Server puts top 1 right after SELECT.
        QTest::newRow("sqlite") << int(Dialecto::Motor::SQLite) << "SELECT PID FROM BOLETOS ORDER BY PID desc LIMIT 1";
        QTest::newRow("postgresql") << int(Dialecto::Motor::PostgreSQL)
                                    << "SELECT PID FROM BOLETOS ORDER BY PID desc LIMIT 1";
        QTest::newRow("sqlserver") << int(Dialecto::Motor::SQLServer)
                                   << "SELECT top 1 PID FROM BOLETOS ORDER BY PID desc";
    }

    void primero()
    {
        QFETCH(int, motor);
        QTEST(Dialecto(Dialecto::Motor(motor)).Primero("SELECT PID FROM BOLETOS ORDER BY PID desc"), "esperado");
    }

    // One statement adds to a row or makes it; the keys are bound first, then the value.
    void acumular_data()
    {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("esperado");
        // SQLite and PostgreSQL share this ON CONFLICT form. SQL Server gets a MERGE whose source
        // row takes the three markers in the same order, so one bind order serves every engine.
        const QString upsert =
            "INSERT INTO T (A, B, N) VALUES (?, ?, ?) ON CONFLICT (A, B) DO UPDATE SET N = T.N + "
            "excluded.N";
        QTest::newRow("sqlite") << int(Dialecto::Motor::SQLite) << upsert;
        QTest::newRow("postgresql") << int(Dialecto::Motor::PostgreSQL) << upsert;
        QTest::newRow("sqlserver") << int(Dialecto::Motor::SQLServer)
                                   << "MERGE T WITH (HOLDLOCK) AS t USING (SELECT ? AS A, ? AS B, ? AS N) AS n "
                                      "ON t.A = n.A AND t.B = n.B WHEN MATCHED THEN UPDATE SET N = t.N + n.N "
                                      "WHEN NOT MATCHED THEN INSERT (A, B, N) VALUES (n.A, n.B, n.N);";
    }

    void acumular()
    {
        QFETCH(int, motor);
        QTEST(Dialecto(Dialecto::Motor(motor)).Acumular("T", {"A", "B"}, "N"), "esperado");
    }

    void sqlServer()
    {
        const Dialecto d(Dialecto::Motor::SQLServer);
        QCOMPARE(d.FechaServidor(), QString("SELECT getdate()"));
        // InicioEscritura returns several statements, and at least one of them must call
        // sp_getapplock.
        QVERIFY(d.InicioEscritura().join(' ').contains("sp_getapplock"));
        const QStringList ddl = esquema::Sentencias(d);
        // The first schema statement creates the users table, using the SQL Server types NVARCHAR
        // and SMALLINT.
        QCOMPARE(ddl.first(), QString("CREATE TABLE Usuarios (PID INT NOT NULL PRIMARY KEY, Nusuario NVARCHAR(255), "
                                      "Contra NVARCHAR(255), Nombre NVARCHAR(255), Nivel SMALLINT)"));
        // The base schema for SQL Server holds eleven CREATE TABLE statements.
        QVERIFY(ddl.filter("CREATE TABLE").size() == 11);
        QVERIFY(ddl.filter("{").isEmpty());
        QVERIFY(ddl.filter("Fecha DATE").size() >= 2);
    }

    void momentoServidor_data()
    {
        QTest::addColumn<int>("motor");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("tipo");  // of the ledger's Momento column
        QTest::newRow("sqlite") << int(Dialecto::Motor::SQLite) << "datetime('now', 'localtime')"
                                << "DATETIME";
        QTest::newRow("postgresql") << int(Dialecto::Motor::PostgreSQL) << "LOCALTIMESTAMP(0)"
                                    << "TIMESTAMP(0)";
        QTest::newRow("sqlserver") << int(Dialecto::Motor::SQLServer) << "CURRENT_TIMESTAMP"
                                   << "DATETIME2(0)";
    }

    void momentoServidor()
    {
        QFETCH(int, motor);
        QFETCH(QString, tipo);
        const Dialecto d{Dialecto::Motor(motor)};
        QTEST(d.MomentoServidor(), "esperado");
        // The first statement of version 2 creates the ledger, and its Momento column type must
        // match the engine's server-time expression.
        QVERIFY(esquema::SentenciasVersion(d, 2).first().contains("Momento " + tipo + ","));
    }

    // The ledger and the version table, as SQL Server gets them.
    void versionDosEnSqlServer()
    {
        const QStringList ddl = esquema::SentenciasVersion(Dialecto(Dialecto::Motor::SQLServer), 2);
        QCOMPARE(ddl.first(), QString("CREATE TABLE Movimientos (PID INT NOT NULL PRIMARY KEY, Momento DATETIME2(0), "
                                      "Usuario NVARCHAR(255), Sector NVARCHAR(255), Operacion NVARCHAR(255), "
                                      "Formula INT, Desde INT, Hasta INT, Libreco INT, NrSerie INT, Servicio INT, "
                                      "FechaViaje DATE, Detalle NVARCHAR(255))"));
        QVERIFY(ddl.contains("CREATE TABLE VersionEsquema (Version INT NOT NULL, PrimerRun INT NOT NULL)"));
        // Besides its two tables, version 2 creates exactly three indexes.
        QCOMPARE(ddl.filter("CREATE INDEX").size(), 3);
        QVERIFY(ddl.filter("{").isEmpty());
        // Version 3 only adds indexes, written alike on every engine.
        const QStringList tres = esquema::SentenciasVersion(Dialecto(Dialecto::Motor::SQLServer), 3);
        QVERIFY(!tres.isEmpty());
        QCOMPARE(tres.filter("CREATE INDEX").size(), tres.size());
        // Version 4 yields no statements at all for SQL Server.
        QVERIFY(esquema::SentenciasVersion(Dialecto(Dialecto::Motor::SQLServer), 4).isEmpty());
        // Version 5 adds two ledger columns, in a form SQL Server takes, and two tables.
        const QStringList cinco = esquema::SentenciasVersion(Dialecto(Dialecto::Motor::SQLServer), 5);
        QVERIFY(cinco.contains("ALTER TABLE Movimientos ADD Motivo NVARCHAR(255)"));
        QCOMPARE(cinco.filter("CREATE TABLE").size(), 2);
        QVERIFY(cinco.filter("{").isEmpty());
        // Version 6: the digest column, and on SQL Server a trigger that refuses to change or remove ledger rows.
        const QStringList seis = esquema::SentenciasVersion(Dialecto(Dialecto::Motor::SQLServer), 6);
        // The order matters: the Huella column comes first and the trigger second.
        QCOMPARE(seis.value(0), QString("ALTER TABLE Movimientos ADD Huella NVARCHAR(255)"));
        QVERIFY(
            seis.value(1).startsWith("CREATE TRIGGER tr_movimientos_sin_cambios ON Movimientos INSTEAD OF UPDATE, "
                                     "DELETE AS BEGIN THROW 51000, N'El libro de movimientos solo admite"));
        // Primeros is the n-row form of Primero, and for SQL Server the count goes after top.
        QCOMPARE(Dialecto(Dialecto::Motor::SQLServer).Primeros("SELECT PID FROM Movimientos ORDER BY PID", 20000),
                 QString("SELECT top 20000 PID FROM Movimientos ORDER BY PID"));
        // Every table the current version has is of version 1 or of a later step.
        QCOMPARE(esquema::Tablas().size(), 16);
    }

    void motorPorConfiguracion_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("motor");
        QTest::addColumn<int>("esperado");
        // Only tipo 0 reads the motor key; any other tipo, such as 1 or 7, gives SQLite whatever
        // motor says.
        QTest::newRow("local") << 1 << "postgresql" << int(Dialecto::Motor::SQLite);
        QTest::newRow("cualquier otro tipo es local") << 7 << "" << int(Dialecto::Motor::SQLite);
        QTest::newRow("servidor por defecto") << 0 << "sqlserver" << int(Dialecto::Motor::SQLServer);
        // The engine name is matched regardless of case, so "PostgreSQL" selects PostgreSQL.
        QTest::newRow("servidor postgresql") << 0 << "PostgreSQL" << int(Dialecto::Motor::PostgreSQL);
    }

    void motorPorConfiguracion()
    {
        QFETCH(int, tipo);
        QFETCH(QString, motor);
        ConfigConexion c;
        // Only Tipo and Motor are set, and the rest of ConfigConexion keeps its defaults.
        c.Tipo = static_cast<qint16>(tipo);
        c.Motor = motor;
        QTEST(int(Sesion::MotorDe(c)), "esperado");
    }

    // Login values go in braces, which keep ";" and blanks; FreeTDS 1.3 takes "}}" literally, so a
    // closing brace is not doubled. tst_tds checks that the values reach the server unchanged.
    void cadenaSqlServer_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("esperado");
        // SERVER is ip, a backslash and the instance. The database and login go in braces,
        // followed by TDS_Version 7.4.
        QTest::newRow("por defecto") << "tipo=0\r\nip=10.1.2.3\r\npuerto=1433"
                                     << "DRIVER={FreeTDS};SERVER=10.1.2.3\\Vuvidivir;PORT=1433;DATABASE={Librecos};"
                                        "UID={vuvidivir};PWD={pexlor3071};TDS_Version=7.4;";
        // ip and puerto go into the string unbraced and untrimmed, so their blanks reach SERVER
        // and PORT unchanged.
        QTest::newRow("servidor y puerto tal como estan") << "tipo=0\r\nip= 10.1.2.3\r\npuerto=1433 \r\ninstancia=Sur"
                                                          << "DRIVER={FreeTDS};SERVER= 10.1.2.3\\Sur;PORT=1433 ;"
                                                             "DATABASE={Librecos};UID={vuvidivir};PWD={pexlor3071};"
                                                             "TDS_Version=7.4;";
        // Blanks before and after the password survive inside its braces, as do ";" and "}".
        QTest::newRow("; } y blancos en llaves")
            << "tipo=0\r\nip=h\r\npuerto=1\r\nusuario_servidor=ta;qui}lla\r\ncontra_servidor= p;w}d} \r\nbase=Li;b}re"
            << "DRIVER={FreeTDS};SERVER=h\\Vuvidivir;PORT=1;DATABASE={Li;b}re};UID={ta;qui}lla};PWD={ p;w}d} };"
               "TDS_Version=7.4;";
    }

    void cadenaSqlServer()
    {
        QFETCH(QString, config);
        // Interpretar is dereferenced directly, so every row here must hold a valid config.
        QTEST(Sesion::CadenaSqlServer(*config::Interpretar(config)), "esperado");
    }

    // Where the log-in window calls before it opens the connection: only where a plain call can go.
    void direccionServidor_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("host");  // empty: no call
        QTest::addColumn<int>("puerto");
        // For PostgreSQL, host and port come straight from ip and puerto.
        QTest::newRow("postgresql") << "tipo=0\r\nip=10.1.2.3\r\npuerto=5433\r\nmotor=postgresql"
                                    << "10.1.2.3" << 5433;
        // An empty puerto on PostgreSQL falls back to 5432.
        QTest::newRow("postgresql sin puerto") << "tipo=0\r\nip=db.oficina\r\npuerto=\r\nmotor=postgresql"
                                               << "db.oficina" << 5432;
        // Blanks around ip and puerto are trimmed here, unlike in the connection string, and the
        // engine defaults to SQL Server.
        QTest::newRow("blancos alrededor") << "tipo=0\r\nip= 10.1.2.3 \r\npuerto=1433 "
                                           << "10.1.2.3" << 1433;
        // SQL Server with an empty puerto gives no address, unlike PostgreSQL.
        QTest::newRow("sql server sin puerto") << "tipo=0\r\nip=10.1.2.3\r\npuerto="
                                               << "" << 0;
        // 70000 is past the 16-bit port range, so no address is given.
        QTest::newRow("puerto que no es") << "tipo=0\r\nip=10.1.2.3\r\npuerto=70000\r\nmotor=postgresql"
                                          << "" << 0;
        // An ip that is a socket path gives no address.
        QTest::newRow("socket local") << "tipo=0\r\nip=/var/run/postgresql\r\nmotor=postgresql"
                                      << "" << 0;
        // A local database (tipo 1) never has a server address, whatever ip and puerto say.
        QTest::newRow("base local") << "tipo=1\r\nip=10.1.2.3\r\npuerto=1433"
                                    << "" << 0;
    }

    void direccionServidor()
    {
        QFETCH(QString, config);
        QFETCH(QString, host);
        QFETCH(int, puerto);
        const Sesion s(*config::Interpretar(config), QDir::tempPath());
        const auto d = s.DireccionServidor();
        QCOMPARE(d.has_value(), !host.isEmpty());
        if (d) {
            QCOMPARE(d->host, host);
            QCOMPARE(int(d->puerto), puerto);
        }
    }

    void servidorInalcanzableFallaSinAbrir()
    {
        // No listener is expected on port 1 of the loopback address, so opening must fail and
        // leave an error text.
        ConfigConexion c = *config::Interpretar("tipo=0\r\nip=127.0.0.1\r\npuerto=1\r\nmotor=postgresql");
        Sesion s(c, QDir::tempPath());
        QVERIFY(!s.AbrirConexion("bd/librecos.db"));
        QVERIFY(!s.ErrorConexion().isEmpty());
    }

    void baseLocalFaltanteNoSeCrea()
    {
        QTemporaryDir dir;
        ConfigConexion c = *config::Interpretar("tipo=1");
        Sesion s(c, dir.path());
        // A tipo 1 session in an empty folder must fail to open rather than create bd/librecos.db.
        QVERIFY(!s.AbrirConexion("bd/librecos.db"));
        QVERIFY(!QFile::exists(dir.filePath("bd/librecos.db")));
        // Without a connection, FechaServidor still returns today's local date.
        QCOMPARE(s.FechaServidor(), QDate::currentDate());
    }
};

PRUEBA_GUILESS_MAIN(TstDialecto)
#include "tst_dialecto.moc"
