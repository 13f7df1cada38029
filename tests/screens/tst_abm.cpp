/*
 * Drives the administration menu as a user would: checks each button's name, caption and
 * top-to-bottom order, then that clicks open the users and configuration screens and that leaving
 * the menu closes it while what it opened stays. A data-driven test clicks the conciliation,
 * movements and routes buttons at several levels and expects the window to open at level 2 or 3
 * and a message instead at level 1. PantallasDePrueba holds the messages and windows of each test.
 */
#include "BaseDePrueba.h"
#include "Contexto.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "administration/ABM.h"
#include "administration/Usuarios.h"
#include "session/Configuracion.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <tuple>

// The administration menu: its buttons, top to bottom, and what the built-in ones open.
class TstAbm : public QObject {
    Q_OBJECT

private slots:
    void menu()
    {
        BASE_DE_PRUEBA(b);
        PantallasDePrueba p(b.sesion(), 2);
        // Binds the test's message recorder and windows, in the order PantallasDePrueba declares
        // them.
        auto& [m, v] = p;
        ABM* w = v.Mostrar<ABM>();
        QCOMPARE(w->windowTitle(), QString("ABM'S"));

        const QList<QPair<const char*, QString>> botones{{"Usuariosx", "Usuarios"},
                                                         {"Command2", "Desasignacion de Boletos y librecos"},
                                                         {"AMSectores", "Sectores"},
                                                         {"Command3", "Servicios"},
                                                         {"Command4", "Rutas"},
                                                         {"Command5", "Formularios"},
                                                         {"Configurar", "Configurar programa"},
                                                         {"Command1", "Salir"}};
        // Each button must sit strictly below the one before; starting at -1 lets the first pass.
        int y = -1;
        for (const auto& [nombre, caption] : botones) {
            auto* boton = w->findChild<QPushButton*>(nombre);
            QVERIFY2(boton, nombre);
            QCOMPARE(boton->text(), caption);
            QVERIFY(boton->y() > y);
            y = boton->y();
        }

        // Before any click the menu is the only top-level window.
        QCOMPARE(QApplication::topLevelWidgets().size(), 1);

        QTest::mouseClick(w->findChild<QPushButton*>("Usuariosx"), Qt::LeftButton);
        QVERIFY(v.Cargada<Usuarios>() && v.Cargada<Usuarios>()->isVisible());
        QTest::mouseClick(w->findChild<QPushButton*>("Configurar"), Qt::LeftButton);
        QVERIFY(v.Cargada<Configuracion>() && v.Cargada<Configuracion>()->isVisible());

        // Leaving the menu leaves the screens it opened.
        QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        // The exit click schedules the menu's deletion; flushing DeferredDelete makes it gone
        // before Cargada is asked, while the users screen it opened is still shown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!v.Cargada<ABM>());
        QVERIFY(v.Cargada<Usuarios>()->isVisible());
        QVERIFY(m.mostrados.isEmpty());
    }

    // The accountability screens and the routes open from their buttons from level 2 on.
    void pantallasDeControl_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("pantalla");
        QTest::addColumn<int>("nivel");
        QTest::addColumn<bool>("abre");
        // Three buttons times levels 2, 3 and 1 give nine rows, with level 1 the only one expected
        // not to open; captions are read as UTF-8 for their accents.
        for (const auto& [boton, caption, pantalla] :
             {std::tuple{"Conciliacion", "Conciliación de boletos", "FrmConciliacion"},
              std::tuple{"Movimientos", "Movimientos de boletos", "FrmMovimientos"},
              std::tuple{"Command4", "Rutas", "AbmRutas"}}) {
            for (const auto& [nivel, abre] : {std::pair{2, true}, {3, true}, {1, false}})
                QTest::addRow("%s, nivel %d", boton, nivel)
                    << QString(boton) << QString::fromUtf8(caption) << QString(pantalla) << nivel << abre;
        }
    }

    void pantallasDeControl()
    {
        QFETCH(QString, boton);
        QFETCH(QString, caption);
        QFETCH(QString, pantalla);
        QFETCH(int, nivel);
        QFETCH(bool, abre);
        BASE_DE_PRUEBA(b);
        PantallasDePrueba p(b.sesion(), 2);
        auto* menu = p.v.Mostrar<ABM>();
        // The menu opens at level 2 and the level is lowered only afterwards, so the button's own
        // check decides the outcome, not the menu's.
        b.sesion().estado.NivelUsuario = static_cast<qint16>(nivel);
        auto* control = menu->findChild<QPushButton*>(boton);
        QVERIFY(control);
        QCOMPARE(control->text(), caption);
        control->click();
        bool abierta = false;
        // The opened screen is found among top-level widgets by object name and visibility.
        for (QWidget* t : QApplication::topLevelWidgets())
            abierta = abierta || (t->objectName() == pantalla && t->isVisible());
        QCOMPARE(abierta, abre);
        // A message is shown exactly when the screen did not open.
        QCOMPARE(p.m.mostrados.isEmpty(), abre);
    }
};

PRUEBA_MAIN(TstAbm)
#include "tst_abm.moc"
