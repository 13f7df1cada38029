/*
 * Drives the ticket-form maintenance screen ABMForma through a Pantalla fixture that opens it at
 * level 2 and keeps its list, PID label, number box, active box and add button. Tests type into
 * the box, click or double-click, then compare the screen with the Formularios row read back
 * through Fila and the row count from Cantidad. They cover the PID label against the stored key,
 * editing by double-click and returning to add mode, rejected input, the key limit of 32767, a
 * delete item that deletes nothing and refusal at level 1.
 */
#include "BaseDePrueba.h"
#include "Contexto.h"
#include "MensajesDePrueba.h"
#include "Prueba.h"
#include "administration/ABMForma.h"
#include "startup/Consulta.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// The ticket-form maintenance screen driven as a user would.
class TstABMForma : public QObject {
    Q_OBJECT

    struct Pantalla {
        explicit Pantalla(BaseDePrueba& b) : v(b.sesion(), m)
        {
            // The level goes in before Mostrar, since the screen refuses to open at level 1.
            b.sesion().estado.NivelUsuario = 2;
            w = v.Mostrar<ABMForma>();
            lista = w->findChild<QListWidget*>("Formularios");
            pid = w->findChild<QLabel*>("PID");
            nrForm = w->findChild<QLineEdit*>("NrForm");
            activo = w->findChild<QCheckBox*>("Activo");
            agrega = w->findChild<QPushButton*>("Agrega");
        }
        // w is a QPointer, so if the screen was already destroyed it reads null and the delete
        // does nothing.
        ~Pantalla() { delete w; }
        void Escribir(const QString& t)
        {
            nrForm->clear();
            QTest::keyClicks(nrForm, t);
        }
        // Clicks and then double-clicks the item's center in the viewport, the way a user opens a
        // form for editing.
        void DobleClic(int fila)
        {
            const QPoint p = lista->visualItemRect(lista->item(fila)).center();
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, p);
        }
        QStringList Lineas() const
        {
            QStringList r;
            for (int i = 0; i < lista->count(); ++i)
                r << lista->item(i)->text();
            return r;
        }

        MensajesDePrueba m;
        Ventanas v;
        QPointer<ABMForma> w;
        QListWidget* lista;
        QLabel* pid;
        QLineEdit* nrForm;
        QCheckBox* activo;
        QPushButton* agrega;
    };

    // Gives "formulario|detalle|activado" for a key, or empty text when no row exists; "1234||0"
    // is form 1234, empty detail, inactive.
    static QString Fila(BaseDePrueba& b, int pid)
    {
        // A detalle left NULL instead of empty text shows as "(nulo)".
        Consulta c(b.sesion(),
                   "SELECT formulario, coalesce(detalle, '(nulo)'), activado FROM Formularios WHERE pid = ?", {pid});
        return c.Siguiente()
                   ? QStringLiteral("%1|%2|%3").arg(c.Valor(0).toString(), c.Valor(1).toString(), c.Valor(2).toString())
                   : QString();
    }
    static int Cantidad(BaseDePrueba& b) { return Escalar(b.sesion(), "SELECT count(*) FROM Formularios")->toInt(); }

