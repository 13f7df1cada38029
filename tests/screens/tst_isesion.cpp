/*
 * Tests the log-in window against a test database. Each test adds rows to Usuarios with hashed
 * passwords, shows Isesion through PantallasDePrueba, types a name and password, and then checks
 * four things: the messages recorded in m.mostrados, the session's level and user, which screens
 * got loaded, and what the window still shows. An accepted log-in hides the window, clears both
 * fields and shows Sectores. A refused one shows exactly one message and leaves the window up with
 * the typed text kept. Other tests cover the /cfg command, focus moving on Enter, a schema of
 * another version and a missing database file.
 */
#include "BaseDePrueba.h"
#include "Contexto.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "codec/Contrasenas.h"
#include "database/Esquema.h"
#include "session/Configuracion.h"
#include "session/Isesion.h"
#include "session/Sectores.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Reads the text of the window's line edit with that object name, such as "Usr" or "pwd".
QString Texto(QWidget* w, const char* nombre)
{
    return w->findChild<QLineEdit*>(nombre)->text();
}

}  // namespace

// The log-in window: who gets in, with which commands, and what the others are told.
class TstIsesion : public QObject {
    Q_OBJECT

private slots:
    // An empty mensaje marks a row that must log in. The rows show that the user name matches
    // whatever its case ("JPEREZ" finds jperez) while the password must match exactly ("clave1"
    // fails).
    void ingreso_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("contra");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<Mensajes::Icono>("icono");

