/*
 * Drives the stock loading screen through its widgets with simulated keys and clicks, against a
 * test database seeded with services for forms 12, 2147 and 2148. Each test builds a Pantalla,
 * which opens the screen and looks up its boxes, grid and button by object name. Cargar types the
 * serials and form and presses Enter in FINAL to build the grid of booklets, and Confirmar then
 * writes the rows to BOLETOS. Filas and Stock turn the grid and the stored table into one-line
 * strings, so expectations read as ranges. The table-driven test checks the grid, the messages and
 * the form box's enabled state for valid and refused input; the others cover which keys rebuild or
 * empty the grid, focus order, partial refusals, repeated booklets, double confirmation and a lost
 * server link.
 */
#include "BaseDePrueba.h"
#include "Contexto.h"
#include "MensajesDePrueba.h"
#include "Prueba.h"
#include "Relevo.h"
#include "controls/Grilla.h"
#include "data/Stock.h"
#include "startup/Consulta.h"
#include "stock/CARGA.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The stock loading screen driven as a user would: typed serials, Enter, confirmation.
class TstCARGA : public QObject {
    Q_OBJECT

    struct Pantalla {
        // Delegates to the session constructor, so a test holding a second session, as the server
        // test does, builds the screen the same way.
        explicit Pantalla(BaseDePrueba& b) : Pantalla(b.sesion()) {}
        // v is built from m, which works only because m is declared before v: members initialize
        // in declaration order, whatever the initializer list says.
        explicit Pantalla(Sesion& s) : v(s, m)
        {
            // Set before Mostrar, so the level is already in place when the screen opens.
            s.estado.NivelUsuario = 1;
            w = v.Mostrar<CARGA>();
            // findChild returns null for an absent name, and the tests dereference these pointers
            // without checking, so the object names must match the screen's.
            inicial = w->findChild<QLineEdit*>("INICIAL");
            final_ = w->findChild<QLineEdit*>("FINAL");
            formula = w->findChild<QLineEdit*>("FORMULA");
            msf = w->findChild<Grilla*>("msf");
            confirmar = w->findChild<QPushButton*>("Confirmar");
        }
        // w is a QPointer, so if the screen has already been destroyed it reads null and the
        // delete does nothing.
        ~Pantalla() { delete w; }
        // Types the three boxes and presses Enter in FINAL.
        void Cargar(const QString& ini, const QString& fin, const QString& form)
        {
            // FORMULA is filled before FINAL so that the Enter pressed in FINAL finds the form
            // already typed; each box is cleared first so that a second call replaces the text
            // instead of appending to it.
            for (auto [caja, texto] : {std::pair{inicial, ini}, {formula, form}, {final_, fin}}) {
                caja->clear();
                QTest::keyClicks(caja, texto);
            }
            // Enter in FINAL is what builds the grid; the tests on which keys rebuild or empty it
            // rely on this.
            QTest::keyClick(final_, Qt::Key_Return);
        }
        QString Filas() const
        {
            QStringList r;
            // Row 0 is the header, so data rows start at 1. One booklet from serial 1 to 49 of
            // form 12 yields "1:12000001-12000049", and a grid holding only the header yields an
            // empty string.
            for (int f = 1; f < msf->Rows(); ++f)
                r << QStringLiteral("%1:%2-%3")
                         .arg(msf->TextMatrix(f, 0), msf->TextMatrix(f, 1), msf->TextMatrix(f, 2));
            return r.join(QLatin1Char(' '));
        }

        // Records the messages the screen shows; tests read them through textos, ultimo and
        // mostrados.
        MensajesDePrueba m;
        Ventanas v;
        // Guarded pointer that turns null when the screen is destroyed, which is why tests check w
        // before asking whether it is visible.
        QPointer<CARGA> w;
        QLineEdit* inicial;
        QLineEdit* final_;
        QLineEdit* formula;
        Grilla* msf;
        QPushButton* confirmar;
    };

