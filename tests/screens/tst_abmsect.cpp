/*
 * Checks the AbmSect sector screen: loading a sector into the form, the link between the days
 * count and the PSDA check box, adding and modifying SECTORES rows, and refusing bad input.
 * PantallaSect seeds sector 1 CENTRAL, enabled with 0 days, and sector 3 TERMINAL, disabled with 3
 * days, opens the screen for a level-2 user, and reads a sector back with Fila to compare the
 * table with what was typed.
 */
#include "BaseDePrueba.h"
#include "Contexto.h"
#include "MensajesDePrueba.h"
#include "Prueba.h"
#include "administration/AbmSect.h"
#include "startup/Consulta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

struct PantallaSect {
    BaseDePrueba& b;
    MensajesDePrueba m;
    // v is initialised from b, so b must stay declared before v.
    Ventanas v{b.sesion(), m};
    AbmSect* w = nullptr;

    explicit PantallaSect(BaseDePrueba& base) : b(base)
    {
        b.Sql(
            "INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES "
            "(1, 1, 'CENTRAL', 1, 0), (3, 3, 'TERMINAL', 0, 3)");
        // Set before Mostrar; nivelRequerido shows that a level-1 user gets no window.
        b.sesion().estado.NivelUsuario = 2;
        w = v.Mostrar<AbmSect>();
    }
    template <class T> T* C(const char* nombre) const { return w->findChild<T*>(nombre); }
    QListWidget* Lista() const { return C<QListWidget>("LISTA"); }
    QCheckBox* Psda() const { return C<QCheckBox>("PSDA"); }
    QComboBox* Dias() const { return C<QComboBox>("CantDias"); }
    QString Pid() const { return C<QLabel>("LblPid")->text(); }
    QString Am() const { return C<QPushButton>("AM")->text(); }
    void Elegir(int fila)
    {
        Lista()->setCurrentRow(fila);
        // Loading a row goes through the list's double-click signal.
        emit Lista()->itemDoubleClicked(Lista()->item(fila));
    }
    void Click(const char* boton) { QTest::mouseClick(C<QPushButton>(boton), Qt::LeftButton); }
    // Returns CODIGO, CENTRO, HABILITADO and PerDiaAnt for pid, or an empty list when no row has
    // it.
    QVariantList Fila(int pid)
    {
        Consulta c(b.sesion(), "SELECT CODIGO, CENTRO, HABILITADO, PerDiaAnt FROM SECTORES WHERE PID = ?", {pid});
        if (!c.Siguiente())
            return {};
        return {c.Valor(0).toInt(), c.Valor(1).toString(), c.Valor(2).toInt(), c.Valor(3).toInt()};
    }
};

}  // namespace

class TstAbmSect : public QObject {
    Q_OBJECT

private slots:
    void cargaYEleccion()
    {
        BASE_DE_PRUEBA(b);
        PantallaSect p(b);
        QCOMPARE(p.w->windowTitle(), QString("ABM SECTORES"));
        QCOMPARE(p.Lista()->item(1)->text(), QString("3 TERMINAL"));
        // In add mode the label reads 3; the sector added in agregarYModificar gets PID 4.
        QCOMPARE(p.Pid(), QString("3"));
        QCOMPARE(p.Am(), QString("Agregar"));

        p.Elegir(1);
        QCOMPARE(p.Am(), QString("Modificar"));
        QCOMPARE(p.Pid(), QString("3"));
        QCOMPARE(p.C<QLineEdit>("Nombre")->text(), QString("TERMINAL"));
        // Days show as two digits; PSDA is checked because 3 is above zero, and HAB is clear
        // because HABILITADO is 0.
        QCOMPARE(p.Dias()->currentText(), QString("03"));
        QVERIFY(p.Psda()->isChecked());
        QVERIFY(!p.C<QCheckBox>("HAB")->isChecked());

        p.Elegir(0);
        QCOMPARE(p.Dias()->currentText(), QString("00"));
        QVERIFY(!p.Psda()->isChecked());
        QVERIFY(p.C<QCheckBox>("HAB")->isChecked());
    }

