/*
 * Tests the user list (Usuarios) and the user editor (ABMUsuarios): what the grid shows, which
 * levels may open or save which users, how passwords and new PIDs are handled, and how the login
 * box is checked on focus-out. Each test seeds users with AgregarUsuario and builds
 * PantallasDePrueba for a session at a given access level, unpacking it into the message recorder
 * m and the window host v. Rows are found by PID with FilaDe and opened with a real mouse
 * double-click, and the editor's save button is pressed through Guardar. Whether the editor closed
 * is read only after flushing deferred deletions.
 */
#include "BaseDePrueba.h"
#include "Contexto.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "administration/ABM.h"
#include "administration/ABMUsuarios.h"
#include "administration/Usuarios.h"
#include "codec/Contrasenas.h"
#include "controls/Grilla.h"
#include "data/Usuarios.h"
#include "startup/Consulta.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Starts at row 1 because row 0 is the header; compares column 0 with the PID as text and returns
// -1 when no row matches, so tests need not assume row order.
int FilaDe(Grilla* g, int pid)
{
    for (int f = 1; f < g->Rows(); ++f)
        if (g->TextMatrix(f, 0) == QString::number(pid))
            return f;
    return -1;
}

void DobleClic(Grilla* g, int fila)
{
    // Grid rows count the header as row 0 while the model holds only data rows, so grid row fila
    // is model row fila - 1; the click goes to the centre of that row's first cell.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(fila - 1, 0)).center());
}

QLineEdit* Caja(QWidget* w, const char* nombre)
{
    return w->findChild<QLineEdit*>(nombre);
}

void Guardar(QWidget* editor)
{
    // CmdGrd is the editor's save button.
    QTest::mouseClick(editor->findChild<QPushButton*>("CmdGrd"), Qt::LeftButton);
}

// A closed editor is gone once the deferred deletions run.
bool EditorAbierto(Ventanas& v)
{
    // A closed editor is removed with a deferred delete, so without flushing these events Cargada
    // would still return it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return v.Cargada<ABMUsuarios>() && v.Cargada<ABMUsuarios>()->isVisible();
}

void AgregarUsuario(BaseDePrueba& b, int pid, const QString& nusuario, const QString& contra, int nivel)
{
    // The password is stored hashed, and the full name is the login in upper case ("ana" gives
    // "ANA"), which later checks rely on.
    b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (?, ?, ?, ?, ?)",
          {pid, nusuario, contrasenas::Hash(contra), nusuario.toUpper(), nivel});
}

}  // namespace