    // Form 12 serves most cases; 2147 and 2148 have service rows, so their cases end in the 32-bit
    // range message and not in kFaltaServicio.
    static void Servicios(BaseDePrueba& b)
    {
        b.Sql(
            "INSERT INTO Servicios (PID, codigo, numero, formula, ruta) VALUES (1, 1, 1, '12', 1), "
            "(2, 1, 2, '2147', 1), (3, 1, 3, '2148', 1)");
    }
    // Reads the stored booklets in serial order as "Desde-Hasta/formula/Asignado", space
    // separated. A single unassigned booklet 1-49 of form 12 reads "12000001-12000049/12/0", and
    // an empty table gives an empty string.
    static QString Stock(BaseDePrueba& b)
    {
        QStringList r;
        Consulta c(b.sesion(), "SELECT Desde, Hasta, formula, Asignado FROM BOLETOS ORDER BY Desde");
        while (c.Siguiente())
            r << QStringLiteral("%1-%2/%3/%4")
                     .arg(c.Valor(0).toString(), c.Valor(1).toString(), c.Valor(2).toString(), c.Valor(3).toString());
        return r.join(QLatin1Char(' '));
    }

    // Compared verbatim against the shown texts, so accents and trailing punctuation must match
    // exactly.
    static constexpr const char* kFaltaServicio = "Formula incorrecta";
    static constexpr const char* kFalla =
        "Ya hay formularios cargados en algun intervalo (del/de los) especificado/s, ese libreco no se guardó.-";

private slots:
    // Columns: the serials and form typed, the grid expected through Filas, the one message
    // expected (empty for none) and whether the form box ends disabled. Ranges are cut into
    // booklets of 50 that begin at serials 1, 51, 101 and so on: 1-51 becomes 1-50 and 51-100, and
    // 101-320 becomes five booklets ending at 350. In these rows the form box ends disabled
    // exactly when the grid holds more than one booklet.
    void grilla_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("filas");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("formulaFija");
        QTest::newRow("1-49") << "1"
                              << "49"
                              << "12"
                              << "1:12000001-12000049"
                              << "" << false;
        QTest::newRow("1-51 en librecos") << "1"
                                          << "51"
                                          << "12"
                                          << "1:12000001-12000050 2:12000051-12000100"
                                          << "" << true;
        QTest::newRow("101-320") << "101"
                                 << "320"
                                 << "12"
                                 << "1:12000101-12000150 2:12000151-12000200 3:12000201-12000250 "
                                    "4:12000251-12000300 5:12000301-12000350"
                                 << "" << true;
        // A start off a booklet boundary, an end not above the start, an empty or non-numeric
        // serial and an empty or quoted form all leave the grid empty with no message.
        QTest::newRow("100-400 no termina en 1") << "100"
                                                 << "400"
                                                 << "12"
                                                 << ""
                                                 << "" << false;
        QTest::newRow("fin no mayor") << "5"
                                      << "5"
                                      << "12"
                                      << ""
                                      << "" << false;
        // Form 13 has no service row, so it is refused with kFaltaServicio.
        QTest::newRow("formulario sin servicio") << "1"
                                                 << "49"
                                                 << "13"
                                                 << "" << kFaltaServicio << false;
        QTest::newRow("inicial vacio") << ""
                                       << "49"
                                       << "12"
                                       << ""
                                       << "" << false;
        QTest::newRow("final con letras") << "1"
                                          << "4x9"
                                          << "12"
                                          << ""
                                          << "" << false;
        QTest::newRow("inicial con comilla") << "1'"
                                             << "49"
                                             << "12"
                                             << ""
                                             << "" << false;
        QTest::newRow("formula vacia") << "1"
                                       << "49"
                                       << ""
                                       << ""
                                       << "" << false;
        QTest::newRow("formula con comilla") << "1"
                                             << "49"
                                             << "12' OR '1'='1"
                                             << ""
                                             << "" << false;
        // Serials above 999999 are refused with a message, even when the text is too long for any
        // integer type.
        QTest::newRow("serie de siete cifras") << "1"
                                               << "1000000"
                                               << "12"
                                               << ""
                                               << "Los números de boleto deben estar entre 0 y 999999" << false;
        QTest::newRow("serie enorme") << "1"
                                      << "99999999999999999999"
                                      << "12"
                                      << ""
                                      << "Los números de boleto deben estar entre 0 y 999999" << false;
        // With the end below the start no message is expected, although the start alone is above
        // 999999.
        QTest::newRow("al reves con serie de siete cifras") << "1000000"
                                                            << "5"
                                                            << "12"
                                                            << ""
                                                            << "" << false;
        // 999901-999960 cuts into 999901-999950 and 999951-1000000; the second booklet would pass
        // 999999, so nothing is listed.
        QTest::newRow("ultimo libreco pasa de 999999")
            << "999901"
            << "999960"
            << "12"
            << ""
            << "El último libreco terminaría después del boleto 999999" << false;
        // The range message comes instead of kFaltaServicio, although form 40000 has no service
        // row either.
        QTest::newRow("formula pasa de 32767") << "1"
                                               << "49"
                                               << "40000"
                                               << ""
                                               << "El número de formulario debe estar entre 0 y 32767" << false;
        // Form 2147 with serial 483650 gives 2147483650, past 2147483647, the largest signed
        // 32-bit value, though 2147483601 alone would fit.
        QTest::newRow("numero completo pasa de 32 bits")
            << "483601"
            << "483650"
            << "2147"
            << ""
            << "El número completo de boleto (formulario y seis cifras) no puede pasar de 2147483647" << false;
        // Form 2148 passes the limit from its first ticket, 2148000001.
        QTest::newRow("formulario 2148") << "1"
                                         << "2"
                                         << "2148"
                                         << ""
                                         << "El número completo de boleto (formulario y seis cifras) no puede pasar de "
                                            "2147483647"
                                         << false;
    }
    void grilla()
    {
        QFETCH(QString, ini);
        QFETCH(QString, fin);
        QFETCH(QString, form);
        QFETCH(QString, filas);
        QFETCH(QString, mensaje);
        QFETCH(bool, formulaFija);
        BASE_DE_PRUEBA(b);
        Servicios(b);
        Pantalla p(b);
        p.Cargar(ini, fin, form);
        QCOMPARE(p.Filas(), filas);
        // An empty expected message means no message at all; otherwise the list must hold exactly
        // that one text.
        QCOMPARE(p.m.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        QCOMPARE(p.formula->isEnabled(), !formulaFija);
        // Confirming stores exactly what the grid holds.
        const int enGrilla = p.msf->Rows() - 1;
        p.confirmar->click();
        QCOMPARE(Escalar(b.sesion(), "SELECT count(*) FROM BOLETOS")->toInt(), enGrilla);
    }

    // The grid reflects only the text that built it: any key that edits FINAL empties it, and only
    // Enter builds it again. Backspace turns 49 into 4, the digit 8 makes 48, and Enter then lists
    // 1-48.
    void cualquierTeclaEnFinalVaciaLaGrilla()
    {
        BASE_DE_PRUEBA(b);
        Servicios(b);
        Pantalla p(b);
        p.Cargar("1", "49", "12");
        QCOMPARE(p.msf->Rows(), 2);
        QTest::keyClick(p.final_, Qt::Key_Backspace);
        QCOMPARE(p.msf->Rows(), 1);
        QTest::keyClick(p.final_, Qt::Key_8);
        QCOMPARE(p.msf->Rows(), 1);
        QTest::keyClick(p.final_, Qt::Key_Return);
        QCOMPARE(p.Filas(), QString("1:12000001-12000048"));
        // Tab only leaves the box, on the way to Confirmar.
        QTest::keyClick(p.final_, Qt::Key_Tab);
        QTest::keyClick(p.final_, Qt::Key_Backtab);
        QCOMPARE(p.msf->Rows(), 2);
        // Enter in FORMULA builds it too; another form empties it.
        QTest::keyClick(p.formula, Qt::Key_Return);
        QCOMPARE(p.msf->Rows(), 2);
        // Editing the form text drops the booklet listed for the old form.
        QTest::keyClick(p.formula, Qt::Key_3);
        QCOMPARE(p.msf->Rows(), 1);
    }

    // Only keys, each sent where the focus is: first serial, last serial, the form asked for, Confirmar.
    void porTecladoHastaGuardar()
    {
        BASE_DE_PRUEBA(b);
        Servicios(b);
        Pantalla p(b);
        // Focus is only given once the window is active; without this wait focusWidget could still
        // be null.
        QVERIFY(QTest::qWaitForWindowActive(p.w));
        QCOMPARE(QApplication::focusWidget(), p.inicial);
        // Enter moves focus from the first serial to the last and then to the form, and Enter in
        // the form builds the grid: 101-300 of form 12 gives four booklets.
        for (const char* texto : {"101", "300", "12"}) {
            QTest::keyClicks(QApplication::focusWidget(), texto);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(p.Filas(), QString("1:12000101-12000150 2:12000151-12000200 3:12000201-12000250 4:12000251-12000300"));
        // Tabs until Confirmar holds focus; the bound of ten ends the loop if the focus chain
        // never reaches it, and the save check below then fails.
        for (int i = 0; i < 10 && QApplication::focusWidget() != p.confirmar; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(p.m.ultimo(), QString("Guardado correctamente"));
        // Counts only form 12, matching the four booklets listed.
        QCOMPARE(Escalar(b.sesion(), "SELECT COUNT(*) FROM BOLETOS WHERE formula = '12'")->toInt(), 4);
    }

    void enterEnInicialPasaAFinal()
    {
        BASE_DE_PRUEBA(b);
        // Runs without services, since moving focus does not depend on any form.
        Pantalla p(b);
        QVERIFY(QTest::qWaitForWindowActive(p.w));
        p.inicial->setFocus();
        QTest::keyClick(p.inicial, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), p.final_);
    }

    // Serials 451-550 against the stored 1-500: 451-500 is refused, 501-550 stored, and the screen closes.
    void unaFilaRechazadaNoFrenaLasDemas()
    {
        BASE_DE_PRUEBA(b);
        Servicios(b);
        // Stores booklet 1-500 of form 12 as already loaded and unassigned, so the new 451-500
        // overlaps it while 501-550 does not.
        b.Sql(
            "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha) VALUES (1, 12000001, 12000500, '12', 0, "
            "?)",
            {QDate(2026, 1, 5)});
        Pantalla p(b);
        p.Cargar("451", "550", "12");
        QCOMPARE(p.Filas(), QString("1:12000451-12000500 2:12000501-12000550"));
        p.confirmar->click();
        QCOMPARE(Stock(b), QString("12000001-12000500/12/0 12000501-12000550/12/0"));
        QCOMPARE(p.m.textos(), QStringList{kFalla});
        // The refusal is shown with the information icon.
        QCOMPARE(p.m.mostrados[0].icono, Mensajes::Icono::Informacion);
        QVERIFY(!p.w->isVisible());
    }

    // Booklet 101-150 came in, was sold and finished (its stock row is gone); 1-20 of form 13 was
    // sold before the ledger began. Loading either again is refused with the first range repeated.
    void ticketsYaRecibidos_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("mensaje");
        // Day/month/year of today, because the first case's receipt is written during the test and
        // its message shows that date.
        const QString hoy = QDate::currentDate().toString("dd/MM/yyyy");
        QTest::newRow("recibidos y vendidos") << "12"
                                              << "Los boletos del 12000101 al 12000150 ya se recibieron el " + hoy
                                                     + " y se rindieron, ese libreco no se guardó.-";
        QTest::newRow("vendidos antes del libro")
            << "13"
            << "Los boletos del 13000101 al 13000120 ya se rindieron el 04/03/2019, ese libreco no se guardó.-";
    }
    void ticketsYaRecibidos()
    {
        QFETCH(QString, formula);
        QFETCH(QString, mensaje);
        BASE_DE_PRUEBA(b);
        Servicios(b);
        b.Sql("INSERT INTO Servicios (PID, codigo, numero, formula, ruta) VALUES (4, 1, 4, '13', 1)");
        // Saving records the receipt with today's date; the first case's message depends on that
        // record outlasting the delete of BOLETOS just below.
        QVERIFY(stock::GuardarRango(b.sesion(), 12000101, 12000150, "12"));
        b.Sql("DELETE FROM BOLETOS");
        // Each usage row, coded V, covers 50 or 20 tickets from its booklet's first number; the
        // second date is the one the form 13 message repeats.
        b.Sql(
            "INSERT INTO BoletosUtilizados (PID, Numero, NroBoleto, Codigo, Cantidad, fechacarga) VALUES "
            "(1, 1, 12000101, 'V', 50, ?), (2, 2, 13000101, 'V', 20, ?)",
            {b.sesion().FechaServidor(), QDate(2019, 3, 4)});
        Pantalla p(b);
        // 51-200 cuts into 51-100, 101-150 and 151-200; only the middle booklet matches a usage
        // record.
        p.Cargar("51", "200", formula);
        p.confirmar->click();
        QCOMPARE(p.m.textos(), QStringList{mensaje});
        // The rows before and after the repeated booklet are stored; the repeated one is not.
        const QString f = formula;
        // For form 12 this reads "12000051-12000100/12/0 12000151-12000200/12/0".
        QCOMPARE(Stock(b), f + "000051-" + f + "000100/" + f + "/0 " + f + "000151-" + f + "000200/" + f + "/0");
        QVERIFY(!p.w->isVisible());
    }

    void confirmarDosVeces()
    {
        BASE_DE_PRUEBA(b);
        Servicios(b);
        Pantalla p(b);
        // The form is typed with a leading space and zero, yet must match the service form 12.
        p.Cargar("101", "200", " 012");
        p.confirmar->click();
        QCOMPARE(p.m.textos(), QStringList{"Guardado correctamente"});
        // After a successful save the screen stays open with both booklets listed, and the form
        // box is enabled again although the grid holds more than one booklet.
        QVERIFY(p.w && p.w->isVisible());
        QVERIFY(p.formula->isEnabled());
        QCOMPARE(p.msf->Rows(), 3);
        // The form is stored as the number the services hold.
        QCOMPARE(Stock(b), QString("12000101-12000150/12/0 12000151-12000200/12/0"));
        // The same booklets now overlap what was just stored, so the second confirmation is
        // refused with kFalla, closes the screen and leaves the stock unchanged.
        p.confirmar->click();
        QCOMPARE(p.m.ultimo(), QString(kFalla));
        QVERIFY(!p.w->isVisible());
        QCOMPARE(Stock(b), QString("12000101-12000150/12/0 12000151-12000200/12/0"));
    }

    void confirmarConFormulaSinServicioVaciaLaGrilla()
    {
        BASE_DE_PRUEBA(b);
        Servicios(b);
        Pantalla p(b);
        p.Cargar("1", "49", "12");
        // The services vanish after the grid was built, so Confirmar checks the form again at save
        // time; it then empties the grid and stores nothing.
        b.Sql("DELETE FROM Servicios");
        p.confirmar->click();
        QCOMPARE(p.m.textos(), QStringList{kFaltaServicio});
        QCOMPARE(p.msf->Rows(), 1);
        QCOMPARE(Stock(b), QString());
    }

    // The server goes away with the screen open: Confirmar says the link is lost, keeps the grid
    // and stores nothing; once the server is back the same key stores the booklet, and the program
    // was never restarted.
    void servidorCaidoYVuelto()
    {
        BASE_DE_PRUEBA(b);
        // The relay needs a networked server; other databases skip the test.
        if (!BaseDePrueba::EsPostgres())
            QSKIP("the link to a server");
        Servicios(b);
        // Relevo stands between the second session and the server at the configured address; Caer
        // and Levantar cut and restore that link, while b's own session keeps its direct one, so
        // Stock(b) reads the table either way.
        Relevo relevo(b.config().Ip, quint16(b.config().Puerto.toInt()));
        const auto s = b.OtraSesion(relevo.puerto());
        QVERIFY(s);
        s->estado.UsuarioActual = "ana";
        Pantalla p(*s);
        QVERIFY(QTest::qWaitForWindowActive(p.w));
        p.Cargar("1", "49", "12");
        relevo.Caer();
        // Return is sent to whatever holds focus, as a user would; the same focus is reused once
        // the link is back.
        p.confirmar->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Exactly one message; its detail in parentheses varies, so only its start is compared.
        QCOMPARE(p.m.textos().size(), 1);
        QVERIFY2(p.m.ultimo().startsWith("Se perdió la conexión con el servidor. No se pudo volver a conectar ("),
                 qPrintable(p.m.ultimo()));
        QCOMPARE(Stock(b), QString());
        QVERIFY(p.w && p.w->isVisible());
        QCOMPARE(p.Filas(), QString("1:12000001-12000049"));

        relevo.Levantar();
        // No new screen or session is made: the same focused Confirmar saves once the link is up.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(p.m.ultimo(), QString("Guardado correctamente"));
        QCOMPARE(Stock(b), QString("12000001-12000049/12/0"));
    }
};

PRUEBA_MAIN(TstCARGA)
#include "tst_carga.moc"