    void cantidadYPermiso()
    {
        BASE_DE_PRUEBA(b);
        PantallaSect p(b);
        // The combo's index n is n days: index 4 checks PSDA and index 0 clears it.
        p.Dias()->setCurrentIndex(4);
        QVERIFY(p.Psda()->isChecked());
        p.Dias()->setCurrentIndex(0);
        QVERIFY(!p.Psda()->isChecked());
        p.Dias()->setCurrentIndex(10);
        // Clearing PSDA by hand resets the days, here from 10 to 00.
        QTest::mouseClick(p.Psda(), Qt::LeftButton);
        QVERIFY(!p.Psda()->isChecked());
        QCOMPARE(p.Dias()->currentText(), QString("00"));
    }

    void agregarYModificar()
    {
        BASE_DE_PRUEBA(b);
        PantallaSect p(b);
        // Surrounding spaces are trimmed and the quote is stored as typed, with no message shown.
        p.C<QLineEdit>("Nombre")->setText("  O'Brien  ");
        p.C<QCheckBox>("HAB")->setChecked(true);
        p.Dias()->setCurrentIndex(2);
        p.Click("AM");
        QVERIFY(p.m.mostrados.isEmpty());
        // The new sector gets PID 4 with the same code, and index 2 is stored as 2 days.
        QCOMPARE(p.Fila(4), (QVariantList{4, "O'Brien", 1, 2}));
        QCOMPARE(p.Pid(), QString("4"));
        QCOMPARE(p.Am(), QString("Modificar"));
        QCOMPARE(p.Lista()->count(), 3);

        p.Elegir(1);
        p.C<QLineEdit>("Nombre")->setText("TERMINAL NUEVA");
        p.C<QCheckBox>("HAB")->setChecked(true);
        // Clearing PSDA stores 0 days although sector 3 had 3.
        p.Psda()->setChecked(false);
        p.Click("AM");
        QCOMPARE(p.Fila(3), (QVariantList{3, "TERMINAL NUEVA", 1, 0}));
        QCOMPARE(p.Lista()->item(1)->text(), QString("3 TERMINAL NUEVA"));

        // Nuevo resets the form to add mode with an empty name and 00 days.
        p.Click("Nuevo");
        QCOMPARE(p.Am(), QString("Agregar"));
        QCOMPARE(p.Pid(), QString("4"));
        QVERIFY(p.C<QLineEdit>("Nombre")->text().isEmpty());
        QCOMPARE(p.Dias()->currentText(), QString("00"));
    }

    void datosInvalidos_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("dias");
        QTest::addColumn<QString>("mensaje");
        const QString sinNombre = "Escriba el nombre del sector";
        // The count must be a whole number from 0 to 10; eleven digits overflow an int and are
        // refused too.
        const QString fuera = "La cantidad de días anteriores debe ser un número de 0 a 10";
        QTest::newRow("empty name") << ""
                                    << "00" << sinNombre;
        QTest::newRow("blank name") << "   "
                                    << "01" << sinNombre;
        QTest::newRow("letters") << "X"
                                 << "ab" << fuera;
        QTest::newRow("quote") << "X"
                               << "'" << fuera;
        QTest::newRow("empty count") << "X"
                                     << "" << fuera;
        QTest::newRow("eleven") << "X"
                                << "11" << fuera;
        QTest::newRow("negative") << "X"
                                  << "-1" << fuera;
        QTest::newRow("huge") << "X"
                              << "99999999999" << fuera;
    }
    void datosInvalidos()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, dias);
        QFETCH(QString, mensaje);
        BASE_DE_PRUEBA(b);
        PantallaSect p(b);
        // Each input is tried for a new sector and for sector 3, so two messages and no change to
        // SECTORES are expected.
        for (int fila : {-1, 1}) {  // a new sector, then an existing one
            if (fila >= 0)
                p.Elegir(fila);
            p.C<QLineEdit>("Nombre")->setText(nombre);
            // CantDias is editable, so text outside its list can be typed.
            p.Dias()->setEditText(dias);
            p.Click("AM");
            QCOMPARE(p.m.ultimo(), mensaje);
        }
        QCOMPARE(p.m.mostrados.size(), 2);
        QCOMPARE(Escalar(b.sesion(), "SELECT count(*) FROM SECTORES")->toInt(), 2);
        // Sector 3 keeps its stored values after both refusals.
        QCOMPARE(p.Fila(3), (QVariantList{3, "TERMINAL", 0, 3}));
    }

    void nivelRequerido()
    {
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        // Level 1 is set after Ventanas is built but before Mostrar, which then returns null.
        b.sesion().estado.NivelUsuario = 1;
        QVERIFY(!v.Mostrar<AbmSect>());
    }
};

PRUEBA_MAIN(TstAbmSect)
#include "tst_abmsect.moc"
