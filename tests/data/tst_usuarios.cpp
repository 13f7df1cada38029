/*
 * Exercises the users module against a test base: each test seeds Usuarios rows with plain SQL,
 * calls the usuarios function under test and reads the stored Contra column back through Guardada
 * to see what was persisted. ValidarUsuario is checked for level, validity and identity across
 * name case, unknown and disabled users, and a row requested through AnticiparIngreso before the
 * shape check. Other tests cover the one-time rewrite of readable passwords into hashes, listing,
 * the next PID, adding over a taken PID and modifying with an empty password. Each test opens its
 * own base through BASE_DE_PRUEBA.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "codec/Contrasenas.h"
#include "codec/Tbase.h"
#include "data/Usuarios.h"
#include "database/Forma.h"
#include "startup/Consulta.h"

#include <QTest>

// Users on a real engine: the log-in check, password storage and keys.
class TstUsuarios : public QObject {
    Q_OBJECT

    static QString Guardada(Sesion& s, int pid)
    {
        // Reads the raw Contra text for a PID, so tests compare what is stored rather than what
        // ValidarUsuario reports; callers only ask for PIDs they inserted, since the result is
        // dereferenced directly.
        return Escalar(s, "SELECT Contra FROM Usuarios WHERE PID = ?", {pid})->toString();
    }

private slots:
    // Level 0 means no level was granted, so valido is checked on its own: "baja" with the right
    // password is valid at level 0, and with a wrong one it is not valid. "JPEREZ" finds the
    // stored 'jperez', so the name lookup ignores case, while "clave1" against "Clave1" fails, so
    // the password check does not.
    void validarUsuario_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("contra");
        QTest::addColumn<int>("nivel");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<bool>(
            "anticipada");  // the user's row sent ahead with the check of the shape, as the log-in does

        QTest::newRow("nombre en mayusculas") << "JPEREZ"
                                              << "Clave1" << 2 << true << false;
        QTest::newRow("anticipada") << "JPEREZ"
                                    << "Clave1" << 2 << true << true;
        QTest::newRow("anticipada, desconocido") << "nadie"
                                                 << "Clave1" << 0 << false << true;
        QTest::newRow("contrasena distingue mayusculas") << "jperez"
                                                         << "clave1" << 0 << false << false;
        QTest::newRow("desconocido") << "nadie"
                                     << "Clave1" << 0 << false << false;
        // The quoted text must be taken as a literal user name: it matches no row and grants
        // nothing.
        QTest::newRow("comilla en el nombre") << "jperez' or '1'='1"
                                              << "Clave1" << 0 << false << false;
        QTest::newRow("inhabilitado") << "baja"
                                      << "Clave1" << 0 << true << false;
        QTest::newRow("inhabilitado con otra contrasena") << "baja"
                                                          << "x" << 0 << false << false;
    }

    void validarUsuario()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, contra);
        QFETCH(int, nivel);
        QFETCH(bool, valido);
        QFETCH(bool, anticipada);
        BASE_DE_PRUEBA(b);
        const QString hash = contrasenas::Hash("Clave1");
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'jperez', ?, 'Juan Perez', 2)",
              {hash});
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (2, 'baja', ?, 'Ana Baja', 0)",
              {hash});

        // The row is requested ahead of ComprobarBase, in the order the log-in uses, and the shape
        // check must still find the base usable afterwards.
        if (anticipada) {
            usuarios::AnticiparIngreso(b.sesion(), usuario);
            QVERIFY(forma::ComprobarBase(b.sesion()).usable());
        }
        const UsuarioReg r = usuarios::ValidarUsuario(b.sesion(), usuario, contra);
        QCOMPARE(r.Nivel, nivel);
        QCOMPARE(r.Valido, valido);
        // Identity is checked only when a level was granted, so the valid level-0 row for "baja"
        // skips it; Fecha must be the server's date taken from the session.
        if (nivel > 0) {
            QCOMPARE(r.Nombre, QString("Juan Perez"));
            QCOMPARE(r.PID, 1);
            QCOMPARE(r.Fecha, b.sesion().FechaServidor());
        }
        QCOMPARE(Guardada(b.sesion(), 1), hash);  // a hash is never rewritten
    }

    // Rows written before hashing are accepted once and then hold a hash; nothing readable is left.
    void contrasenaLegibleSeReescribe_data()
    {
        QTest::addColumn<QString>("guardada");
        QTest::newRow("texto plano") << "secreto";
        QTest::newRow("base64") << Tbase::CodificarBase64("secreto");
    }

    // Trace for both rows: the wrong "otra" leaves the stored text as it was; "secreto" validates
    // whether Contra held it as plain text or as base64, and Contra is then replaced by a value
    // EsHash accepts that no longer contains the word.
    void contrasenaLegibleSeReescribe()
    {
        QFETCH(QString, guardada);
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (4, 'viejo', ?, 'Viejo', 1)",
              {guardada});

        QVERIFY(!usuarios::ValidarUsuario(b.sesion(), "viejo", "otra").Valido);
        QCOMPARE(Guardada(b.sesion(), 4), guardada);  // a wrong password changes nothing

        QVERIFY(usuarios::ValidarUsuario(b.sesion(), "viejo", "secreto").Valido);
        const QString nueva = Guardada(b.sesion(), 4);
        QVERIFY(contrasenas::EsHash(nueva));
        QVERIFY(!nueva.contains("secreto"));
        // A second log-in must verify against the rewritten hash and leave it as it is, so the
        // hash is not written again on each log-in.
        const UsuarioReg otraVez = usuarios::ValidarUsuario(b.sesion(), "viejo", "secreto");
        QVERIFY(otraVez.Valido);
        QCOMPARE(otraVez.Nivel, 1);
        QCOMPARE(Guardada(b.sesion(), 4), nueva);
    }

    void listarUsuarios()
    {
        BASE_DE_PRUEBA(b);
        // An empty table reports Cantidad -1, not 0; once rows exist, Cantidad is the row count.
        QCOMPARE(usuarios::ListarUsuarios(b.sesion()).Cantidad, -1);
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (3, 'ana', 'h', 'Ana Gil', 1)");
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (9, 'luis', 'k', 'Luis Paz', 2)");
        const ListaUsuarios l = usuarios::ListarUsuarios(b.sesion());
        QCOMPARE(l.Cantidad, 2);
        QCOMPARE(l.Reg.size(), 2);
        // Row order is not assumed, so luis is picked by PID; Contra comes back as stored, here
        // not a hash.
        const UsuarioReg& luis = l.Reg[l.Reg[0].PID == 9 ? 0 : 1];
        QCOMPARE(luis.PID, 9);
        QCOMPARE(luis.Nusuario, QString("luis"));
        QCOMPARE(luis.Contra, QString("k"));
        QCOMPARE(luis.Nombre, QString("Luis Paz"));
        QCOMPARE(luis.Nivel, 2);
    }

    void proximoPidUsuario()
    {
        BASE_DE_PRUEBA(b);
        // The next PID is the highest PID plus one, not the count or the last insert: 1 on an
        // empty table, and 13 once 12 and 5 exist.
        QCOMPARE(usuarios::ProximoPidUsuario(b.sesion()), 1);
        b.Sql(
            "INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (12, 'a', '', 'A', 1), (5, 'b', '', "
            "'B', 1)");
        QCOMPARE(usuarios::ProximoPidUsuario(b.sesion()), 13);
    }

    void agregarGuardaElHashYNoPisaUnaClaveTomada()
    {
        BASE_DE_PRUEBA(b);
        // Aggregate order is level, name, user name, PID, password, valid flag, date, as the level
        // 2 and PID 7 checks in the modify test bear out.
        UsuarioReg u{1, "Eva Sol", "eva", 1, "Secreta", false, {}};
        // AgregarUsuario returns the PID it used; the password is stored as a hash that validates.
        QCOMPARE(usuarios::AgregarUsuario(b.sesion(), u), 1);
        QVERIFY(contrasenas::EsHash(Guardada(b.sesion(), 1)));
        QVERIFY(usuarios::ValidarUsuario(b.sesion(), "eva", "Secreta").Valido);

        // Another office took the offered PID meanwhile: this user gets the next free one.
        UsuarioReg otro{1, "Leo Mar", "leo", 1, "Otra", false, {}};
        QCOMPARE(usuarios::AgregarUsuario(b.sesion(), otro), 2);
        QCOMPARE(Escalar(b.sesion(), "SELECT Nusuario FROM Usuarios WHERE PID = ?", {1})->toString(), QString("eva"));
    }

    // An empty Contra in ModificarUsuario updates name, user name and level but keeps the stored
    // hash, so "Vieja" still validates under the new name eva2; a non-empty Contra is stored
    // hashed and replaces it, after which only "Nueva" validates.
    void modificarConContrasenaVaciaConservaLaGuardada()
    {
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (7, 'eva', ?, 'Eva', 1)",
              {contrasenas::Hash("Vieja")});
        const QString antes = Guardada(b.sesion(), 7);

        usuarios::ModificarUsuario(b.sesion(), UsuarioReg{2, "Eva Sol", "eva2", 7, "", false, {}});
        QCOMPARE(Guardada(b.sesion(), 7), antes);
        const UsuarioReg r = usuarios::ValidarUsuario(b.sesion(), "eva2", "Vieja");
        QVERIFY(r.Valido);
        QCOMPARE(r.Nivel, 2);
        QCOMPARE(r.Nombre, QString("Eva Sol"));

        usuarios::ModificarUsuario(b.sesion(), UsuarioReg{2, "Eva Sol", "eva2", 7, "Nueva", false, {}});
        QVERIFY(contrasenas::EsHash(Guardada(b.sesion(), 7)));
        QVERIFY(!usuarios::ValidarUsuario(b.sesion(), "eva2", "Vieja").Valido);
        QVERIFY(usuarios::ValidarUsuario(b.sesion(), "eva2", "Nueva").Valido);
    }
};

PRUEBA_GUILESS_MAIN(TstUsuarios)
#include "tst_usuarios.moc"
