/*
 * Checks how connection settings are parsed from text, read from disk, written as factory
 * defaults, recovered and saved, all through the config namespace functions. The data-driven slots
 * pair each input text with its expected validity and field values, so a new parsing rule is one
 * more row in interpretar_data. Each file-based slot works in its own QTemporaryDir, so runs never
 * share a config.ini. Escribir and Contenido are the raw write and read helpers that the recovery
 * test uses to set up and inspect config.ini and config.ini.bak.
 */
#include "Prueba.h"
#include "startup/ConfigConexion.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// config.ini: split at every "=", exact keys, nothing trimmed; anything malformed means recovery.
class TstConfig : public QObject {
    Q_OBJECT

    static void Escribir(const QString& ruta, const QByteArray& texto)
    {
        QFile f(ruta);
        // On failure, QVERIFY returns only from this static helper and the calling test goes on,
        // so a failed write shows up later as a wrong comparison.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

    static QByteArray Contenido(const QString& ruta)
    {
        QFile f(ruta);
        // A missing or unreadable file gives a null QByteArray, which matches the null respaldo
        // column used when no backup is expected.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void interpretar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        // tipo is compared as an int, and ip and puerto are the exact raw strings expected, empty
        // where the key never appears.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("puerto");

        // The factory text itself must parse as valid, with tipo 1 and its placeholder address
        // kept verbatim.
        QTest::newRow("fabrica") << "tipo=1\r\nip=000.000.000.000\r\npuerto=1433\r\n"
                                 << true << 1 << "000.000.000.000"
                                 << "1433";
        // A missing tipo key leaves tipo at 0, and the last line is read even without a line break
        // after it.
        QTest::newRow("sin tipo es servidor") << "ip=10.0.0.5\r\npuerto=1433" << true << 0 << "10.0.0.5"
                                              << "1433";
        // Keys are matched exactly, so TIPO is an unknown key: tipo stays 0 and puerto stays
        // empty.
        QTest::newRow("clave en mayusculas se ignora") << "TIPO=1\r\nip=a" << true << 0 << "a"
                                                       << "";
        // The key read here is "tipo " with a trailing blank, which matches nothing, so the text
        // is still valid with tipo 0.
        QTest::newRow("blanco antes del igual se ignora") << "tipo = 1\r\nip=a" << true << 0 << "a"
                                                          << "";
        QTest::newRow("segundo igual corta el valor") << "tipo=0\r\nip=10.0.0.5=x" << true << 0 << "10.0.0.5"
                                                      << "";
        // Lines ending in a bare LF are read too, and every blank around a value stays in it.
        QTest::newRow("blancos quedan en el valor") << "ip= 10.0.0.5 \npuerto=1433 " << true << 0 << " 10.0.0.5 "
                                                    << "1433 ";
        // A line with no "=" and an unknown key=value pair are both skipped, and tipo 3 is kept as
        // given.
        QTest::newRow("otras lineas se ignoran") << "comentario\r\nclave=valor\r\ntipo=3" << true << 3 << ""
                                                 << "";
        // tipo must be a number that fits in qint16: "uno", an empty value and 40000 (past 32767)
        // each make the whole text invalid.
        QTest::newRow("tipo no numerico") << "tipo=uno" << false << 0 << ""
                                          << "";
        QTest::newRow("tipo vacio") << "tipo=" << false << 0 << ""
                                    << "";
        QTest::newRow("tipo fuera de rango") << "tipo=40000" << false << 0 << ""
                                             << "";
        // An empty line anywhere makes the text invalid, even when every other line is well
        // formed.
        QTest::newRow("linea vacia") << "tipo=1\r\n\r\nip=a" << false << 0 << ""
                                     << "";
        // A known key with no "=" is refused, unlike the unknown "comentario" line that is skipped
        // in an earlier row.
        QTest::newRow("clave propia sin igual") << "tipo=1\r\npuerto" << false << 0 << ""
                                                << "";
    }

    void interpretar()
    {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        const auto c = config::Interpretar(texto);
        QCOMPARE(c.has_value(), valido);
        // Invalid rows stop after the has_value check, so their tipo, ip and puerto columns are
        // never read.
        if (!c)
            return;
        QTEST(static_cast<int>(c->Tipo), "tipo");
        QTEST(c->Ip, "ip");
        QTEST(c->Puerto, "puerto");
    }

    void credencialesDelServidorPorDefectoYConfigurables()
    {
        // Without the server login keys, Interpretar fills fixed defaults for user, password,
        // instance, database and engine. The second parse shows that each key overrides its own
        // default.
        const auto d = config::Interpretar("tipo=0");
        QCOMPARE(d->Usuario, QString("vuvidivir"));
        QCOMPARE(d->Contra, QString("pexlor3071"));
        QCOMPARE(d->Instancia, QString("Vuvidivir"));
        QCOMPARE(d->Base, QString("Librecos"));
        QCOMPARE(d->Motor, QString("sqlserver"));
        const auto c =
            config::Interpretar("tipo=0\nusuario_servidor=u\ncontra_servidor=p\ninstancia=I\nbase=B\nmotor=postgresql");
        QCOMPARE(c->Usuario, QString("u"));
        QCOMPARE(c->Contra, QString("p"));
        QCOMPARE(c->Instancia, QString("I"));
        QCOMPARE(c->Base, QString("B"));
        QCOMPARE(c->Motor, QString("postgresql"));
    }

    void respaldosGuardar_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("guardar");
        // The default is 30, so every row except "un numero" expects 30.
        QTest::newRow("sin la clave") << "tipo=1" << 30;
        QTest::newRow("un numero") << "tipo=1\nrespaldos_guardar=7" << 7;
        QTest::newRow("cero") << "tipo=1\nrespaldos_guardar=0" << 30;
        QTest::newRow("negativo") << "tipo=1\nrespaldos_guardar=-3" << 30;
        QTest::newRow("letras") << "tipo=1\nrespaldos_guardar=siete" << 30;
    }