private slots:
    void catalogoVacioGuardaLaClaveUno()
    {
        BASE_DE_PRUEBA(b);
        Pantalla p(b);
        QCOMPARE(p.w->windowTitle(), QString("ABM Formularios"));
        QCOMPARE(p.lista->count(), 0);
        // An empty catalog shows 001; the add button stays off until digits are typed, and the
        // saved row has empty detail and is inactive unless Activo is checked.
        QCOMPARE(p.pid->text(), QString("001"));
        QVERIFY(!p.agrega->isEnabled());
        p.Escribir("1234");
        QVERIFY(p.agrega->isEnabled());
        p.agrega->click();
        QCOMPARE(Fila(b, 1), QString("1234||0"));
        QCOMPARE(p.Lineas(), QStringList({"Nro: 001 Formulario: 1234"}));
        // After a save the label moves on to the next number, 002.
        QCOMPARE(p.pid->text(), QString("002"));
        QVERIFY(p.m.mostrados.isEmpty());
    }

    // The label shows the count plus one; the insert takes the highest key plus one.
    void altaConEtiqueta004YMayor9GuardaLa10()
    {
        BASE_DE_PRUEBA(b);
        b.Sql(
            "INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES "
            "(1, '20', '', 1), (9, '1234', '', 0), (5, '7', '', 1)");
        Pantalla p(b);
        // The list is ordered by form text, not by key: "1234", "20", "7" sort as strings.
        QCOMPARE(p.Lineas(),
                 QStringList({"Nro: 009 Formulario: 1234", "Nro: 001 Formulario: 20", "Nro: 005 Formulario: 7"}));
        // Three rows give 004 although the highest key is 9.
        QCOMPARE(p.pid->text(), QString("004"));
        // A leading space and zero are accepted and dropped.
        p.Escribir(" 0077");
        p.activo->setChecked(true);
        p.agrega->click();
        QCOMPARE(Fila(b, 10), QString("77||1"));  // stored as the number, as services write it
        // Four rows now, so the label reads 005 while the key used was 10.
        QCOMPARE(p.pid->text(), QString("005"));
    }

    void dobleClicModificaYVuelveAAlta()
    {
        BASE_DE_PRUEBA(b);
        b.Sql(
            "INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES "
            "(12, '555', 'viejo', 1), (3, '1234', '', 0)");
        Pantalla p(b);
        // Text order puts "555" after "1234", so row 1 is key 12.
        QCOMPARE(p.Lineas().at(1), QString("Nro: 012 Formulario: 555"));
        p.DobleClic(1);
        // In edit mode the label shows the key unpadded, "12" rather than "012".
        QCOMPARE(p.pid->text(), QString("12"));
        QCOMPARE(p.nrForm->text(), QString("555"));
        QVERIFY(p.activo->isChecked());
        p.Escribir("556");
        p.activo->setChecked(false);
        p.agrega->click();
        QCOMPARE(Fila(b, 12), QString("556||0"));
        QCOMPARE(Cantidad(b), 2);
        // After the update the label returns to count plus one, padded: 003 for two rows.
        QCOMPARE(p.pid->text(), QString("003"));
        // Back in add mode: the next save inserts.
        p.Escribir("9");
        p.agrega->click();
        // The insert takes the highest key plus one, 13, and leaves the edited row 12 alone.
        QCOMPARE(Fila(b, 13), QString("9||0"));
        QCOMPARE(Fila(b, 12), QString("556||0"));
    }

    void entradaNoValida_data()
    {
        // The add button is enabled only for text made of digits; numbers past 32767 pass that
        // check but saving shows the range message and stores nothing.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("habilitado");
        QTest::newRow("vacio") << "" << false;
        QTest::newRow("letras") << "abc" << false;
        QTest::newRow("mezcla") << "12a" << false;
        QTest::newRow("comilla") << "1'; DROP TABLE Formularios; --" << false;
        QTest::newRow("negativo") << "-5" << false;
        QTest::newRow("decimal") << "1.5" << false;
        QTest::newRow("pasa de 32767") << "32768" << true;
        QTest::newRow("enorme") << "99999999999999999999999" << true;
    }
    void entradaNoValida()
    {
        QFETCH(QString, texto);
        QFETCH(bool, habilitado);
        BASE_DE_PRUEBA(b);
        Pantalla p(b);
        p.Escribir(texto);
        QCOMPARE(p.agrega->isEnabled(), habilitado);
        // Clicking a disabled button does nothing, so every row ends with no rows stored.
        p.agrega->click();
        QCOMPARE(Cantidad(b), 0);
        QCOMPARE(p.m.textos(),
                 habilitado ? QStringList({"El número de formulario debe estar entre 0 y 32767"}) : QStringList());
    }

    void pasada32767SeRechaza()
    {
        BASE_DE_PRUEBA(b);
        // With key 32767 taken, the next would be 32768, past the limit: the insert is refused
        // with one critical message naming 32767.
        b.Sql("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (32767, '1', '', 1)");
        Pantalla p(b);
        p.Escribir("2");
        p.agrega->click();
        QCOMPARE(Cantidad(b), 1);
        QCOMPARE(p.m.mostrados.size(), 1);
        QCOMPARE(p.m.mostrados[0].icono, Mensajes::Icono::Critico);
        QVERIFY(p.m.ultimo().contains("32767"));
        // Still usable: a change of the existing form goes through.
        p.DobleClic(0);
        p.Escribir("3");
        p.agrega->click();
        QCOMPARE(Fila(b, 32767), QString("3||1"));
    }

    // Forms are never deleted: the pop-up item does nothing.
    void borrarNoBorra()
    {
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (1, '12', '', 1)");
        Pantalla p(b);
        // A row is selected and the menu's Borrar action is fired directly; both the table row and
        // the list line remain.
        p.lista->setCurrentRow(0);
        auto* borrar = p.w->findChild<QMenu*>("mnu")->findChild<QAction*>("borrar");
        QCOMPARE(borrar->text(), QString("Borrar"));
        borrar->trigger();
        QCOMPARE(Cantidad(b), 1);
        QCOMPARE(p.lista->count(), 1);
    }

    void soloAdministradores()
    {
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        // Without the Pantalla fixture, level 1 is set before Mostrar, which then returns null and
        // shows one message.
        b.sesion().estado.NivelUsuario = 1;
        QVERIFY(!v.Mostrar<ABMForma>());
        QCOMPARE(m.mostrados.size(), 1);
    }
};

PRUEBA_MAIN(TstABMForma)
#include "tst_abmforma.moc"
