#include "Prueba.h"
#include "startup/Cifrado.h"
#include "startup/ConfigConexion.h"
#include "startup/Sesion.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// config.ini's ssl and ssl_ca as the PostgreSQL driver receives them, and the refusals that name
// their cause before any server is called.
namespace {

const QByteArray kCertificado =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBejCCAR+gAwIBAgIUcVLQk4t1SJqPH8aWQ1k3UqYTZeEwCgYIKoZIzj0EAwIw\n"
    "ETEPMA0GA1UEAwwGUHJ1ZWJhMCAXDTI2MTIxMzExMzEyOVoYDzIxMjYxMTE5MTEz\n"
    "MTI5WjARMQ8wDQYDVQQDDAZQcnVlYmEwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNC\n"
    "AAQSdpsourJrj8ywHUMZbQq/6/5o9ceeB1mcyDL7lMjTG79J/4mtq2Eedw+A5aAA\n"
    "rqDy5PD67SyTXc2j28/Y0FFpo1MwUTAdBgNVHQ4EFgQUPQ4dXYkRmtDKsh5bOKs6\n"
    "zDXjKKgwHwYDVR0jBBgwFoAUPQ4dXYkRmtDKsh5bOKs6zDXjKKgwDwYDVR0TAQH/\n"
    "BAUwAwEB/zAKBggqhkjOPQQDAgNJADBGAiEAkxfzQhXpXzdQqVYOFpk9CCWBl6lv\n"
    "O70ttzlBQzwWqfkCIQD75sAJxrc48T97f1qSOm6kyuRDMgd4eBIuH7XUrmkx8w==\n"
    "-----END CERTIFICATE-----\n";

// A loopback listener that answers the client's request for encryption as a server without it
// does: one byte "N". Serves one call.
class ServidorSinCifrado {
public:
    ServidorSinCifrado()
    {
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (bind(escucha_, reinterpret_cast<sockaddr*>(&dir), largo) == 0 && listen(escucha_, 1) == 0
            && getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &largo) == 0)
            puerto_ = ntohs(dir.sin_port);
        hilo_ = std::thread([this] {
            pollfd p{escucha_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0)
                return;
            const int c = accept(escucha_, nullptr, nullptr);
            char pedido[8];
            if (c >= 0 && recv(c, pedido, sizeof pedido, MSG_WAITALL) == sizeof pedido) {
                pedidoCifrado = pedido[4] == 0x04 && pedido[5] == char(0xD2) && pedido[6] == 0x16
                                && pedido[7] == 0x2F;  // SSLRequest, 80877103
                send(c, "N", 1, MSG_NOSIGNAL);
            }
            if (c >= 0)
                close(c);
        });
    }
    ~ServidorSinCifrado()
    {
        hilo_.join();
        close(escucha_);
    }
    quint16 puerto() const { return puerto_; }
    bool pedidoCifrado = false;

private:
    int escucha_ = socket(AF_INET, SOCK_STREAM, 0);
    quint16 puerto_ = 0;
    std::thread hilo_;
};

}  // namespace

