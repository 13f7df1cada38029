/*
 * Tests how ubicacion::Decidir chooses where the settings, database, backups, run log and manual
 * live, given the executable's folder and a root that a QTemporaryDir replaces. A program in
 * usr/bin with no config.ini beside it gets the installed layout under etc, var/lib and the user's
 * state folder; any other placement keeps everything beside the program. Other cases check the
 * state folder fallback, the lines Describir prints, the advice Problema gives for the shared data
 * folder, that Comprobar reports missing folders without making them, and that Sesion writes its
 * log into the state folder. Cases that read XDG_STATE_HOME set or unset it first, because the
 * variable persists across rows within the process.
 */
#include "Prueba.h"
#include "startup/ConfigConexion.h"
#include "startup/Manual.h"
#include "startup/Sesion.h"
#include "startup/Ubicacion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where the program keeps its files, decided from the executable's folder; a temporary folder
// stands in for the file system's root.
class TstUbicacion : public QObject {
    Q_OBJECT

    static void Crear(const QString& ruta)
    {
        // The parent folders are made first; opening WriteOnly then creates an empty file, which
        // is enough for Decidir to find config.ini.
        QVERIFY(QDir().mkpath(QFileInfo(ruta).absolutePath()));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    void decidir_data()
    {
        QTest::addColumn<QString>("programa");  // relative to the stand-in root
        QTest::addColumn<bool>("configAlLado");
        QTest::addColumn<bool>("instalada");
        // Only this row is installed: the same usr/bin folder with a config.ini beside it stays
        // portable, and so do a build tree, a copied folder and usr/local/bin.
        QTest::newRow("sistema sin config.ini") << "usr/bin" << false << true;
        QTest::newRow("sistema con config.ini al lado") << "usr/bin" << true << false;
        QTest::newRow("compilado sin config.ini") << "home/ana/librecos/build/bin" << false << false;
        QTest::newRow("carpeta copiada") << "opt/librecos" << true << false;
        QTest::newRow("otra carpeta de programas") << "usr/local/bin" << false << false;
    }

    void decidir()
    {
        QFETCH(QString, programa);
        QFETCH(bool, configAlLado);
        QFETCH(bool, instalada);
        QTemporaryDir raiz;
        const QString carpeta = QDir(raiz.path()).filePath(programa);
        QVERIFY(QDir().mkpath(carpeta));
        if (configAlLado)
            Crear(QDir(carpeta).filePath("config.ini"));
        // Points the state folder inside the temporary root, so the installed run log is expected
        // at raiz/estado/librecos.
        qputenv("XDG_STATE_HOME", QDir(raiz.path()).filePath("estado").toUtf8());

        // The program folder and the root are passed separately, so installed paths are built
        // under the root rather than under the real system folders.
        const Ubicacion u = ubicacion::Decidir(carpeta, raiz.path());
        QCOMPARE(u.instalada(), instalada);
        const QDir r(raiz.path());
        if (instalada) {
            QCOMPARE(u.config, r.filePath("etc/librecos/config.ini"));
            QCOMPARE(u.BaseLocal(), r.filePath("var/lib/librecos/librecos.db"));
            // Installed, both arguments give the same backups folder; portable, true gives
            // bd/respaldos and false gives respaldos beside the program.
            QCOMPARE(u.Respaldos(true), r.filePath("var/lib/librecos/respaldos"));
            QCOMPARE(u.Respaldos(false), r.filePath("var/lib/librecos/respaldos"));
            QCOMPARE(u.registro, r.filePath("estado/librecos"));
            // The program's own manual folder comes first, then the shared documentation folder.
            QCOMPARE(manual::Carpetas(u),
                     QStringList({QDir(carpeta).filePath("manual"), r.filePath("usr/share/doc/librecos/manual")}));
        } else {
            // Everything beside the program, as it has always been.
            const QDir p(carpeta);
            QCOMPARE(u.config, p.filePath("config.ini"));
            QCOMPARE(u.BaseLocal(), p.filePath("bd/librecos.db"));
            QCOMPARE(u.Respaldos(true), p.filePath("bd/respaldos"));
            QCOMPARE(u.Respaldos(false), p.filePath("respaldos"));
            // Portable, the run log folder is the program folder itself.
            QCOMPARE(u.registro, carpeta);
            QCOMPARE(manual::Carpetas(u), QStringList{p.filePath("manual")});
        }
        // Deciding only looks: no folder is made anywhere.
        QVERIFY(!r.exists("etc") && !r.exists("var") && !r.exists("estado"));
        // The portable bd folder is not made either, although BaseLocal and Respaldos(true) point
        // into it.
        QVERIFY(!QDir(carpeta).exists("bd"));
    }

    void carpetaDeEstado_data()
    {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("esperada");
        QTest::newRow("XDG_STATE_HOME") << QByteArray("/srv/estado") << "/srv/estado";
        // With the variable unset, the state folder falls back to .local/state under the home
        // folder.
        QTest::newRow("sin variable") << QByteArray() << QDir::home().filePath(".local/state");
        // A relative value such as "estado" is treated as if the variable were unset.
        QTest::newRow("relativa se ignora") << QByteArray("estado") << QDir::home().filePath(".local/state");
    }

    void carpetaDeEstado()
    {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, esperada);
        // An empty QByteArray in the data table stands for the variable not being set at all.
        if (xdg.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", xdg);
        QCOMPARE(ubicacion::CarpetaEstado(), esperada);
    }

    // What the administration tool prints after the orders that use the files.
    void describir()
    {
        // With "/" as root, the installed paths come out as plain absolute system paths.
        const Ubicacion u = ubicacion::Instalada("/usr/bin", "/", "/home/ana/.local/state");
        QCOMPARE(u.Describir(true), QStringList({QString::fromUtf8("Configuración: /etc/librecos/config.ini"),
                                                 "Base de datos: /var/lib/librecos/librecos.db",
                                                 "Respaldos: /var/lib/librecos/respaldos"}));
        // Passing false leaves out the database line; the settings and backups lines stay in the
        // same order.
        QCOMPARE(u.Describir(false), QStringList({QString::fromUtf8("Configuración: /etc/librecos/config.ini"),
                                                  "Respaldos: /var/lib/librecos/respaldos"}));
    }

    void problema_data()
    {
        QTest::addColumn<bool>("existe");
        QTest::addColumn<bool>("escribible");
        QTest::addColumn<bool>("enGrupo");
        QTest::addColumn<QStringList>("dice");  // empty: no problem
        const QString carpeta = "/var/lib/librecos";
        QTest::newRow("en orden") << true << true << true << QStringList();
        // A writable folder is no problem even when the user is outside the group.
        QTest::newRow("root fuera del grupo") << true << true << false << QStringList();
        QTest::newRow("falta la carpeta")
            << false << false << true
            << QStringList{"No existe la carpeta " + carpeta, "apt-get install --reinstall librecos"};
        // Not writable and outside the group: the advice is to add the user to the group, rather
        // than to change the folder's mode.
        QTest::newRow("usuario fuera del grupo")
            << true << false << false
            << QStringList{"El usuario ana no pertenece al grupo librecos", carpeta, "adduser ana librecos"};
        // In the group but not writable: the advice changes the folder's group and mode.
        QTest::newRow("sin permiso de escritura")
            << true << false << true
            << QStringList{"No se puede escribir en la carpeta " + carpeta,
                           "chgrp librecos " + carpeta + " && chmod 2770 " + carpeta};
    }

    void problema()
    {
        QFETCH(bool, existe);
        QFETCH(bool, escribible);
        QFETCH(bool, enGrupo);
        QFETCH(QStringList, dice);
        // The access result is built by hand, so no real folder is probed; the last field is the
        // user name the messages quote.
        const ubicacion::Acceso a{existe, escribible, enGrupo, "ana"};
        const QString carpeta = "/var/lib/librecos";
        // After the installed check, the same access passed with a portable layout must give no
        // message for any row.
        const QString texto = ubicacion::Problema(ubicacion::Instalada("/usr/bin", "/", "/tmp"), carpeta, a);
        // An empty message must match an empty list, and every expected piece must appear in the
        // text, which is printed on failure.
        QCOMPARE(texto.isEmpty(), dice.isEmpty());
        for (const QString& d : dice)
            QVERIFY2(texto.contains(d), qPrintable(texto));
        // A portable folder behaves as it always has.
        QVERIFY(ubicacion::Problema(ubicacion::Portatil("/opt/librecos"), carpeta, a).isEmpty());
    }

    // A missing shared folder is reported, settings first, and left missing.
    void carpetaFaltanteNoSeCrea()
    {
        QTemporaryDir raiz;
        const Ubicacion u = ubicacion::Instalada(raiz.filePath("usr/bin"), raiz.path(), raiz.filePath("estado"));
        // Probing a folder that does not exist reports it neither existing nor writable.
        const ubicacion::Acceso a = ubicacion::Probar(u.datos);
        QVERIFY(!a.existe && !a.escribible);
        // The user name is filled in even when the folder is missing.
        QVERIFY(!a.usuario.isEmpty());
        // The settings folder is reported first; the data folder is reported only once
        // etc/librecos exists.
        QVERIFY(ubicacion::Comprobar(u).contains(raiz.filePath("etc/librecos")));
        QVERIFY(QDir().mkpath(raiz.filePath("etc/librecos")));
        QVERIFY(ubicacion::Comprobar(u).contains(u.datos));
        // Comprobar reported the data folder but did not create it.
        QVERIFY(!QFileInfo::exists(u.datos));

        QVERIFY(QDir().mkpath(u.datos));
        QVERIFY(ubicacion::Probar(u.datos).escribible);
        // With both folders present and writable, Comprobar returns an empty string.
        QCOMPARE(ubicacion::Comprobar(u), QString());
    }

    // The run log goes to the user's state folder, made when missing; nothing beside the program.
    void registroEnLaCarpetaDeEstado()
    {
        QTemporaryDir raiz;
        const Ubicacion u = ubicacion::Instalada(raiz.filePath("usr/bin"), raiz.path(), raiz.filePath("estado"));
        // The session takes the installed layout, so its log goes to u.registro rather than beside
        // the program.
        Sesion s(*config::Interpretar("tipo=1"), u);
        s.EscribirLog("Ruta cargada: 001");
        QFile f(QDir(u.registro).filePath("logsalida.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each log line ends with " - " plus the text and a CRLF line end.
        QVERIFY(f.readAll().endsWith(" - Ruta cargada: 001\r\n"));
        // The only entry at the root is the state folder the log created; no program or data
        // folder appeared.
        QCOMPARE(QDir(raiz.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"estado"});
    }
};

PRUEBA_GUILESS_MAIN(TstUbicacion)
#include "tst_ubicacion.moc"
