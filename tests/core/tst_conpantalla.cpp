#include "Prueba.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

// tools/con-pantalla.sh, as tools/iniciar.sh runs the program through it: without a display it
// starts a virtual one, and whatever way the program or the script ends, nothing it started is
// left running; a display it did not start is never touched.
class TstConPantalla : public QObject {
    Q_OBJECT

    // The script running programa (a shell line) with this environment, once the line has printed
    // its display and the processes the script started (the children of its parent).
    struct Corrida {
        Corrida(const QString& programa, const QProcessEnvironment& entorno)
        {
            p.setProcessEnvironment(entorno);
            p.start(QStringLiteral(CON_PANTALLA), {QStringLiteral("sh"), QStringLiteral("-c"), programa});
        }
        ~Corrida()
        {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished();
            }
        }
        // Reads until the script and its children are known; false when the script ended first.
        bool Leer()
        {
            while (!salida.contains("hijos:")) {
                if (!p.waitForReadyRead(10000))
                    return false;
                salida += p.readAllStandardOutput();
            }
            while (!salida.endsWith('\n') && p.waitForReadyRead(10000))
                salida += p.readAllStandardOutput();
            return true;
        }
        QString Pantalla() const
        {
            for (const QByteArray& l : salida.split('\n')) {
                if (l.startsWith("pantalla:"))
                    return QString::fromUtf8(l.mid(9));
            }
            return {};
        }
        QList<pid_t> Hijos() const
        {
            QList<pid_t> hijos;
            const QByteArray linea = salida.mid(salida.indexOf("hijos:") + 6).split('\n').value(0);
            for (const QByteArray& n : linea.simplified().split(' ')) {
                if (!n.isEmpty())
                    hijos << n.toInt();
            }
            return hijos;
        }
        QProcess p;
        QByteArray salida;
    };

    static QString Informe(pid_t pid)
    {
        return QStringLiteral("pid=%1 ").arg(pid) + (::kill(pid, 0) == 0 ? "vivo" : "ido");
    }

    static bool Ido(pid_t pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

    static QProcessEnvironment SinPantalla()
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("DISPLAY"));
        e.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return e;
    }

    // Prints the display and the script's children, then runs resto.
    static QString Programa(const QString& resto)
    {
        return QStringLiteral("echo \"pantalla:$DISPLAY\"; ")
               + QStringLiteral("echo \"hijos:$(cat /proc/$PPID/task/$PPID/children)\"; ") + resto;
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed");
    }

    void elProgramaTermina_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::newRow("well") << 0;
        QTest::newRow("with an error") << 3;
    }

    void elProgramaTermina()
    {
        QFETCH(int, codigo);
        Corrida c(Programa(QStringLiteral("exit %1").arg(codigo)), SinPantalla());
        QVERIFY(c.Leer());
        QVERIFY(c.p.waitForFinished(10000));
        QCOMPARE(c.p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(c.p.exitCode(), codigo);
        QVERIFY(c.Pantalla().startsWith(':'));
        QVERIFY(c.salida.contains("No hay pantalla: Librecos se abre en la pantalla virtual " + c.Pantalla().toUtf8()));
        QCOMPARE(c.Hijos().size(), 2);  // the virtual display and the program
        for (pid_t h : c.Hijos())
            QVERIFY2(Ido(h), qPrintable(Informe(h)));
    }

    void elScriptSeDetiene_data()
    {
        QTest::addColumn<int>("senal");
        QTest::newRow("TERM") << int(SIGTERM);
        QTest::newRow("INT, as Ctrl+C") << int(SIGINT);
        QTest::newRow("HUP, the terminal closed") << int(SIGHUP);
    }

    // Stopped while the program runs: the program and its display go at once, with the script.
    void elScriptSeDetiene()
    {
        QFETCH(int, senal);
        Corrida c(Programa(QStringLiteral("exec sleep 60")), SinPantalla());
        QVERIFY(c.Leer());
        QCOMPARE(c.Hijos().size(), 2);
        ::kill(static_cast<pid_t>(c.p.processId()), senal);
        QVERIFY(c.p.waitForFinished(10000));
        QCOMPARE(c.p.exitCode(), 128 + senal);
        for (pid_t h : c.Hijos())
            QVERIFY2(Ido(h), qPrintable(Informe(h)));
    }

    // With a display of its own the program runs on it, and that display outlives the script.
    void unaPantallaAjenaQueda()
    {
        QProcess ajena;
        ajena.start(QStringLiteral("Xvfb"), QStringList{"-displayfd", "1", "-nolisten", "tcp"});
        QVERIFY(ajena.waitForReadyRead(10000));
        const QString pantalla = QLatin1Char(':') + QString::fromUtf8(ajena.readAllStandardOutput()).trimmed();
        QProcessEnvironment e = SinPantalla();
        e.insert(QStringLiteral("DISPLAY"), pantalla);
        {
            Corrida c(Programa(QStringLiteral("exit 0")), e);
            QVERIFY(c.Leer());
            QVERIFY(c.p.waitForFinished(10000));
            QCOMPARE(c.p.exitCode(), 0);
            QCOMPARE(c.Pantalla(), pantalla);
            QVERIFY(!c.salida.contains("No hay pantalla"));
        }
        QCOMPARE(ajena.state(), QProcess::Running);
        ajena.terminate();
        QVERIFY(ajena.waitForFinished(10000));
    }
};

PRUEBA_GUILESS_MAIN(TstConPantalla)
#include "tst_conpantalla.moc"
