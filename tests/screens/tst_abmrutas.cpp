/*
 * Exercises the AbmRutas route screen, mostly by keyboard, and compares the on-screen list with
 * the Rutas table after each change. PantallaRutas seeds routes 3 NORTE and 8 COSTA with two
 * services on route 3, opens the screen for a level-2 user, and offers helpers that move the focus
 * with Tab and read both the list and the table. Successful adds, renames and deletions are
 * expected to write Movimientos rows whose Operacion starts with RUTA; refused or failed ones
 * write none.
 */
#include "BaseDePrueba.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "administration/AbmRutas.h"
#include "startup/Consulta.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

namespace {

// Routes 3 NORTE (two services) and 8 COSTA, on a screen opened by a user of level 2.
struct PantallaRutas {
    // Must outlive the helper; Tabla queries through its session.
    BaseDePrueba& b;
    PantallasDePrueba p;
    AbmRutas* w = nullptr;

    // PantallasDePrueba receives level 2, so the screen opens; nivelRequerido shows that level 1
    // gets no window.
    explicit PantallaRutas(BaseDePrueba& base) : b(base), p(base.sesion(), 2)
    {
        b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (3, 'NORTE'), (8, 'COSTA')");
        b.Sql("INSERT INTO Servicios (PID, codigo, numero, ruta) VALUES (1, 1, 1, 3), (2, 1, 2, 3)");
        w = p.v.Mostrar<AbmRutas>();
    }
    template <class T> T* C(const char* nombre) const { return w->findChild<T*>(nombre); }
    QStringList Lista() const
    {
        QStringList l;
        for (int i = 0; i < C<QListWidget>("LISTA")->count(); ++i)
            l << C<QListWidget>("LISTA")->item(i)->text();
        return l;
    }
    // Reads the table as "PID Ruta" in PID order, the same text the list items show, so Lista() ==
    // Tabla() checks the screen against the database.
    QStringList Tabla() const
    {
        QStringList l;
        Consulta c(b.sesion(), "SELECT PID, Ruta FROM Rutas ORDER BY PID");
        while (c.Siguiente())
            l << c.Valor(0).toString() + ' ' + c.Valor(1).toString();
        return l;
    }
    // In add mode the label holds the next PID: with routes 3 and 8 it reads 9.
    QString Pid() const { return C<QLabel>("LblPid")->text(); }
    QString Am() const { return C<QPushButton>("AM")->text(); }
    static void Tecla(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        // Sends the key to whatever widget has the focus, as a user typing would.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(tecla), mod);
    }
    // Tab (or Shift+Tab) until the control has the focus.
    static bool IrA(const char* nombre, bool atras = false)
    {
        // At most ten Tab presses; false means the control was not reached, which callers check
        // with QVERIFY.
        for (int i = 0; i < 10; ++i) {
            if (QApplication::focusWidget()->objectName() == QLatin1String(nombre))
                return true;
            Tecla(atras ? Qt::Key_Backtab : Qt::Key_Tab, atras ? Qt::ShiftModifier : Qt::NoModifier);
        }
        return false;
    }
    // Chooses a row of the list with the arrows and Enter.
    static bool Elegir(int tecla)
    {
        // Goes back with Shift+Tab to the list, moves with the given key and loads the row with
        // Return; the focus then lands on Nombre.
        if (!IrA("LISTA", true))
            return false;
        Tecla(tecla);
        Tecla(Qt::Key_Return);
        return true;
    }
    static void Reemplazar(const char* texto)
    {
        // Ctrl+A selects the focused field's text so the typed text replaces it.
        Tecla(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), texto);
    }
};

}  // namespace

