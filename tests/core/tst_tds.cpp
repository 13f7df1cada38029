#include "Prueba.h"
#include "startup/Sesion.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The SQL Server connection through the real ODBC driver manager and FreeTDS, against a loopback
// listener that plays the server's first steps. No SQL Server runs here, so this is what shows a
// wrong driver name, key or port, a login that arrives altered, or a log-in that does not return.
namespace {

enum class Conducta { Cierra, Calla, Responde };  // after the client's first packet

constexpr int kPlazoRespuestaMs = 8000;  // the log-in window must come back within this
constexpr int kPlazoColgadoMs = 20000;   // past this the driver is taken as hung

// Pre-login answer: version 15.0, encryption not supported, so the client sends its login in clear.
constexpr unsigned char kPrelogin[] = {0x04, 0x01, 0x00, 0x1A, 0x00, 0x00, 0x01, 0x00,  // header
                                       0x00, 0x00, 0x0B, 0x00, 0x06,                    // VERSION at 11, 6 bytes
                                       0x01, 0x00, 0x11, 0x00, 0x01,                    // ENCRYPTION at 17, 1 byte
                                       0xFF,                                            // end of options
                                       0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02};

bool Recibir(int fd, char* destino, int n)
{
    while (n > 0) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t leidos = recv(fd, destino, n, 0);
        if (leidos <= 0)
            return false;
        destino += leidos;
        n -= static_cast<int>(leidos);
    }
    return true;
}

// One TDS packet, header included; empty when the client sends none.
QByteArray LeerPaquete(int fd)
{
    QByteArray paquete(8, '\0');
    if (!Recibir(fd, paquete.data(), 8))
        return {};
    const int largo = (quint8(paquete[2]) << 8) | quint8(paquete[3]);
    if (largo < 8)
        return {};
    paquete.resize(largo);
    return Recibir(fd, paquete.data() + 8, largo - 8) ? paquete : QByteArray();
}

struct Login {
    QString usuario, contra, base;
};

// The password travels with its nibbles swapped and XORed with 0xA5.
quint8 Descifrar(quint8 b)
{
    b ^= 0xA5;
    return quint8(b << 4 | b >> 4);
}

// A UTF-16 field of a login packet, named by its entry in the table of offsets and lengths.
QString Campo(const QByteArray& login, int entrada, bool clave = false)
{
    const auto byte = [&](int i) { return clave ? Descifrar(quint8(login[i])) : quint8(login[i]); };
    const auto u16 = [&](int i) { return quint8(login[i]) | quint8(login[i + 1]) << 8; };
    const int desde = u16(36 + 4 * entrada), largo = u16(38 + 4 * entrada);
    QString texto;
    for (int i = desde; i < desde + 2 * largo && i + 1 < login.size(); i += 2)
        texto += QChar(char16_t(byte(i) | byte(i + 1) << 8));
    return texto;
}

Login LeerLogin(const QByteArray& paquete)
{
    const QByteArray login = paquete.mid(8);
    if (paquete.isEmpty() || paquete[0] != 0x10 || login.size() < 72)
        return {};
    return {Campo(login, 1), Campo(login, 2, true), Campo(login, 8)};
}

class ServidorFalso {
public:
    ServidorFalso()
    {
        sockaddr_in dir{};
        dir.sin_family = AF_INET;
        dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t largo = sizeof dir;
        if (bind(escucha_, reinterpret_cast<sockaddr*>(&dir), largo) == 0 && listen(escucha_, 4) == 0
            && getsockname(escucha_, reinterpret_cast<sockaddr*>(&dir), &largo) == 0)
            puerto_ = ntohs(dir.sin_port);
    }
    ~ServidorFalso() { close(escucha_); }

    quint16 puerto() const { return puerto_; }

