#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Columnas.h"
#include "database/Esquema.h"
#include "startup/Consulta.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

// The session on a real engine: keys, atomic writes, server date and the run log.
class TstSesion : public QObject {
    Q_OBJECT

private slots:
    void proximoPidEsElMayorMasUno()
    {
        BASE_DE_PRUEBA(b);
        QCOMPARE(b.sesion().ProximoPid("Rutas"), 1);
        b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (7, 'A'), (3, 'B')");
        QCOMPARE(b.sesion().ProximoPid("Rutas"), 8);
    }

    void unFalloDentroDeLaTransaccionNoDejaNada()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        try {
            Transaccion t(s);
            Ejecutar(s, "INSERT INTO Rutas (PID, Ruta) VALUES (?, ?)", {1, "Norte"});
            Ejecutar(s, "INSERT INTO Rutas (PID, Ruta) VALUES (?, ?)", {1, "Duplicada"});
            t.Confirmar();
            QFAIL("a duplicate key must fail");
        } catch (const ErrorBD&) {
        }
        QVERIFY(!Escalar(s, "SELECT PID FROM Rutas").has_value());
        // The session stays usable after the failure.
        Ejecutar(s, "INSERT INTO Rutas (PID, Ruta) VALUES (?, ?)", {1, "Norte"});
        QCOMPARE(Escalar(s, "SELECT Ruta FROM Rutas WHERE PID = ?", {1})->toString(), QString("Norte"));
    }

    // Two offices insert at once: the second waits for the first's lock, so the keys differ.
    void dosConexionesNoRecibenLaMismaClave()
    {
        BASE_DE_PRUEBA(b);
        auto otra = b.OtraSesion();
        QVERIFY(otra);
        {
            Transaccion t1(b.sesion());
            const qint64 k1 = b.sesion().ProximoPid("Rutas");
            Ejecutar(b.sesion(), "INSERT INTO Rutas (PID, Ruta) VALUES (?, 'uno')", {k1});

            // The other office's transaction runs in a thread of its own with its own connection.
            qint64 k2 = 0;
            OtraOficina segunda(b, [&](Sesion& s2) {
                Transaccion t2(s2);
                k2 = s2.ProximoPid("Rutas");
                Ejecutar(s2, "INSERT INTO Rutas (PID, Ruta) VALUES (?, 'dos')", {k2});
                t2.Confirmar();
            });
            QThread::msleep(300);
            QCOMPARE(k2, 0);  // still waiting for the first office
            t1.Confirmar();
            const QString error = segunda.Esperar();
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(k1, 1);
            QCOMPARE(k2, 2);
        }
        QCOMPARE(Escalar(*otra, "SELECT COUNT(*) FROM Rutas")->toInt(), 2);
    }

    // A statement with values is prepared once per link and used again, not prepared and freed on
    // every call (two round trips more to a server each time); a change of the tables drops them.
    // A write held for the COMMIT is kept too, and one whose first sending failed is prepared again.
    void sentenciasPreparadasUnaVez_data()
    {
        QTest::addColumn<bool>("escritura");
        QTest::newRow("read") << false;
        QTest::newRow("write held for the COMMIT") << true;
    }

    void sentenciasPreparadasUnaVez()
    {
        QFETCH(bool, escritura);
        BASE_DE_PRUEBA(b);
        if (!BaseDePrueba::EsPostgres())
            QSKIP("the server's list of prepared statements");
        Sesion& s = b.sesion();
        const QString preparadas = "SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE ?";
        const QString patron = escritura ? "%UPDATE Rutas SET Ruta%" : "%FROM Rutas WHERE PID >%";
        const auto escribir = [&](const QVariant& ruta, bool fallar) {
            Transaccion t(s);
            if (fallar)
                Encolar(s, "INSERT INTO Rutas (PID, Ruta) VALUES (?, ?)", {1, "repetida"});
            Encolar(s, "UPDATE Rutas SET Ruta = ? WHERE PID = ?", {ruta, 1});
            t.Confirmar();
        };
        if (escritura) {
            b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (1, 'A')");
            // The message stops at the repeated key: the update is never prepared on the server.
            QVERIFY_THROWS_EXCEPTION(ErrorBD, escribir("nunca", true));
            QCOMPARE(Escalar(s, preparadas, {patron})->toInt(), 0);
        }
        for (int i = 0; i < 5; ++i) {
            if (escritura)
                escribir(QString::number(i), false);
            else
                QCOMPARE(Escalar(s, "SELECT COUNT(*) FROM Rutas WHERE PID > ?", {i})->toInt(), 0);
        }
        if (escritura)
            QCOMPARE(Escalar(s, "SELECT Ruta FROM Rutas WHERE PID = 1")->toString(), "4");
        QCOMPARE(Escalar(s, preparadas, {patron})->toInt(), 1);
        b.Sql("CREATE TABLE Pasajera (PID INTEGER)");
        b.Sql("DROP TABLE Pasajera");
        QCOMPARE(Escalar(s, preparadas, {patron})->toInt(), 0);
    }

    // SQLite's reads run on the engine's own interface, not through Qt's driver: each value binds
    // and comes back exactly as the driver would bind it and give it.
    void lecturaComoElDriver_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("int") << QVariant(12000001);
        QTest::newRow("short") << QVariant::fromValue(qint16(7));
        QTest::newRow("long long") << QVariant(qlonglong(99000000123));
        QTest::newRow("unsigned") << QVariant(4000000000u);
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("double") << QVariant(2.5);
        QTest::newRow("text") << QVariant("ñandú 08:30");
        QTest::newRow("ISO date text") << QVariant("2026-12-05");
        QTest::newRow("no such day") << QVariant("2026-02-30");
        QTest::newRow("short year") << QVariant("0999-01-02");
        QTest::newRow("empty text") << QVariant(QString(""));
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("date") << QVariant(QDate(2026, 12, 5));
        QTest::newRow("null date") << QVariant(QDate());
        QTest::newRow("date and time") << QVariant(QDateTime(QDate(2026, 12, 5), QTime(23, 59, 1, 250)));
        QTest::newRow("time") << QVariant(QTime(8, 30));
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff", 2));
        QTest::newRow("NULL int") << QVariant(QMetaType::fromType<int>());
        QTest::newRow("nothing") << QVariant();
    }

    void lecturaComoElDriver()
    {
        QFETCH(QVariant, valor);
        BASE_DE_PRUEBA(b);
        if (BaseDePrueba::EsPostgres())
            QSKIP("the engine's own interface is SQLite's");
        const QString sql = "SELECT ?, typeof(?), 1.5, 7, NULL, x'41', 'ñ'";
        // Statements bind small integers as numbers, where the driver would send their text.
        const QVariant dado = valor.metaType().id() == QMetaType::Short ? QVariant(valor.toInt()) : valor;
        QSqlQuery q(b.sesion().db());
        QVERIFY(q.prepare(sql));
        q.bindValue(0, dado);
        q.bindValue(1, dado);
        QVERIFY(q.exec() && q.next());
        Consulta c(b.sesion(), sql, {valor, valor});
        QVERIFY(c.Siguiente());
        QCOMPARE(c.Columnas(), q.record().count());
        for (int i = 0; i < c.Columnas(); ++i) {
            QCOMPARE(c.Valor(i).metaType(), q.value(i).metaType());
            QCOMPARE(c.Valor(i).isNull(), q.value(i).isNull());
            QCOMPARE(c.Valor(i), q.value(i));
            // The readers that take a value as stored give what they give from the variant.
            const QString texto = columnas::Texto(c, i);
            QCOMPARE(texto, columnas::Texto(c.Valor(i)));
            QCOMPARE(texto.isNull(), columnas::Texto(c.Valor(i)).isNull());
            QCOMPARE(columnas::Fecha(c, i), columnas::Fecha(c.Valor(i)));
            QCOMPARE(columnas::Dia(c, i), columnas::Dia(c.Valor(i)));
            QCOMPARE(columnas::Entero(c, i), c.Valor(i).toLongLong());
        }
        QVERIFY(!c.Siguiente());
    }

    // PostgreSQL's reads go through libpq itself: every type comes back as the driver would give it,
    // and the readers that take a value as the server wrote it give what they give from the variant.
    void lecturaPostgresComoElDriver()
    {
        BASE_DE_PRUEBA(b);
        if (!BaseDePrueba::EsPostgres())
            QSKIP("libpq's own reading is PostgreSQL's");
        const QString sql =
            "SELECT 12000001::int4, 7::int2, 99000000123::int8, -5::int8, true, 2.5::float8, 2.5::numeric, "
            "'ñandú 08:30'::text, ''::text, NULL::text, DATE '2026-12-05', NULL::date, DATE '0044-03-15 BC', "
            "TIMESTAMP '2026-12-05 23:59:01.25', TIME '08:30', '\\x00ff'::bytea, NULL::int4, 'x'::char(3), ?";
        const QVariantList valores{QString("dado")};
        QSqlQuery q(b.sesion().db());
        QVERIFY(q.prepare(sql));
        q.bindValue(0, valores[0]);
        QVERIFY(q.exec() && q.next());
        Consulta c(b.sesion(), sql, valores);
        QVERIFY(c.Siguiente());
        QCOMPARE(c.Columnas(), q.record().count());
        for (int i = 0; i < c.Columnas(); ++i) {
            const QByteArray columna = QByteArray::number(i);
            QVERIFY2(c.Valor(i).metaType() == q.value(i).metaType(), columna);
            QVERIFY2(c.Valor(i).isNull() == q.value(i).isNull(), columna);
            QVERIFY2(c.Valor(i) == q.value(i), columna);
            const QString texto = columnas::Texto(c, i);
            QVERIFY2(texto == columnas::Texto(c.Valor(i)) && texto.isNull() == columnas::Texto(c.Valor(i)).isNull(),
                     columna);
            QVERIFY2(columnas::Fecha(c, i) == columnas::Fecha(c.Valor(i)), columna);
            QVERIFY2(columnas::Dia(c, i) == columnas::Dia(c.Valor(i)), columna);
            QVERIFY2(columnas::Entero(c, i) == c.Valor(i).toLongLong(), columna);
        }
        QVERIFY(!c.Siguiente());
    }

    // A kept read used again starts from its first row, whether it was read to the end or not; two
    // reads of the same text at once each keep their own rows.
    void lecturasGuardadasEmpiezanDeNuevo()
    {
        BASE_DE_PRUEBA(b);
        if (BaseDePrueba::EsPostgres())
            QSKIP("the engine's own interface is SQLite's; a server link reads one statement at a time");
        for (int i = 1; i <= 3; ++i)
            b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (?, ?)", {i, QString("R%1").arg(i)});
        const QString sql = "SELECT PID FROM Rutas ORDER BY PID";
        {
            Consulta a(b.sesion(), sql);
            QVERIFY(a.Siguiente());
            QCOMPARE(a.Valor(0).toInt(), 1);
            Consulta otra(b.sesion(), sql);
            QVERIFY(otra.Siguiente() && otra.Siguiente());
            QCOMPARE(otra.Valor(0).toInt(), 2);
            QVERIFY(a.Siguiente());
            QCOMPARE(a.Valor(0).toInt(), 2);
        }
        for (int vez = 0; vez < 2; ++vez) {
            Consulta c(b.sesion(), sql);
            QVector<int> pids;
            while (c.Siguiente())
                pids << c.Valor(0).toInt();
            QCOMPARE(pids, (QVector<int>{1, 2, 3}));
        }
        // A read that cannot run says why; a second statement after a read is refused, not dropped.
        const auto error = [&](const QString& sql) {
            try {
                Consulta c(b.sesion(), sql);
            } catch (const ErrorBD& e) {
                return e.texto();
            }
            return QString();
        };
        QVERIFY2(error("SELECT Nada FROM Rutas").contains("Nada"), qPrintable(error("SELECT Nada FROM Rutas")));
        QVERIFY(!error("SELECT PID FROM Rutas; DELETE FROM Rutas").isEmpty());
        QCOMPARE(Escalar(b.sesion(), "SELECT COUNT(*) FROM Rutas")->toInt(), 3);
        QCOMPARE(Escalar(b.sesion(), "SELECT COUNT(*) FROM Rutas WHERE PID > ?", {1})->toInt(), 2);
    }

    // Writes held to go with the next statement or the COMMIT (PostgreSQL; elsewhere they run at
    // once): a read in the same write sees them, a failing one undoes the whole write wherever it
    // surfaces, and a write left without committing leaves nothing.
    void escriturasRetenidas_data()
    {
        QTest::addColumn<bool>("falla");
        QTest::addColumn<bool>("confirma");
        QTest::newRow("confirmada") << false << true;
        QTest::newRow("una falla") << true << true;
        QTest::newRow("sin confirmar") << false << false;
    }

    void escriturasRetenidas()
    {
        QFETCH(bool, falla);
        QFETCH(bool, confirma);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        const QString insertar = "INSERT INTO Rutas (PID, Ruta) VALUES (?, ?)";
        bool fallo = false;
        try {
            Transaccion t(s);
            Ejecutar(s, insertar, {1, "Norte"});
            Encolar(s, insertar, {2, "Sur"});
            // A "?" inside quotes is text, not a value.
            Encolar(s, "UPDATE Rutas SET Ruta = Ruta || '?' WHERE PID = ?", {2});
            QCOMPARE(Escalar(s, "SELECT Ruta FROM Rutas WHERE PID = ?", {2})->toString(), QString("Sur?"));
            Encolar(s, insertar, {3, "Este"});
            if (falla)
                Encolar(s, insertar, {1, "Duplicada"});
            if (confirma)
                t.Confirmar();
        } catch (const ErrorBD& e) {
            fallo = true;
            QVERIFY2(e.texto().contains("INSERT INTO Rutas"), qPrintable(e.texto()));
        }
        QCOMPARE(fallo, falla);
        QCOMPARE(Escalar(s, "SELECT COUNT(*) FROM Rutas")->toInt(), confirma && !falla ? 3 : 0);
        // The session stays usable, and the next write is whole.
        {
            Transaccion t(s);
            Encolar(s, insertar, {9, "Oeste"});
            t.Confirmar();
        }
        QCOMPARE(Escalar(s, "SELECT Ruta FROM Rutas WHERE PID = ?", {9})->toString(), QString("Oeste"));
    }

    // A statement that goes through libpq itself (with held ones, or used once) binds and reads
    // back each type as the driver does.
    void valoresComoElDriver_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("valor");
        QTest::newRow("entero") << "SELECT CAST(? AS INTEGER)" << QVariant(-2147483647);
        QTest::newRow("corto") << "SELECT CAST(? AS SMALLINT)" << QVariant(qint16(-7));
        QTest::newRow("largo") << "SELECT CAST(? AS BIGINT)" << QVariant(qint64(9007199254740993));
        QTest::newRow("cuenta") << "SELECT COUNT(*) FROM Rutas WHERE PID > ?" << QVariant(5);
        QTest::newRow("texto") << "SELECT CAST(? AS VARCHAR(50))" << QVariant("Ñandú 'x' \\ \"?\"");
        QTest::newRow("texto vacío") << "SELECT CAST(? AS TEXT)" << QVariant(QString(""));
        QTest::newRow("nulo") << "SELECT CAST(? AS INTEGER)" << QVariant(QMetaType::fromType<int>());
        QTest::newRow("fecha") << "SELECT CAST(? AS DATE)" << QVariant(QDate(2026, 2, 28));
        QTest::newRow("fecha inválida") << "SELECT CAST(? AS DATE)" << QVariant(QDate());
        QTest::newRow("día siguiente") << "SELECT CAST(? AS DATE) + 1" << QVariant(QDate(2028, 2, 28));
        QTest::newRow("momento") << "SELECT CAST(? AS TIMESTAMP)"
                                 << QVariant(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 58, 120)));
        QTest::newRow("decimal") << "SELECT CAST(? AS NUMERIC(10, 2))" << QVariant(1234.5);
        QTest::newRow("doble") << "SELECT CAST(? AS DOUBLE PRECISION)" << QVariant(0.1);
        QTest::newRow("lógico") << "SELECT CAST(? AS BOOLEAN)" << QVariant(true);
        QTest::newRow("bytes") << "SELECT CAST(? AS BYTEA)" << QVariant(QByteArray("\0\xff\\'", 4));
    }

    void valoresComoElDriver()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, valor);
        BASE_DE_PRUEBA(b);
        if (!BaseDePrueba::EsPostgres())
            QSKIP("libpq's own path");
        Sesion& s = b.sesion();
        const QVariant driver = *Escalar(s, sql, {valor});
        const auto comparar = [&](const QVariant& v) {
            QCOMPARE(v.metaType(), driver.metaType());
            QCOMPARE(v.isNull(), driver.isNull());
            QCOMPARE(v, driver);
        };
        {
            Consulta c(s, sql, {valor}, Consulta::Envio::Suelta);
            QVERIFY(c.Siguiente());
            comparar(c.Valor(0));
            QVERIFY(!c.Siguiente());
        }
        Transaccion t(s);
        Encolar(s, "INSERT INTO Rutas (PID, Ruta) VALUES (?, ?)", {1, "Norte"});
        comparar(*Escalar(s, sql, {valor}));
    }

    void fechaServidorSinHora()
    {
        BASE_DE_PRUEBA(b);
        const QDate hoy = b.sesion().FechaServidor();
        QVERIFY(hoy.isValid());
        QVERIFY(qAbs(hoy.daysTo(QDate::currentDate())) <= 1);
    }

    void fechasViajanComoFechas()
    {
        BASE_DE_PRUEBA(b);
        const QDate d(2026, 12, 5);
        b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (1, ?, 3, 1, 1)",
              {d});
        QCOMPARE(Escalar(b.sesion(), "SELECT PID FROM ServiciosAsig WHERE FECHA = ?", {d})->toInt(), 1);
        QCOMPARE(Escalar(b.sesion(), "SELECT FECHA FROM ServiciosAsig")->toDate(), d);
        QVERIFY(!Escalar(b.sesion(), "SELECT PID FROM ServiciosAsig WHERE FECHA = ?", {d.addDays(1)}));
    }

    void logAgregaUnaLineaPorMensaje()
    {
        BASE_DE_PRUEBA(b);
        b.sesion().EscribirLog("Ruta incorrecta");
        b.sesion().EscribirLog("omitida", true);
        b.sesion().EscribirLog("Ruta cargada: 001");
        QFile f(QDir(b.carpeta()).filePath("logsalida.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lineas = QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lineas.size(), 2);
        QVERIFY(
            QRegularExpression(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d - Ruta incorrecta$)").match(lineas[0]).hasMatch());
        QVERIFY(lineas[1].endsWith(" - Ruta cargada: 001"));
        // Dated by the server's calendar.
        QVERIFY(lineas[1].startsWith(b.sesion().FechaServidor().toString("dd/MM/yyyy ")));
    }

    void elLogSinCarpetaEscribibleNoFalla()
    {
        BASE_DE_PRUEBA(b);
        Sesion s(b.config(), "/nonexistent/folder");
        s.EscribirLog("se pierde");  // no exception, no message
    }
};

PRUEBA_GUILESS_MAIN(TstSesion)
#include "tst_sesion.moc"