// The list of users and the editor: who may be changed, how passwords and keys are kept.
class TstAbmUsuarios : public QObject {
    Q_OBJECT

private slots:
    void grillaMuestraLosUsuariosSinContrasena()
    {
        BASE_DE_PRUEBA(b);
        AgregarUsuario(b, 3, "ana", "a", 1);
        AgregarUsuario(b, 5, "raro", "r", 7);
        PantallasDePrueba p(b.sesion(), 2);
        auto& [m, v] = p;
        Grilla* msf = v.Mostrar<Usuarios>()->findChild<Grilla*>("msf");

        // Five columns: ID, login, password, full name and level.
        QCOMPARE(msf->Cols(), 5);
        const QStringList encabezado{"ID", "Nombre usuario", "Contraseña", "Nombre completo", "Nvl acc"};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(msf->TextMatrix(0, c), encabezado[c]);
        QCOMPARE(msf->Rows(), 3);
        const int ana = FilaDe(msf, 3);
        QCOMPARE(msf->TextMatrix(ana, 1), QString("ana"));
        // The password column shows "**" instead of the stored hash.
        QCOMPARE(msf->TextMatrix(ana, 2), QString("**"));
        QCOMPARE(msf->TextMatrix(ana, 3), QString("ANA"));
        // Known levels are shown as number and name; level 7 has no name and shows an empty cell.
        QCOMPARE(msf->TextMatrix(ana, 4), QString("1-Usuario"));
        QCOMPARE(msf->TextMatrix(FilaDe(msf, 5), 4), QString());

        // The header row holds no user.
        QHeaderView* h = msf->horizontalHeader();
        // Double-clicks the header's first section: no editor opens and no message is shown.
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionPosition(0) + 5, h->height() / 2));
        QVERIFY(!v.Cargada<ABMUsuarios>());
        QVERIFY(m.mostrados.isEmpty());
    }

    void cambioSegunNiveles_data()
    {
        // propio is the logged-in level, nivel the level of the user being opened, and an empty
        // rechazo means the editor must open.
        QTest::addColumn<int>("propio");
        QTest::addColumn<int>("nivel");
        QTest::addColumn<QString>("rechazo");
        const QString porEncima = "No se puede modificar un nivel por encima al suyo";
        QTest::newRow("2 abre 0") << 2 << 0 << "";
        QTest::newRow("2 abre 1") << 2 << 1 << "";
        QTest::newRow("2 abre 2") << 2 << 2 << "";
        // Level 2 may open users up to its own level but not above it.
        QTest::newRow("2 no abre 3") << 2 << 3 << porEncima;
        // Level 3 opening another level-3 user gets the system-administrator refusal instead.
        QTest::newRow("3 no abre 3") << 3 << 3 << "No se puede borrar un administrador de sistema";
        // Level 5 is unknown and is treated as above even level 3.
        QTest::newRow("3 no abre un nivel desconocido") << 3 << 5 << porEncima;
    }

    void cambioSegunNiveles()
    {
        QFETCH(int, propio);
        QFETCH(int, nivel);
        QFETCH(QString, rechazo);
        BASE_DE_PRUEBA(b);
        AgregarUsuario(b, 8, "luis", "clave", nivel);
        // PantallasDePrueba takes the level as qint16.
        PantallasDePrueba p(b.sesion(), static_cast<qint16>(propio));
        auto& [m, v] = p;
        Grilla* msf = v.Mostrar<Usuarios>()->findChild<Grilla*>("msf");

        DobleClic(msf, FilaDe(msf, 8));
        if (!rechazo.isEmpty()) {
            QCOMPARE(m.textos(), QStringList{rechazo});
            QCOMPARE(m.mostrados.last().titulo, QString("Acceso denegado"));
            QCOMPARE(m.mostrados.last().icono, Mensajes::Icono::Informacion);
            QVERIFY(!EditorAbierto(v));
            return;
        }
        QVERIFY(m.mostrados.isEmpty());
        QVERIFY(EditorAbierto(v));
        ABMUsuarios* e = v.Cargada<ABMUsuarios>();
        QCOMPARE(Caja(e, "Usr")->text(), QString("luis"));
        // An existing user opens with an empty password box and never shows the stored hash.
        QCOMPARE(Caja(e, "Pass")->text(), QString());
        QCOMPARE(Caja(e, "NComp")->text(), QString("LUIS"));
        // The level list's row index equals the level number.
        QCOMPARE(e->findChild<QListWidget*>("Niv")->currentRow(), nivel);
    }

    // An existing user opens with an empty password box; left empty, the stored password stays.
    void contrasenaVaciaConservaLaGuardada()
    {
        BASE_DE_PRUEBA(b);
        AgregarUsuario(b, 4, "eva", "Vieja", 1);
        // Keeps the stored hash so the save can be shown to leave it untouched.
        const QString antes = Escalar(b.sesion(), "SELECT Contra FROM Usuarios WHERE PID = 4")->toString();
        PantallasDePrueba p(b.sesion(), 2);
        auto& [m, v] = p;
        Grilla* msf = v.Mostrar<Usuarios>()->findChild<Grilla*>("msf");

        DobleClic(msf, FilaDe(msf, 4));
        ABMUsuarios* e = v.Cargada<ABMUsuarios>();
        Escribir(e, "NComp", "Eva Sol");
        // Row 2 is level 2, shown in the grid as "2-Administrador".
        e->findChild<QListWidget*>("Niv")->setCurrentRow(2);
        Guardar(e);
        QVERIFY(!EditorAbierto(v));
        QCOMPARE(Escalar(b.sesion(), "SELECT Contra FROM Usuarios WHERE PID = 4")->toString(), antes);
        // The list grid is refreshed on save without being reopened.
        QCOMPARE(msf->TextMatrix(FilaDe(msf, 4), 3), QString("Eva Sol"));
        QCOMPARE(msf->TextMatrix(FilaDe(msf, 4), 4), QString("2-Administrador"));

        DobleClic(msf, FilaDe(msf, 4));
        e = v.Cargada<ABMUsuarios>();
        QCOMPARE(Caja(e, "Pass")->text(), QString());
        Escribir(e, "Pass", "Nueva");
        Guardar(e);
        // Once a password is typed it replaces the old one, so the old password stops validating.
        QVERIFY(!usuarios::ValidarUsuario(b.sesion(), "eva", "Vieja").Valido);
        QVERIFY(usuarios::ValidarUsuario(b.sesion(), "eva", "Nueva").Valido);
        QVERIFY(m.mostrados.isEmpty());
    }

    void altaDeUsuario_data()
    {
        QTest::addColumn<QList<int>>("existentes");
        QTest::addColumn<int>("pid");
        QTest::newRow("tabla vacia") << QList<int>{} << 1;
        // The new PID is one past the highest existing PID, whatever the insertion order: {9, 4}
        // gives 10, and an empty table gives 1.
        QTest::newRow("tras el mayor") << QList<int>{9, 4} << 10;
    }

    void altaDeUsuario()
    {
        QFETCH(QList<int>, existentes);
        QFETCH(int, pid);
        BASE_DE_PRUEBA(b);
        for (int e : existentes)
            AgregarUsuario(b, e, QStringLiteral("u%1").arg(e), "x", 1);
        PantallasDePrueba p(b.sesion(), 2);
        auto& [m, v] = p;
        Usuarios* lista = v.Mostrar<Usuarios>();

        // CmdAlta opens the editor empty, with level row 0 selected.
        QTest::mouseClick(lista->findChild<QPushButton*>("CmdAlta"), Qt::LeftButton);
        QVERIFY(EditorAbierto(v));
        ABMUsuarios* e = v.Cargada<ABMUsuarios>();
        for (const char* caja : {"Usr", "Pass", "NComp"})
            QCOMPARE(Caja(e, caja)->text(), QString());
        QCOMPARE(e->findChild<QListWidget*>("Niv")->currentRow(), 0);

        // Incomplete input is ignored; a new user needs a password.
        Escribir(e, "Usr", "nuevo");
        Escribir(e, "NComp", "Nuevo Usuario");
        // No password yet, so the save is ignored: the editor stays open and no row is written.
        Guardar(e);
        QVERIFY(EditorAbierto(v));
        QVERIFY(!Escalar(b.sesion(), "SELECT PID FROM Usuarios WHERE Nusuario = 'nuevo'"));

        Escribir(e, "Pass", "Clave");
        Guardar(e);
        QVERIFY(!EditorAbierto(v));
        QCOMPARE(Escalar(b.sesion(), "SELECT PID FROM Usuarios WHERE Nusuario = 'nuevo'")->toInt(), pid);
        const UsuarioReg r = usuarios::ValidarUsuario(b.sesion(), "nuevo", "Clave");
        QVERIFY(r.Valido);
        // Level 0 because the level list was left at row 0.
        QCOMPARE(r.Nivel, 0);
        QCOMPARE(r.Nombre, QString("Nuevo Usuario"));
        QVERIFY(FilaDe(lista->findChild<Grilla*>("msf"), pid) > 0);
        QVERIFY(m.mostrados.isEmpty());
    }

    void nombreDeUsuarioAlSalirDeLaCaja_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<bool>("aviso");
        QTest::addColumn<Qt::FocusReason>("motivo");
        // "Juan Perez" is lowered to "juan perez" and warned about because of the space.
        QTest::newRow("blanco") << "Juan Perez"
                                << "juan perez" << true << Qt::TabFocusReason;
        QTest::newRow("arroba") << "j@p"
                                << "j@p" << true << Qt::MouseFocusReason;
        QTest::newRow("numeral") << "j#1"
                                 << "j#1" << true << Qt::TabFocusReason;
        // Upper case alone is lowered silently, with no warning.
        QTest::newRow("mayusculas") << "JPEREZ"
                                    << "jperez" << false << Qt::TabFocusReason;
        // Neither another program nor the box's pop-up menu takes the focus away from the editor.
        QTest::newRow("otro programa") << "Juan Perez"
                                       << "Juan Perez" << false << Qt::ActiveWindowFocusReason;
        QTest::newRow("menu de la caja") << "Juan Perez"
                                         << "Juan Perez" << false << Qt::PopupFocusReason;
    }

    void nombreDeUsuarioAlSalirDeLaCaja()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        QFETCH(bool, aviso);
        QFETCH(Qt::FocusReason, motivo);
        BASE_DE_PRUEBA(b);
        PantallasDePrueba p(b.sesion(), 2);
        auto& [m, v] = p;
        ABMUsuarios* e = v.Obtener<ABMUsuarios>();
        // Loads the editor directly instead of opening it from the list.
        e->Cambio(1, QString(), QString(), 0, QString(), 0);

        Escribir(e, "Usr", tecleado);
        // A synthetic focus-out carries the chosen reason and is delivered synchronously to the
        // login box.
        QFocusEvent salida(QEvent::FocusOut, motivo);
        QApplication::sendEvent(Caja(e, "Usr"), &salida);
        QCOMPARE(Caja(e, "Usr")->text(), queda);
        if (!aviso) {
            QVERIFY(m.mostrados.isEmpty());
            return;
        }
        QCOMPARE(m.textos(), QStringList{"El Nombre de usuario no debe tener espacios ni caracteres especiales"});
        QCOMPARE(m.mostrados.last().icono, Mensajes::Icono::Ninguno);
        QCOMPARE(m.mostrados.last().botones, Mensajes::Botones::Aceptar);
        QCOMPARE(m.mostrados.last().titulo, Mensajes::TituloPorDefecto());
    }

    // The editor stays open across a log-out: the user logged in now decides whether it saves.
    void guardarPideNivelDeAdministrador()
    {
        BASE_DE_PRUEBA(b);
        AgregarUsuario(b, 2, "jefe", "Vieja", 2);
        PantallasDePrueba p(b.sesion(), 2);
        auto& [m, v] = p;
        ABMUsuarios* e = v.Obtener<ABMUsuarios>();
        e->Cambio(2, "jefe", QString(), 2, "JEFE", 1);
        QVERIFY(EditorAbierto(v));

        // The level drops after the editor has opened, so the save must check the current level
        // and not the level at opening time.
        b.sesion().estado.NivelUsuario = 1;
        e->findChild<QListWidget*>("Niv")->setCurrentRow(1);
        Escribir(e, "Pass", "Robada");
        Guardar(e);
        QCOMPARE(m.textos(), QStringList{"Su nivel de acceso no permite guardar este usuario"});
        QCOMPARE(m.mostrados.last().titulo, QString("Acceso denegado"));
        QVERIFY(usuarios::ValidarUsuario(b.sesion(), "jefe", "Vieja").Valido);
        // The stored password and level are both left as they were.
        QCOMPARE(Escalar(b.sesion(), "SELECT Nivel FROM Usuarios WHERE PID = 2")->toInt(), 2);
    }

    void pantallasDeAdministracionRechazanNivelUno_data()
    {
        QTest::addColumn<int>("pantalla");
        QTest::newRow("ABM") << 0;
        QTest::newRow("Usuarios") << 1;
        QTest::newRow("ABMUsuarios") << 2;
    }

    void pantallasDeAdministracionRechazanNivelUno()
    {
        QFETCH(int, pantalla);
        BASE_DE_PRUEBA(b);
        PantallasDePrueba p(b.sesion(), 1);
        auto& [m, v] = p;
        QWidget* abierta = nullptr;
        // The data column holds an int because a data row cannot carry a type; the switch maps 0,
        // 1 and 2 to the three screens.
        switch (pantalla) {
            case 0:
                abierta = v.Mostrar<ABM>();
                break;
            case 1:
                abierta = v.Mostrar<Usuarios>();
                break;
            default:
                abierta = v.Mostrar<ABMUsuarios>();
                break;
        }
        // Each admin screen refuses level 1 by returning nullptr and showing exactly one denial.
        QVERIFY(!abierta);
        QCOMPARE(m.mostrados.size(), 1);
        QCOMPARE(m.mostrados.last().titulo, QString("Acceso denegado"));
    }
};

PRUEBA_MAIN(TstAbmUsuarios)
#include "tst_abmusuarios.moc"
