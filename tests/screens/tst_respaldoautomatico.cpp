/*
 * Tests the automatic backup made at the first log-in of the day. It must start without delaying
 * the sector window, be skipped when today's backup already exists, and, on failure, show one
 * message and write a log line. Each row prepares the "respaldos" folder under the test base's
 * "bd" folder and logs in as eva. If a copy started, it waits for `Terminado`, then checks
 * messages, backup files and the log. A second log-in then checks that neither the copy nor the
 * message repeats.
 */
#include "BaseDePrueba.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "codec/Contrasenas.h"
#include "session/RespaldoAutomatico.h"
#include "session/Sectores.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

// The backup of the first log-in of the day on the local database, as the clerk meets it.
class TstRespaldoAutomatico : public QObject {
    Q_OBJECT

private slots:
    void primerIngresoDelDia_data()
    {
        QTest::addColumn<QString>("antes");  // "hoy": today's backup is there; "archivo": a file blocks the folder
        QTest::addColumn<bool>("copia");     // a copy starts
        QTest::addColumn<QString>("aviso");  // shown once; empty: nothing shown
        // Empty "antes" leaves the folder untouched.
        QTest::newRow("primero del dia") << "" << true << "";
        QTest::newRow("ya hay uno de hoy") << "hoy" << false << "";
        QTest::newRow("la copia falla") << "archivo" << true
                                        << "No se pudo hacer el respaldo automático de hoy:\n"
                                           "No se puede crear la carpeta de respaldos";
    }

    void primerIngresoDelDia()
    {
        QFETCH(QString, antes);
        QFETCH(bool, copia);
        QFETCH(QString, aviso);
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'eva', ?, 'Eva Sol', 1)",
              {contrasenas::Hash("x")});
        const QDir bd(QDir(b.carpeta()).filePath("bd"));
        // The first 18 characters, "librecos-" (9) plus the 8-digit date plus "-", are what
        // identifies a backup as today's; the time part after them may differ.
        const QString hoy = "librecos-" + QDate::currentDate().toString("yyyyMMdd") + "-000000.db";
        if (antes == "hoy")
            QVERIFY(bd.mkpath("respaldos") && QFile(bd.filePath("respaldos/" + hoy)).open(QIODevice::WriteOnly));
        if (antes == "archivo")
            QVERIFY(QFile(bd.filePath("respaldos")).open(QIODevice::WriteOnly));
        PantallasDePrueba p(b.sesion());
        // As used below, `m` records the messages shown and `v` opens and finds windows.
        auto& [m, v] = p;
        Isesion* w = v.Mostrar<Isesion>();
        auto* respaldo = w->findChild<RespaldoAutomatico*>("RespaldoAutomatico");
        // The spy is created before log-in so that it catches a `Terminado` emitted at any point
        // after it.
        QSignalSpy terminado(respaldo, &RespaldoAutomatico::Terminado);

        IngresarComo(w, "eva", "x");
        QVERIFY(v.Cargada<Sectores>() && v.Cargada<Sectores>()->isVisible());  // the clerk is not kept waiting
        // Still running right after log-in, with the sector window already visible, means the copy
        // is done in the background.
        QCOMPARE(respaldo->enCurso(), copia);
        if (copia)
            QVERIFY(terminado.wait(60000));
        QCOMPARE(terminado.size(), copia ? 1 : 0);
        QCOMPARE(m.mostrados.size(), aviso.isEmpty() ? 0 : 1);
        QVERIFY2(aviso.isEmpty() || m.ultimo().startsWith(aviso), qPrintable(m.ultimo()));
        const QStringList respaldos = QDir(bd.filePath("respaldos")).entryList({"librecos-*"}, QDir::Files);
        // When "respaldos" is a file, listing it as a folder yields nothing. Otherwise exactly one
        // backup is expected: the one made beforehand or the new one.
        QCOMPARE(respaldos.size(), antes == "archivo" ? 0 : 1);
        QVERIFY(respaldos.isEmpty() || respaldos[0].startsWith(hoy.left(18)));
        QFile log(QDir(b.carpeta()).filePath("logsalida.txt"));
        // If the log cannot be opened, `readAll` returns nothing and the check expects no failure
        // line.
        log.open(QIODevice::ReadOnly);
        QCOMPARE(QString::fromUtf8(log.readAll()).contains("Respaldo automático fallido: No se puede crear"),
                 !aviso.isEmpty());

        // The next log-in of the day neither copies again nor repeats the message.
        IngresarComo(v.Mostrar<Isesion>(), "eva", "x");
        QVERIFY(!respaldo->enCurso());
        QCOMPARE(m.mostrados.size(), aviso.isEmpty() ? 0 : 1);
    }
};

PRUEBA_MAIN(TstRespaldoAutomatico)
#include "tst_respaldoautomatico.moc"
