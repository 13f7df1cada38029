#include "Contexto.h"
#include "MensajesDePrueba.h"
#include "Prueba.h"
#include "session/Arranque.h"
#include "session/Configuracion.h"
#include "startup/Sesion.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Start-up recovery and the settings screen.
class TstArranque : public QObject {
    Q_OBJECT

    static void Escribir(const QString& ruta, const QByteArray& texto)
    {
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }

    static QByteArray Leer(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void recuperacion_data()
    {
        QTest::addColumn<QByteArray>("contenido");  // empty: no file at all
        QTest::newRow("sin archivo") << QByteArray();
        QTest::newRow("linea vacia") << QByteArray("tipo=1\r\n\r\nip=x\r\n");
        QTest::newRow("tipo no numerico") << QByteArray("tipo=x\r\n");
    }

    void recuperacion()
    {
        QFETCH(QByteArray, contenido);
        QTemporaryDir dir;
        if (!contenido.isEmpty())
            Escribir(dir.filePath("config.ini"), contenido);
        MensajesDePrueba m;
        QVERIFY(!LeerConfiguracion(m, dir.path()));
        QCOMPARE(m.textos(), QStringList{QString::fromUtf8("Error en Config.ini, se creará uno con las opciones de "
                                                           "fabrica, modifique")});
        QCOMPARE(m.mostrados[0].icono, Mensajes::Icono::Ninguno);
        QCOMPARE(Leer(dir.filePath("config.ini")), QByteArray("tipo=1\r\nip=000.000.000.000\r\npuerto=1433\r\n"));
        // The replaced file stays beside it byte for byte; a missing one leaves nothing.
        QCOMPARE(QFile::exists(dir.filePath("config.ini.bak")), !contenido.isEmpty());
        QCOMPARE(Leer(dir.filePath("config.ini.bak")), contenido);
    }

    void archivoValidoNoMuestraNada()
    {
        QTemporaryDir dir;
        Escribir(dir.filePath("config.ini"), "tipo=0\r\nip=10.0.0.5\r\npuerto=1433\r\n");
        MensajesDePrueba m;
        const auto c = LeerConfiguracion(m, dir.path());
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
        Sesion s(*config::Interpretar("tipo=1"), dir.path());
        MensajesDePrueba m;
        Ventanas v(s, m);
        bool terminado = false;
        v.contexto().terminar = [&] { terminado = true; };
        auto* w = v.Obtener<Configuracion>();
        QCOMPARE(w->windowTitle(), QString("Configurar"));
        auto* guardar = w->findChild<QPushButton*>("Guardar");

        guardar->click();  // no type chosen yet
        QCOMPARE(m.ultimo(), QString("Seleccione un tipo de conexion"));
        QVERIFY(!terminado);

        w->findChild<QComboBox*>("TIPO")->setCurrentIndex(1);
        w->findChild<QLineEdit*>("IP")->setText(" 10.0.0.9");
        w->findChild<QLineEdit*>("PUERTO")->clear();
        guardar->click();
        QCOMPARE(m.ultimo(), QString("Reinicie"));
        QVERIFY(terminado);
        QCOMPARE(Leer(dir.filePath("config.ini")), "tipo=0\r\nip= 10.0.0.9\r\npuerto=\r\n" + otras);
        const auto leida = config::Leer(dir.filePath("config.ini"));
        QCOMPARE(leida->Ssl, QString("verificar"));
        QCOMPARE(leida->SslCa, QString("C:\\certs\\ca red.crt"));
    }
};

PRUEBA_MAIN(TstArranque)
#include "tst_arranque.moc"
