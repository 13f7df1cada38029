/*
 * Checks log-in against a damaged SQLite database file. Each data row names one way to damage a
 * copy of a real database: random bytes, truncation, overwritten pages or an empty file. The slot
 * fills the fixture database, flushes its WAL and reads the file. It damages the bytes, writes
 * them into a fresh folder and opens a session there. Logging in must then show one critical
 * message naming the problem, leave nobody logged in, keep the log-in window shown and answer a
 * second attempt the same way.
 */
#include "BaseDePrueba.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "codec/Contrasenas.h"
#include "session/Isesion.h"
#include "session/Sectores.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

// A damaged database file at log-in: a clear message, the window still usable, nobody in.
class TstBaseDanada : public QObject {
    Q_OBJECT

private slots:
    void ingreso_data()
    {
        QTest::addColumn<qint64>("largo");     // bytes of a real database kept; -1: random bytes
        QTest::addColumn<qint64>("basura");    // random bytes written over it from byte 100
        QTest::addColumn<QString>("mensaje");  // part of what the clerk is told
        const QString danada = "está dañado o no es una base de datos";
        QTest::newRow("random bytes") << qint64(-1) << qint64(0) << danada;
        // Writes a single 4096-byte page of random bytes.
        QTest::newRow("random bytes, one page") << qint64(-2) << qint64(0) << danada;
        QTest::newRow("truncated to its header") << qint64(100) << qint64(0) << danada;
        QTest::newRow("truncated to one page") << qint64(4096) << qint64(0) << danada;
        QTest::newRow("truncated to a third") << qint64(-3) << qint64(0) << danada;
        // largo 0 keeps the whole file, and 8192 random bytes then overwrite it from offset 100,
        // just past the SQLite header.
        QTest::newRow("pages overwritten") << qint64(0) << qint64(8192) << danada;
        // An empty file opens as an empty database, so the message is about missing tables instead
        // of damage.
        QTest::newRow("empty file") << qint64(-4) << qint64(0) << "no tiene las tablas de Librecos";
    }

    void ingreso()
    {
        QFETCH(qint64, largo);
        QFETCH(qint64, basura);
        QFETCH(QString, mensaje);
        BASE_DE_PRUEBA(b);
        if (BaseDePrueba::EsPostgres())
            QSKIP("a database file is SQLite's");
        // Enough rows for the file to span many pages, all of them in the main file.
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'eva', ?, 'Eva Sol', 2)",
              {contrasenas::Hash("x")});
        // 300 rows of 200 characters push the file well past the 40000 bytes checked below.
        for (int i = 0; i < 300; ++i)
            b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (?, ?)", {i + 1, QString(200, QChar('a' + i % 26))});
        // Copies the WAL into the main file and empties it, so the bytes read next hold every row.
        b.Sql("PRAGMA wal_checkpoint(TRUNCATE)");
        QFile origen(QDir(b.carpeta()).filePath("bd/librecos.db"));
        QVERIFY(origen.open(QIODevice::ReadOnly));
        QByteArray datos = origen.readAll();
        QVERIFY(datos.size() > 40000);

        auto azar = [](qint64 n) {
            QByteArray r(n, '\0');
            // The fixed seed makes the damage identical on every run and in every row.
            QRandomGenerator g(1234);
            for (char& c : r)
                c = static_cast<char>(g.bounded(256));
            return r;
        };
        if (largo == -1)
            datos = azar(datos.size());
        else if (largo == -2)
            datos = azar(4096);
        else if (largo == -3)
            datos.truncate(datos.size() / 3);
        else if (largo == -4)
            datos.clear();
        else if (largo > 0)
            datos.truncate(largo);
        // replace with an equal length overwrites in place and keeps the file size.
        if (basura > 0)
            datos.replace(100, basura, azar(basura));

        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("bd"));
        QFile danado(QDir(dir.path()).filePath("bd/librecos.db"));
        QVERIFY(danado.open(QIODevice::WriteOnly));
        danado.write(datos);
        danado.close();

        // The session points at the temporary folder, so only the damaged copy is opened and the
        // fixture database stays intact.
        Sesion s(b.config(), dir.path());
        PantallasDePrueba p(s);
        auto& [m, v] = p;
        Isesion* w = v.Mostrar<Isesion>();
        IngresarComo(w, "eva", "x");
        QCOMPARE(m.mostrados.size(), 1);
        QVERIFY2(m.ultimo().contains(mensaje), qPrintable(m.ultimo()));
        QCOMPARE(m.mostrados.last().icono, Mensajes::Icono::Critico);
        // Level 0 and an empty user name show that no log-in took effect.
        QCOMPARE(s.estado.NivelUsuario, qint16(0));
        QVERIFY(s.estado.UsuarioActual.isEmpty());
        QVERIFY(!v.Cargada<Sectores>());
        QVERIFY(w->isVisible());

        // The window stays usable: a second attempt gets the same answer.
        IngresarComo(w, "eva", "x");
        QCOMPARE(m.mostrados.size(), 2);
        QCOMPARE(m.mostrados[1].texto, m.mostrados[0].texto);
    }
};

PRUEBA_MAIN(TstBaseDanada)
#include "tst_base_danada.moc"