    // A value that is no whole number from 1 up keeps the default rather than stopping the program.
    void respaldosGuardar()
    {
        QFETCH(QString, texto);
        const auto c = config::Interpretar(texto);
        // Unlike a bad tipo, a bad respaldos_guardar never makes the whole text invalid, so c must
        // hold a value.
        QVERIFY(c);
        QTEST(c->RespaldosGuardar, "guardar");
    }

    void archivoFaltanteYFabrica()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("config.ini");
        // With no file, Leer returns nothing. EscribirFabrica then creates the file with the exact
        // factory bytes, CRLF line ends included, and Leer reads them back as tipo 1.
        QVERIFY(!config::Leer(ruta));
        QVERIFY(config::EscribirFabrica(ruta));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("tipo=1\r\nip=000.000.000.000\r\npuerto=1433\r\n"));
        QCOMPARE(config::Leer(ruta)->Tipo, qint16(1));
    }

    // Recovery keeps the replaced file beside it, so the server login written there is not lost.
    void recuperarRespalda_data()
    {
        QTest::addColumn<QByteArray>("anterior");       // null: no config.ini
        QTest::addColumn<QByteArray>("respaldoViejo");  // null: no config.ini.bak yet
        QTest::addColumn<QByteArray>("respaldo");       // null: no config.ini.bak expected
        // The empty line makes this text invalid. The ";" and "}" in it show that the backup is a
        // byte-for-byte copy.
        const QByteArray malo("tipo=0\r\nusuario_servidor=sa\r\n\r\ncontra_servidor=x;y}\r\ninstancia=I");
        QTest::newRow("linea vacia se respalda") << malo << QByteArray() << malo;
        // An older config.ini.bak is overwritten by the replaced file, not kept alongside it.
        QTest::newRow("respaldo anterior se reemplaza") << malo << QByteArray("tipo=7\r\n") << malo;
        QTest::newRow("sin archivo no hay respaldo") << QByteArray() << QByteArray() << QByteArray();
        // With no config.ini there is nothing to back up, so an existing .bak is left exactly as
        // it was.
        QTest::newRow("sin archivo el respaldo anterior queda")
            << QByteArray() << QByteArray("tipo=7\r\n") << QByteArray("tipo=7\r\n");
    }

    void recuperarRespalda()
    {
        QFETCH(QByteArray, anterior);
        QFETCH(QByteArray, respaldoViejo);
        QFETCH(QByteArray, respaldo);
        QTemporaryDir dir;
        const QString ruta = dir.filePath("config.ini");
        // A null column means no file, so files are created only from non-null data.
        if (!anterior.isNull())
            Escribir(ruta, anterior);
        if (!respaldoViejo.isNull())
            Escribir(ruta + ".bak", respaldoViejo);

        // Every row expects Recuperar to succeed and leave the factory text in config.ini,
        // whatever was there before.
        QVERIFY(config::Recuperar(ruta));
        QCOMPARE(Contenido(ruta), QByteArray("tipo=1\r\nip=000.000.000.000\r\npuerto=1433\r\n"));
        // Existence is checked on its own because Contenido cannot tell a missing .bak from an
        // empty one.
        QCOMPARE(QFile::exists(ruta + ".bak"), !respaldo.isNull());
        QCOMPARE(Contenido(ruta + ".bak"), respaldo);
    }

    // Saving the three settings keeps the other lines, such as the server login.
    void guardarConservaLasDemasLineas()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("config.ini");
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("tipo=1\r\nmotor=postgresql\r\nip=viejo\r\ncontra_servidor=secreta\r\npuerto=1\r\n");
        f.close();
        // Guardar writes tipo, ip and puerto first, in that order, then the other lines in their
        // earlier order. The old ip and puerto lines are dropped, and an empty puerto still gets a
        // "puerto=" line.
        QVERIFY(config::Guardar(ruta, "0", "10.0.0.5", ""));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(),
                 QByteArray("tipo=0\r\nip=10.0.0.5\r\npuerto=\r\nmotor=postgresql\r\ncontra_servidor=secreta\r\n"));
    }
};

PRUEBA_GUILESS_MAIN(TstConfig)
#include "tst_config.moc"