    // Takes every call until the client is done: keeps the first byte of each, then behaves as told.
    void Atender(Conducta conducta, const std::atomic<bool>& clienteListo)
    {
        std::vector<int> abiertas;
        QElapsedTimer reloj;
        reloj.start();
        while (!clienteListo && reloj.elapsed() < kPlazoColgadoMs) {
            pollfd p{escucha_, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int c = accept(escucha_, nullptr, nullptr);
            if (c < 0)
                continue;
            const QByteArray primero = LeerPaquete(c);
            primeros += primero.left(1);
            if (conducta == Conducta::Responde && !primero.isEmpty()
                && send(c, kPrelogin, sizeof kPrelogin, MSG_NOSIGNAL) == sizeof kPrelogin)
                login = LeerLogin(LeerPaquete(c));
            if (conducta == Conducta::Calla)
                abiertas.push_back(c);
            else
                close(c);
        }
        for (int c : abiertas)
            close(c);
    }

    QByteArray primeros;
    Login login;

private:
    int escucha_ = socket(AF_INET, SOCK_STREAM, 0);
    quint16 puerto_ = 0;
};

}  // namespace

class TstTds : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")),
                 "Qt's ODBC driver is missing (package libqt6sql6-odbc)");
    }

    void abrirConexion_data()
    {
        QTest::addColumn<int>("conducta");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("contra");
        QTest::addColumn<QString>("base");
        QTest::newRow("cierra tras el prelogin") << int(Conducta::Cierra) << "vuvidivir"
                                                 << "pexlor3071"
                                                 << "Librecos";
        QTest::newRow("calla") << int(Conducta::Calla) << "vuvidivir"
                               << "pexlor3071"
                               << "Librecos";
        QTest::newRow("login tal cual") << int(Conducta::Responde) << "vuvidivir"
                                        << "pexlor3071"
                                        << "Librecos";
        QTest::newRow("login con ; } y blancos") << int(Conducta::Responde) << "ta;qui}lla"
                                                 << " p;w}d} "
                                                 << "Li;b}re";
    }

    void abrirConexion()
    {
        QFETCH(int, conducta);
        QFETCH(QString, usuario);
        QFETCH(QString, contra);
        QFETCH(QString, base);
        ServidorFalso servidor;
        QVERIFY(servidor.puerto() != 0);
        const auto config = config::Interpretar(
            QStringLiteral("tipo=0\r\nmotor=sqlserver\r\nip=127.0.0.1\r\npuerto=%1\r\ninstancia=Taquilla\r\n"
                           "usuario_servidor=%2\r\ncontra_servidor=%3\r\nbase=%4\r\n")
                .arg(servidor.puerto())
                .arg(usuario, contra, base));
        QVERIFY(config);
        QTemporaryDir dir;

        // The connection lives in the thread that opens it; this one plays the server meanwhile.
        std::atomic<bool> listo = false;
        bool abierta = true;
        QString error;
        qint64 ms = 0;
        std::thread cliente([&] {
            Sesion s(*config, dir.path());
            QElapsedTimer reloj;
            reloj.start();
            abierta = s.AbrirConexion(QStringLiteral("bd/librecos.db"));
            ms = reloj.elapsed();
            error = s.ErrorConexion();
            listo = true;
        });
        servidor.Atender(Conducta(conducta), listo);
        if (!listo)  // a thread stuck in the driver cannot be joined: end the run here
            qFatal("The SQL Server log-in has not returned after %d ms", kPlazoColgadoMs);
        cliente.join();

        QCOMPARE(servidor.primeros, QByteArray("\x12"));  // one call, on the given port, opening with pre-login
        QVERIFY(!abierta);
        QVERIFY(!error.isEmpty());
        QVERIFY2(ms < kPlazoRespuestaMs, qPrintable(QStringLiteral("took %1 ms").arg(ms)));
        if (Conducta(conducta) == Conducta::Responde) {
            QCOMPARE(servidor.login.usuario, usuario);
            QCOMPARE(servidor.login.contra, contra);
            QCOMPARE(servidor.login.base, base);
        }
    }
};

PRUEBA_GUILESS_MAIN(TstTds)
#include "tst_tds.moc"
