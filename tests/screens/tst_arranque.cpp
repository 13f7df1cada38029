/*
 * Tests reading the configuration file at start-up in both the portable layout (beside the
 * program) and the installed one, the recovery that rewrites factory settings and keeps the bad
 * file as .bak, and the error shown when that file cannot be written. It also drives the
 * Configuracion screen, which validates the chosen type, rewrites three keys, keeps every other
 * key and ends the program through an injected hook. All files live in a QTemporaryDir, so each
 * test starts from an empty folder.
 */
#include "Contexto.h"
#include "MensajesDePrueba.h"
#include "Prueba.h"
#include "session/Arranque.h"
#include "session/Configuracion.h"
#include "startup/Sesion.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Start-up recovery and the settings screen.
class TstArranque : public QObject {
    Q_OBJECT

    static void Escribir(const QString& ruta, const QByteArray& texto)
    {
        // A failing QVERIFY in a helper returns only from the helper; the failure is still
        // recorded and the calling test carries on.
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

    static QByteArray Leer(const QString& ruta)
    {
        QFile f(ruta);
        // A file that cannot be opened reads as empty, so a missing .bak compares equal to an
        // empty contenido.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void recuperacion_data()
    {
        QTest::addColumn<QByteArray>("contenido");  // empty: no file at all
        QTest::addColumn<bool>("instalada");        // in /etc/librecos rather than beside the program
        for (const bool instalada : {false, true}) {
            const char* modo = instalada ? "instalada" : "portatil";
            // Three invalid inputs in each layout: no file, a blank line between keys, and a
            // non-numeric tipo.
            QTest::addRow("%s sin archivo", modo) << QByteArray() << instalada;
            QTest::addRow("%s linea vacia", modo) << QByteArray("tipo=1\r\n\r\nip=x\r\n") << instalada;
            QTest::addRow("%s tipo no numerico", modo) << QByteArray("tipo=x\r\n") << instalada;
        }
    }

    void recuperacion()
    {
        QFETCH(QByteArray, contenido);
        QFETCH(bool, instalada);
        QTemporaryDir dir;
        const Ubicacion u = instalada
                                ? ubicacion::Instalada(dir.filePath("usr/bin"), dir.path(), dir.filePath("estado"))
                                : ubicacion::Portatil(dir.path());
        // Creates the config folder first, so only the content is at fault here;
        // recuperacionSinCarpeta leaves it out.
        QVERIFY(QDir().mkpath(QFileInfo(u.config).absolutePath()));
        if (!contenido.isEmpty())
            Escribir(u.config, contenido);
        MensajesDePrueba m;
        // Recovery still counts as a failed read and returns no configuration.
        QVERIFY(!LeerConfiguracion(m, u));
        QCOMPARE(m.textos(), QStringList{QString::fromUtf8("Error en Config.ini, se creará uno con las opciones de "
                                                           "fabrica, modifique")});
        QCOMPARE(m.mostrados[0].icono, Mensajes::Icono::Ninguno);
        // Factory settings are written with CRLF line ends.
        QCOMPARE(Leer(u.config), QByteArray("tipo=1\r\nip=000.000.000.000\r\npuerto=1433\r\n"));
        // The replaced file stays beside it byte for byte; a missing one leaves nothing.
        QCOMPARE(QFile::exists(u.config + ".bak"), !contenido.isEmpty());
        QCOMPARE(Leer(u.config + ".bak"), contenido);
    }

    // Settings that cannot be written are named with the fix, and no folder is made for them.
    void recuperacionSinCarpeta()
    {
        QTemporaryDir dir;
        const Ubicacion u = ubicacion::Instalada(dir.filePath("usr/bin"), dir.path(), dir.filePath("estado"));
        MensajesDePrueba m;
        QVERIFY(!LeerConfiguracion(m, u));
        // The recovery notice comes first, then a critical message saying where the file could not
        // be written and what permission it needs.
        QCOMPARE(m.mostrados.size(), 2);
        QCOMPARE(m.mostrados[1].icono, Mensajes::Icono::Critico);
        QVERIFY2(m.ultimo().contains("No se pudo escribir " + u.config)
                     && m.ultimo().contains(dir.filePath("etc/librecos"))
                     && m.ultimo().contains("permiso de escritura"),
                 qPrintable(m.ultimo()));
        QVERIFY(!QFileInfo::exists(dir.filePath("etc")));
    }

    void archivoValidoNoMuestraNada()
    {
        QTemporaryDir dir;
        Escribir(dir.filePath("config.ini"), "tipo=0\r\nip=10.0.0.5\r\npuerto=1433\r\n");
        MensajesDePrueba m;
        const auto c = LeerConfiguracion(m, ubicacion::Portatil(dir.path()));
        QVERIFY(c);
        QCOMPARE(c->Ip, QString("10.0.0.5"));
        QVERIFY(m.mostrados.isEmpty());
    }

    void configuracionGuarda()
    {
        QTemporaryDir dir;
        // The screen edits three keys; the server login and the encrypted link stay as they were.
        const QByteArray otras =
            "motor=postgresql\r\nusuario_servidor=oficina\r\nssl=verificar\r\nssl_ca=C:\\certs\\ca red.crt\r\n";
        Escribir(dir.filePath("config.ini"), "tipo=1\r\n" + otras);
        // The session starts from a parsed string, while the screen rewrites the config.ini file
        // in dir.
        Sesion s(*config::Interpretar("tipo=1"), dir.path());
        MensajesDePrueba m;
        Ventanas v(s, m);
        bool terminado = false;
        v.contexto().terminar = [&] { terminado = true; };
        auto* w = v.Obtener<Configuracion>();
        QCOMPARE(w->windowTitle(), QString("Configurar"));
        auto* guardar = w->findChild<QPushButton*>("Guardar");

        // With no type chosen the save is refused, and the terminate hook is not called.
        guardar->click();  // no type chosen yet
        QCOMPARE(m.ultimo(), QString("Seleccione un tipo de conexion"));
        QVERIFY(!terminado);

        // Combo row 1 is written as tipo=0.
        w->findChild<QComboBox*>("TIPO")->setCurrentIndex(1);
        w->findChild<QLineEdit*>("IP")->setText(" 10.0.0.9");
        w->findChild<QLineEdit*>("PUERTO")->clear();
        guardar->click();
        QCOMPARE(m.ultimo(), QString("Reinicie"));
        QVERIFY(terminado);
        // The IP is saved as typed, leading space included, and an empty port is saved empty; the
        // other keys follow unchanged in their original order.
        QCOMPARE(Leer(dir.filePath("config.ini")), "tipo=0\r\nip= 10.0.0.9\r\npuerto=\r\n" + otras);
        const auto leida = config::Leer(dir.filePath("config.ini"));
        QCOMPARE(leida->Ssl, QString("verificar"));
        QCOMPARE(leida->SslCa, QString("C:\\certs\\ca red.crt"));
    }
};

PRUEBA_MAIN(TstArranque)
#include "tst_arranque.moc"