class TstCifrado : public QObject {
    Q_OBJECT

private slots:
    void leer_data()
    {
        QTest::addColumn<QString>("ssl");
        QTest::addColumn<QString>("archivo");   // ssl_ca, relative to a folder of fixtures
        QTest::addColumn<QString>("opciones");  // what the driver receives; {CA} is the fixture's path
        QTest::addColumn<QString>("error");
        QTest::newRow("sin la clave") << ""
                                      << ""
                                      << "connect_timeout=10"
                                      << "";
        QTest::newRow("desactivado") << "desactivado"
                                     << ""
                                     << "connect_timeout=10;sslmode=disable"
                                     << "";
        QTest::newRow("requerido") << "requerido"
                                   << ""
                                   << "connect_timeout=10;sslmode=require"
                                   << "";
        QTest::newRow("verificar") << "verificar"
                                   << "ca.crt"
                                   << "connect_timeout=10;sslmode=verify-full;sslrootcert='{CA}'"
                                   << "";
        QTest::newRow("verificar con comilla en la ruta") << "verificar"
                                                          << "o'ca.crt"
                                                          << "connect_timeout=10;sslmode=verify-full;sslrootcert='{CA}'"
                                                          << "";
        QTest::newRow("valor desconocido")
            << "si"
            << ""
            << ""
            << "ssl=si en config.ini no es válido: use desactivado, requerido o verificar";
        QTest::newRow("mayusculas") << "Verificar"
                                    << "ca.crt"
                                    << ""
                                    << "ssl=Verificar en config.ini no es válido";
        QTest::newRow("verificar sin ssl_ca") << "verificar"
                                              << ""
                                              << ""
                                              << "ssl=verificar necesita en config.ini la "
                                                 "clave ssl_ca";
        QTest::newRow("ssl_ca que no existe") << "verificar"
                                              << "no-esta.crt"
                                              << ""
                                              << "No existe el archivo de ssl_ca: ";
        QTest::newRow("ssl_ca es una carpeta") << "verificar"
                                               << "carpeta"
                                               << ""
                                               << "No existe el archivo de ssl_ca: ";
        QTest::newRow("ssl_ca de texto") << "verificar"
                                         << "texto.crt"
                                         << ""
                                         << "El archivo de ssl_ca no es un certificado en formato PEM: ";
        QTest::newRow("ssl_ca con una clave privada") << "verificar"
                                                      << "clave.key"
                                                      << ""
                                                      << "El archivo de ssl_ca no es un certificado en formato PEM: ";
        QTest::newRow("ssl_ca con el cuerpo roto") << "verificar"
                                                   << "roto.crt"
                                                   << ""
                                                   << "El archivo de ssl_ca no es un certificado en formato PEM: ";
        QTest::newRow("punto y coma en la ruta") << "verificar"
                                                 << "a;b.crt"
                                                 << ""
                                                 << "La ruta de ssl_ca no puede contener \";\"";
    }

    void leer()
    {
        QFETCH(QString, ssl);
        QFETCH(QString, archivo);
        QFETCH(QString, opciones);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const auto escribir = [&](const QString& nombre, const QByteArray& texto) {
            QFile f(dir.filePath(nombre));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(texto);
        };
        escribir("ca.crt", kCertificado);
        escribir("o'ca.crt", kCertificado);
        escribir("a;b.crt", kCertificado);
        escribir("texto.crt", "no soy un certificado\n");
        escribir("clave.key",
                 "-----BEGIN PRIVATE KEY-----\nMIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg\n"
                 "-----END PRIVATE KEY-----\n");
        QByteArray roto = kCertificado;
        roto.replace("MIIBej", "MII*ej");
        escribir("roto.crt", roto);
        QDir(dir.path()).mkdir("carpeta");

        ConfigConexion c;
        c.Ssl = ssl;
        c.SslCa = archivo.isEmpty() ? QString() : dir.filePath(archivo);
        const cifrado::Opciones o = cifrado::Leer(c);
        QVERIFY2(error.isEmpty() ? o.error.isEmpty() : o.error.startsWith(error), qPrintable(o.error));
        if (error.isEmpty()) {
            QString ca = c.SslCa;
            ca.replace("'", "\\'");
            QCOMPARE(cifrado::OpcionesDriver(o), QString(opciones).replace("{CA}", ca));
        }
    }

    // The tools that dump and restore take the same link.
    void entornoDeLasHerramientas()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("ca.crt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kCertificado);
        f.close();
        ConfigConexion c;
        c.Ssl = "verificar";
        c.SslCa = f.fileName();
        const auto e = cifrado::Entorno(cifrado::Leer(c));
        QCOMPARE(e.size(), 2);
        QCOMPARE(e[0], qMakePair(QString("PGSSLMODE"), QString("verify-full")));
        QCOMPARE(e[1], qMakePair(QString("PGSSLROOTCERT"), f.fileName()));
        QVERIFY(cifrado::Entorno(cifrado::Leer(ConfigConexion{})).isEmpty());
    }