class TstAbmRutas : public QObject {
    Q_OBJECT

private slots:
    // Add, rename, a route in use refused, an unused one deleted: keys only, where the focus is.
    void porTeclado()
    {
        BASE_DE_PRUEBA(b);
        PantallaRutas p(b);
        auto& m = p.p.m;
        QCOMPARE(p.w->windowTitle(), QString("ABM RUTAS"));
        QVERIFY(QTest::qWaitForWindowActive(p.w));
        QCOMPARE(p.Lista(), (QStringList{"3 NORTE", "8 COSTA"}));
        QCOMPARE(p.Pid(), QString("9"));
        // Borrar starts disabled because no route is loaded yet.
        QVERIFY(!p.C<QPushButton>("Borrar")->isEnabled());

        QVERIFY(p.IrA("Nombre"));
        // The surrounding spaces are trimmed: the route is stored as SUR with PID 9.
        QTest::keyClicks(QApplication::focusWidget(), "  SUR  ");
        QVERIFY(p.IrA("AM"));
        p.Tecla(Qt::Key_Return);
        QCOMPARE(p.Tabla(), (QStringList{"3 NORTE", "8 COSTA", "9 SUR"}));
        QCOMPARE(p.Lista(), p.Tabla());
        // After adding, the screen switches to editing the new route and marks it in the list.
        QCOMPARE(p.Am(), QString("Modificar"));
        QCOMPARE(p.Pid(), QString("9"));
        QCOMPARE(p.C<QListWidget>("LISTA")->currentItem()->text(), QString("9 SUR"));

        QVERIFY(p.Elegir(Qt::Key_Up));  // from the last row to 8 COSTA
        QCOMPARE(p.Pid(), QString("8"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("Nombre"));
        p.Reemplazar("COSTA ATLANTICA");
        QVERIFY(p.IrA("AM"));
        p.Tecla(Qt::Key_Return);
        QCOMPARE(p.Tabla(), (QStringList{"3 NORTE", "8 COSTA ATLANTICA", "9 SUR"}));
        QCOMPARE(p.Lista(), p.Tabla());

        QVERIFY(p.Elegir(Qt::Key_Home));
        QVERIFY(p.IrA("Borrar"));
        p.Tecla(Qt::Key_Return);
        // The confirmation is answered yes, then the deletion is refused because two services use
        // route 3; the table still holds 3 routes.
        QCOMPARE(m.textos(),
                 (QStringList{"¿Borra la ruta 3 NORTE?", "No se puede borrar la ruta 3 NORTE: la usan 2 servicios."}));
        QCOMPARE(p.Tabla().size(), 3);

        QVERIFY(p.Elegir(Qt::Key_End));
        QVERIFY(p.IrA("Borrar"));
        p.Tecla(Qt::Key_Return);
        QCOMPARE(m.ultimo(), QString("¿Borra la ruta 9 SUR?"));
        QCOMPARE(p.Tabla(), (QStringList{"3 NORTE", "8 COSTA ATLANTICA"}));
        QCOMPARE(p.Lista(), p.Tabla());
        // With 9 deleted the highest PID is 8 again, so 9 is offered once more.
        QCOMPARE(p.Am(), QString("Agregar"));
        QCOMPARE(p.Pid(), QString("9"));
        // Three changes went through: the add, the rename and the deletion of 9; the refused
        // deletion writes nothing.
        QCOMPARE(Escalar(b.sesion(), "SELECT COUNT(*) FROM Movimientos WHERE Operacion LIKE 'RUTA%'")->toInt(), 3);
    }

    // Messages: what the screen refuses, a route another office changed, a deletion not confirmed.
    void mensajes_data()
    {
        QTest::addColumn<int>("fila");  // -1: a new route
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("boton");
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QStringList>("tabla");
        // Route 8 as the other session leaves it.
        const QStringList igual{"3 NORTE", "8 PLAYA"};
        const QString cambiada =
            "Otra oficina modificó o borró la ruta 8 COSTA mientras tanto. Se muestra la lista actual.";
        QTest::newRow("blank name") << -1 << "   "
                                    << "AM" << true << "Escriba el nombre de la ruta"
                                    << QStringList{"3 NORTE", "8 COSTA"};
        QTest::newRow("blank rename") << 1 << ""
                                      << "AM" << true << "Escriba el nombre de la ruta"
                                      << QStringList{"3 NORTE", "8 COSTA"};
        // Here a second session renames route 8 to PLAYA after it was loaded; saving or deleting
        // then finds it changed, shows the message and re-reads the list.
        QTest::newRow("renamed meanwhile") << 1 << "SUR"
                                           << "AM" << true << cambiada << igual;
        QTest::newRow("deleted after renaming") << 1 << ""
                                                << "Borrar" << true << cambiada << igual;
        QTest::newRow("not confirmed") << 1 << ""
                                       << "Borrar" << false << "¿Borra la ruta 8 COSTA?"
                                       << QStringList{"3 NORTE", "8 COSTA"};
    }

    void mensajes()
    {
        QFETCH(int, fila);
        QFETCH(QString, nombre);
        QFETCH(QString, boton);
        QFETCH(bool, confirma);
        QFETCH(QString, mensaje);
        QFETCH(QStringList, tabla);
        BASE_DE_PRUEBA(b);
        PantallaRutas p(b);
        auto* lista = p.C<QListWidget>("LISTA");
        if (fila >= 0) {
            lista->setCurrentRow(fila);
            // Loads the row the way a double-click does, putting the screen in edit mode.
            emit lista->itemDoubleClicked(lista->item(fila));
        }
        // Only rows expecting the "Otra oficina" message change route 8 from a second session,
        // after the row is loaded and before the button is pressed.
        if (mensaje.startsWith("Otra oficina"))
            Ejecutar(*b.OtraSesion(), "UPDATE Rutas SET Ruta = 'PLAYA' WHERE PID = 8");
        p.C<QLineEdit>("Nombre")->setText(nombre);
        // Only the unconfirmed row queues an answer, No, for the deletion prompt.
        if (!confirma)
            p.p.m.respuestas.enqueue(Mensajes::Respuesta::No);
        p.C<QPushButton>(qPrintable(boton))->click();
        QCOMPARE(p.p.m.ultimo(), mensaje);
        QCOMPARE(p.Tabla(), tabla);
        QCOMPARE(p.Lista(), tabla);
        // None of these rows leaves a RUTA movement.
        QCOMPARE(Escalar(b.sesion(), "SELECT COUNT(*) FROM Movimientos WHERE Operacion LIKE 'RUTA%'")->toInt(), 0);
    }

    // A database error is shown and the screen stays usable.
    void errorDeBase()
    {
        BASE_DE_PRUEBA(b);
        PantallaRutas p(b);
        // Dropping the table makes the insert fail.
        b.Sql("DROP TABLE Rutas");
        p.C<QLineEdit>("Nombre")->setText("SUR");
        p.C<QPushButton>("AM")->click();
        QCOMPARE(p.p.m.mostrados.size(), 1);
        QCOMPARE(p.p.m.mostrados.last().icono, Mensajes::Icono::Critico);
        QVERIFY(p.w->isVisible());
        // The failed add keeps the screen in add mode.
        QCOMPARE(p.Am(), QString("Agregar"));
    }

    void nivelRequerido()
    {
        BASE_DE_PRUEBA(b);
        // With level 1 Mostrar returns null after showing one message.
        PantallasDePrueba p(b.sesion(), 1);
        QVERIFY(!p.v.Mostrar<AbmRutas>());
        QCOMPARE(p.m.mostrados.size(), 1);
    }
};

PRUEBA_MAIN(TstAbmRutas)
#include "tst_abmrutas.moc"