        const QString noExiste = "No existe el usuario";
        const QString error = "Error en login";
        const auto critico = Mensajes::Icono::Critico;
        QTest::newRow("nombre en mayusculas") << "JPEREZ"
                                              << "Clave1"
                                              << ""
                                              << "" << critico;
        QTest::newRow("contrasena en minusculas") << "jperez"
                                                  << "clave1" << noExiste << error << critico;
        QTest::newRow("desconocido") << "nadie"
                                     << "Clave1" << noExiste << error << critico;
        QTest::newRow("comilla en el nombre") << "o'brien"
                                              << "x" << noExiste << error << critico;
        // Typed as a user name and sent through the normal attempt, "/cfg" is treated as an
        // unknown user rather than as a command.
        QTest::newRow("/cfg con el boton") << "/cfg"
                                           << "" << noExiste << error << critico;
        // A user at level 0 with the right password is told the account is disabled, with an
        // information icon.
        QTest::newRow("inhabilitado") << "baja"
                                      << "Clave1"
                                      << "Usuario Inhabilitado por un supervisor"
                                      << "Hable con su supervisor" << Mensajes::Icono::Informacion;
        // With a wrong password, the disabled user gets the same reply as an unknown user, so the
        // account's state is shown only to someone who knows its password.
        QTest::newRow("inhabilitado con otra contrasena") << "baja"
                                                          << "mal" << noExiste << error << critico;
    }

    void ingreso()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, contra);
        QFETCH(QString, mensaje);
        QFETCH(QString, titulo);
        QFETCH(Mensajes::Icono, icono);
        BASE_DE_PRUEBA(b);
        // Both users share the hash of "Clave1". jperez has level 2 and baja has level 0.
        const QString hash = contrasenas::Hash("Clave1");
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'jperez', ?, 'Juan Perez', 2)",
              {hash});
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (2, 'baja', ?, 'Ana Baja', 0)",
              {hash});
        PantallasDePrueba p(b.sesion(), 3);
        auto& [m, v] = p;
        Isesion* w = v.Mostrar<Isesion>();

        IngresarComo(w, usuario, contra);
        // On success the session holds the stored lower-case name even when it was typed in
        // capitals, and both fields are emptied.
        if (mensaje.isEmpty()) {
            QVERIFY(m.mostrados.isEmpty());
            QCOMPARE(b.sesion().estado.NivelUsuario, 2);
            QCOMPARE(b.sesion().estado.UsuarioActual, QString("jperez"));
            QVERIFY(v.Cargada<Sectores>() && v.Cargada<Sectores>()->isVisible());
            QVERIFY(!w->isVisible());
            QCOMPARE(Texto(w, "Usr"), QString());
            QCOMPARE(Texto(w, "pwd"), QString());
            return;
        }
        // On refusal the level stays 0, neither Sectores nor Configuracion is loaded, and the
        // typed name and password stay in the window.
        QCOMPARE(m.mostrados.size(), 1);
        QCOMPARE(m.ultimo(), mensaje);
        QCOMPARE(m.mostrados.last().titulo, titulo);
        QCOMPARE(m.mostrados.last().icono, icono);
        QCOMPARE(b.sesion().estado.NivelUsuario, 0);
        QVERIFY(!v.Cargada<Sectores>());
        QVERIFY(!v.Cargada<Configuracion>());
        QVERIFY(w->isVisible());
        QCOMPARE(Texto(w, "Usr"), usuario);
        QCOMPARE(Texto(w, "pwd"), contra);
    }

    // Levels 2 and 3 get the administrator buttons and level 1 does not. Level 5 still opens
    // Sectores with those buttons, but the log-in window stays up with the name kept.
    void ventanaPrincipalPorNivel_data()
    {
        QTest::addColumn<int>("nivel");
        QTest::addColumn<bool>("comandosDeAdministrador");
        QTest::addColumn<bool>("ingresa");
        QTest::newRow("usuario") << 1 << false << true;
        QTest::newRow("administrador") << 2 << true << true;
        QTest::newRow("administrador de sistema") << 3 << true << true;
        QTest::newRow("nivel desconocido") << 5 << true << false;
    }

    void ventanaPrincipalPorNivel()
    {
        QFETCH(int, nivel);
        QFETCH(bool, comandosDeAdministrador);
        QFETCH(bool, ingresa);
        BASE_DE_PRUEBA(b);
        // The level is bound as the second parameter, so the same row is reused with each level of
        // the table.
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'eva', ?, 'Eva Sol', ?)",
              {contrasenas::Hash("x"), nivel});
        PantallasDePrueba p(b.sesion());
        auto& [m, v] = p;
        Isesion* w = v.Mostrar<Isesion>();

        IngresarComo(w, "eva", "x");
        QVERIFY(m.mostrados.isEmpty());
        QCOMPARE(b.sesion().estado.NivelUsuario, nivel);
        Sectores* s = v.Cargada<Sectores>();
        QVERIFY(s && s->isVisible());
        QCOMPARE(s->windowTitle(), QString("Usuario: Eva Sol"));
        // The first date label shows today's date as FechaCorta formats it, and the second names
        // the local database.
        QCOMPARE(s->findChild<QLabel*>("LBLFECHA(0)")->text(),
                 "Fecha del servidor: " + FechaCorta(QDate::currentDate()));
        QCOMPARE(s->findChild<QLabel*>("LBLFECHA(1)")->text(), QString("Conectado con base local"));
        // Only "Usuario" and "CBOLETOS" depend on the level. The four buttons in the loop below
        // are shown at every level.
        QCOMPARE(!s->findChild<QPushButton*>("Usuario")->isHidden(), comandosDeAdministrador);
        QCOMPARE(!s->findChild<QPushButton*>("CBOLETOS")->isHidden(), comandosDeAdministrador);
        for (const char* siempre : {"CMDCONSULTA", "CmdBoletos", "CMDVA", "salir"})
            QVERIFY(!s->findChild<QPushButton*>(siempre)->isHidden());
        QCOMPARE(w->isVisible(), !ingresa);
        QCOMPARE(Texto(w, "Usr"), ingresa ? QString() : QString("eva"));
    }

    // A server's link is opened while the window waits, and the attempt logs in on it; the local
    // database opens at the attempt.
    void abreLaConexionMientrasEspera()
    {
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'eva', ?, 'Eva Sol', 1)",
              {contrasenas::Hash("x")});
        PantallasDePrueba p(b.sesion());
        auto& [m, v] = p;
        // The connection name identifies the open link, so a new name means a new link was opened.
        const auto enlace = [&] { return b.sesion().db().connectionName(); };
        const QString antes = enlace();
        Isesion* w = v.Mostrar<Isesion>();
        // On PostgreSQL the test waits until the name changes. Otherwise it waits a fixed 400 ms,
        // and the name must not have changed.
        const bool servidor = BaseDePrueba::EsPostgres();
        if (servidor)
            QTRY_VERIFY(enlace() != antes);
        else
            QTest::qWait(400);
        const QString abierto = enlace();
        QCOMPARE(abierto != antes, servidor);

        IngresarComo(w, "eva", "x");
        QVERIFY(m.mostrados.isEmpty());
        QVERIFY(!w->isVisible());
        // With a server, the attempt logs in on the link opened while waiting. With the local
        // database the name changes at the attempt.
        QCOMPARE(enlace() == abierto, servidor);
    }

    void cfgConEnterAbreLaConfiguracion()
    {
        BASE_DE_PRUEBA(b);
        PantallasDePrueba p(b.sesion());
        auto& [m, v] = p;
        Isesion* w = v.Mostrar<Isesion>();
        auto* usr = w->findChild<QLineEdit*>("Usr");

        // "/CFG" in capitals with Enter opens nothing and stays in the field.
        QTest::keyClicks(usr, "/CFG");
        QTest::keyClick(usr, Qt::Key_Return);
        QVERIFY(!v.Cargada<Configuracion>());  // the name is compared exactly
        QCOMPARE(usr->text(), QString("/CFG"));

        // Lower-case "/cfg" with Enter opens Configuracion, empties the field, loads no Sectores
        // and shows no message.
        Escribir(w, "Usr", "/cfg");
        QTest::keyClick(usr, Qt::Key_Return);
        QVERIFY(v.Cargada<Configuracion>() && v.Cargada<Configuracion>()->isVisible());
        QCOMPARE(usr->text(), QString());
        QVERIFY(!v.Cargada<Sectores>());
        QVERIFY(m.mostrados.isEmpty());
    }

    // Enter walks from the name to the password to the button; only the button logs in.
    void enterMueveElFoco()
    {
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'eva', ?, 'Eva Sol', 2)",
              {contrasenas::Hash("x")});
        PantallasDePrueba p(b.sesion());
        auto& [m, v] = p;
        Isesion* w = v.Mostrar<Isesion>();

        QTest::keyClicks(w->findChild<QLineEdit*>("Usr"), "eva");
        QTest::keyClick(w->findChild<QLineEdit*>("Usr"), Qt::Key_Return);
        QCOMPARE(w->focusWidget(), w->findChild<QLineEdit*>("pwd"));
        QTest::keyClicks(w->findChild<QLineEdit*>("pwd"), "x");
        QTest::keyClick(w->findChild<QLineEdit*>("pwd"), Qt::Key_Return);
        QCOMPARE(w->focusWidget(), w->findChild<QPushButton*>("Ingreso"));
        QVERIFY(!v.Cargada<Sectores>());
        // Enter on the focused button is the only step here that loads Sectores.
        QTest::keyClick(w->findChild<QPushButton*>("Ingreso"), Qt::Key_Return);
        QVERIFY(v.Cargada<Sectores>());
    }

    // A database of another version of the tables: nobody gets in, and the message says why.
    void versionDeLaBase_data()
    {
        QTest::addColumn<QStringList>("sentencias");
        QTest::addColumn<QString>("aviso");
        // Dropping Movimientos and VersionEsquema makes the database look older than the program.
        // The row below sets the stored version one above esquema::VersionActual.
        QTest::newRow("version anterior") << QStringList{"DROP TABLE Movimientos", "DROP TABLE VersionEsquema"}
                                          << "Actualícela con: librecos-admin actualizar";
        QTest::newRow("version mas nueva")
            << QStringList{QString("UPDATE VersionEsquema SET Version = %1").arg(esquema::VersionActual + 1)}
            << QString("más nueva que la versión %1").arg(esquema::VersionActual);
    }

    void versionDeLaBase()
    {
        QFETCH(QStringList, sentencias);
        QFETCH(QString, aviso);
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'eva', ?, 'Eva Sol', 2)",
              {contrasenas::Hash("x")});
        for (const QString& sql : sentencias)
            b.Sql(sql);
        PantallasDePrueba p(b.sesion());
        auto& [m, v] = p;
        Isesion* w = v.Mostrar<Isesion>();

        IngresarComo(w, "eva", "x");
        QCOMPARE(m.mostrados.size(), 1);
        // Only part of the text is compared, so the message must contain the advice for that case.
        QVERIFY2(m.ultimo().contains(aviso), qPrintable(m.ultimo()));
        QCOMPARE(m.mostrados.last().icono, Mensajes::Icono::Critico);
        // The session keeps no level and no user after the refusal.
        QCOMPARE(b.sesion().estado.NivelUsuario, 0);
        QVERIFY(b.sesion().estado.UsuarioActual.isEmpty());
        QVERIFY(!v.Cargada<Sectores>());
        QVERIFY(w->isVisible());
    }

    void sinConexionLaVentanaNoCambia()
    {
        BASE_DE_PRUEBA(b);
        // The session is built over an empty temporary folder, so no database file is found when
        // the log-in is attempted.
        QTemporaryDir vacia;  // no database file under it
        Sesion s(b.config(), vacia.path());
        PantallasDePrueba p(s, 2);
        auto& [m, v] = p;
        Isesion* w = v.Mostrar<Isesion>();

        IngresarComo(w, "eva", "x");
        QCOMPARE(m.mostrados.size(), 1);
        // The message starts with the connection failure and then names the missing file. The
        // window keeps both typed values.
        QVERIFY(
            m.ultimo().startsWith("No se puede establecer una conexion con el servidor solicitado\n"
                                  "No existe el archivo "));
        QCOMPARE(m.mostrados.last().icono, Mensajes::Icono::Critico);
        QVERIFY(w->isVisible());
        QCOMPARE(Texto(w, "Usr"), QString("eva"));
        QCOMPARE(Texto(w, "pwd"), QString("x"));
        QVERIFY(!v.Cargada<Sectores>());
    }
};

PRUEBA_MAIN(TstIsesion)
#include "tst_isesion.moc"