    // A bad setting stops the connection before the server is called, with its own words.
    void laConexionNoSaleConUnaConfiguracionMala()
    {
        ConfigConexion c;
        c.Motor = "postgresql";
        c.Ip = "127.0.0.1";
        c.Puerto = "1";
        c.Ssl = "verificar";
        c.SslCa = "/no/existe/ca.crt";
        Sesion s(c, QDir::tempPath());
        QVERIFY(!s.AbrirConexion({}));
        QCOMPARE(s.ErrorConexion(), QString("No existe el archivo de ssl_ca: /no/existe/ca.crt"));
    }

    // A server without encryption is refused when the link must be encrypted, naming the cause.
    void servidorSinCifrado_data()
    {
        QTest::addColumn<QString>("ssl");
        QTest::newRow("requerido") << "requerido";
        QTest::newRow("verificar") << "verificar";
    }

    void servidorSinCifrado()
    {
        QFETCH(QString, ssl);
        QTemporaryDir dir;
        QFile ca(dir.filePath("ca.crt"));
        QVERIFY(ca.open(QIODevice::WriteOnly));
        ca.write(kCertificado);
        ca.close();
        ServidorSinCifrado servidor;
        QVERIFY(servidor.puerto() != 0);
        ConfigConexion c;
        c.Motor = "postgresql";
        c.Ip = "127.0.0.1";
        c.Puerto = QString::number(servidor.puerto());
        c.Ssl = ssl;
        c.SslCa = ca.fileName();
        Sesion s(c, dir.path());
        QVERIFY(!s.AbrirConexion({}));
        QVERIFY2(s.ErrorConexion().startsWith("El servidor no acepta conexiones cifradas y config.ini pide ssl=" + ssl),
                 qPrintable(s.ErrorConexion()));
        QVERIFY(servidor.pedidoCifrado);
    }

    void explicarFallo_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("causa");
        QTest::newRow("sin cifrado en el servidor")
            << "connection to server at \"127.0.0.1\", port 5432 failed: server does not support SSL, but SSL was "
               "required\nQPSQL: Unable to connect"
            << "El servidor no acepta conexiones cifradas y config.ini pide ssl=requerido (";
        QTest::newRow("autoridad ajena") << "SSL error: certificate verify failed"
                                         << "El certificado del servidor no está firmado por la autoridad de ssl_ca "
                                            "(/etc/ca.crt) (";
        QTest::newRow("otro nombre") << "server certificate for \"otro\" does not match host name \"10.0.0.5\""
                                     << "El certificado del servidor no corresponde a la dirección 10.0.0.5 de "
                                        "config.ini (";
        QTest::newRow("servidor que exige cifrado")
            << "FATAL:  no pg_hba.conf entry for host \"10.0.0.9\", user \"u\", database \"d\", no encryption"
            << "El servidor solo acepta conexiones cifradas: ponga ssl=requerido o ssl=verificar (";
        QTest::newRow("clave equivocada") << "FATAL:  password authentication failed for user \"duenio\""
                                          << "Usuario o clave incorrectos para el usuario duenio del servidor (";
        QTest::newRow("otra causa") << "could not translate host name \"x\""
                                    << "could not translate host name \"x\"";
    }

    void explicarFallo()
    {
        QFETCH(QString, driver);
        QFETCH(QString, causa);
        ConfigConexion c;
        c.Ip = "10.0.0.5";
        c.Usuario = "duenio";
        c.Ssl = "requerido";
        c.SslCa = "/etc/ca.crt";
        const QString texto = cifrado::ExplicarFallo(c, driver);
        QVERIFY2(texto.startsWith(causa), qPrintable(texto));
        QVERIFY2(texto.contains(driver.trimmed()), qPrintable(texto));  // the driver's words stay for the expert
    }
};

PRUEBA_GUILESS_MAIN(TstCifrado)
#include "tst_cifrado.moc"
