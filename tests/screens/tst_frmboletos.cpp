/*
 * A Qt Test suite that drives the ticket settlement screen FrmBoletos against a test database
 * seeded with one booklet, by typing into its boxes and pressing its buttons. Each test seeds with
 * Libreco, then builds a Pantalla to show the screen and find its widgets by object name, then
 * looks up a first ticket, sets the last ticket and the state, and saves. Answers to questions go
 * on p.p.m.respuestas and input dialog replies on p.p.m.entradas, queued before the step that asks
 * for them; the messages shown are read back from p.p.m. Tablas flattens the affected tables into
 * one string, so each test compares the stored result with a literal or with a snapshot taken
 * before the save. Descargas is needed after a closing save so the QPointer to the form turns
 * null.
 */
#include "BaseDePrueba.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "data/Rendicion.h"
#include "settlement/FrmBoletos.h"
#include "startup/Consulta.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>

// The settlement screen driven as the office does: first ticket, last ticket, corrections, state
// and save, with the booklet changing underneath it.
class TstFrmBoletos : public QObject {
    Q_OBJECT

    static constexpr const char* kNoAsignado = "Libreco no asignado, nro de boleto incorrecto o boleto ya cargado";
    // Expected when the last ticket is refused; rechazo uses a match with it to also check that
    // the box went back to the first ticket and the count to 1.
    static constexpr const char* kIncorrecto = "Numero de boleto incorrecto";
    static constexpr const char* kPregunta = "Desea desasignar el libreco actual?";

    // Booklet 1, serial 42, tickets 12000101-12000150 on stock row 7, assigned for 05/03/2026.
    static void Libreco(BaseDePrueba& b)
    {
        // The stock row's PID 7 is what Librecos' PID-matched expectations print first in the
        // BOLETOS part of Tablas, e.g. "7,12000101,12000150,1,1" while the booklet is assigned.
        b.Sql(
            "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) "
            "VALUES (7, 12000101, 12000150, '12', 1, ?, 1)",
            {QDate(2026, 1, 10)});
        // Interno 44 and drivers 301 and 302 are the values that idato and desasignar expect to
        // find unchanged; FECHA 10/01/2026 shows as "Fecha Rend." and serial 42 shows as
        // "0000042".
        b.Sql(
            "INSERT INTO Librecos (PID, FECHA, HORA, ORIGEN, DESDE, HASTA, DESTINO, FORMULA, NRSERIE, nrointerno, "
            "conductor1, conductor2) VALUES (1, ?, '08:30', 'Norte', 12000101, 12000150, 'Sur', 12, 42, 44, 301, 302)",
            {QDate(2026, 1, 10)});
        // This date, not the Librecos one, is the travel date: it shows as "Fecha
        // viaje=05/03/2026" and is stored in DatosLibrecos as 2026-03-05.
        b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (1, ?, 17, 1, 7)",
              {QDate(2026, 3, 5)});
    }

    // Every row the settlement can touch, in one line.
    static QString Tablas(Sesion& s)
    {
        // Each query is paired with its column count because Consulta values are read by index;
        // the order fixes the sections of every expected string: Librecos | BOLETOS |
        // ServiciosAsig | DatosLibrecos | BoletosUtilizados.
        const std::pair<const char*, int> consultas[] = {
            {"SELECT PID, DESDE, HASTA, nrointerno, conductor1, conductor2 FROM Librecos", 6},
            {"SELECT PID, Desde, Hasta, Asignado, NroLibreco FROM BOLETOS", 5},
            {"SELECT PID, Asignado FROM ServiciosAsig", 2},
            {"SELECT PID, NroInterno FROM DatosLibrecos ORDER BY PID", 2},
            {"SELECT PID, NroBoleto, Codigo, Cantidad FROM BoletosUtilizados ORDER BY PID", 4}};
        QStringList t;
        for (const auto& [sql, columnas] : consultas) {
            Consulta c(s, QString::fromLatin1(sql));
            QStringList filas;
            while (c.Siguiente()) {
                QStringList f;
                for (int i = 0; i < columnas; ++i)
                    f << c.Valor(i).toString();
                filas << f.join(QLatin1Char(','));
            }
            // An empty table joins to an empty string, so an expected value such as " |
            // 7,12000111,12000150,0,0 |  | ..." means the Librecos and ServiciosAsig rows were
            // deleted.
            t << filas.join(QLatin1Char(' '));
        }
        return t.join(QLatin1String(" | "));
    }

    // Constructing it shows the screen through p.v; the widget pointers are plain, so they are
    // only usable while w is not null.
    struct Pantalla {
        explicit Pantalla(BaseDePrueba& b) : p(b.sesion())
        {
            w = p.v.Mostrar<FrmBoletos>();
            nboleto = w->findChild<QLineEdit*>("Nboleto");
            fin = w->findChild<QLineEdit*>("NBoletoFin");
            cantidad = w->findChild<QLabel*>("LblCnt");
            estado = w->findChild<QComboBox*>("CmbUtil");
        }
        // The labels are indexed as in datosDelLibreco: 0 Origen, 6 Interno, 7 and 8 the drivers,
        // 9 and 10 the booklet's first and last ticket, 11 the serial.
        QLabel* Dato(int i) const { return w->findChild<QLabel*>(QStringLiteral("DataX(%1)").arg(i)); }
        QPushButton* Boton(const QString& nombre) const { return w->findChild<QPushButton*>(nombre); }
        // Types the first ticket and presses Enter.
        void Buscar(const QString& nro)
        {
            // Cleared first so earlier text is not kept as a prefix of the new number.
            nboleto->clear();
            QTest::keyClicks(nboleto, nro);
            QTest::keyClick(nboleto, Qt::Key_Return);
        }
        // Replaces the last ticket as typed, without leaving the box.
        void Ultimo(const QString& nro)
        {
            // No Enter or Tab follows, so the count label is not recomputed here; the save still
            // uses this run, e.g. 12000101 to 12000104 stores a count of 4 in grabaElLibrecoLeido.
            fin->clear();
            QTest::keyClicks(fin, nro);
        }
        // Both conditions are needed: cancelar re-enables the first-ticket box and also empties
        // the labels.
        bool LibrecoMostrado() const { return !nboleto->isEnabled() && !Dato(9)->text().isEmpty(); }

        PantallasDePrueba p;
        QPointer<FrmBoletos> w;
        QLineEdit* nboleto;
        QLineEdit* fin;
        QLabel* cantidad;
        QComboBox* estado;
    };

    // Deletes objects scheduled with deleteLater, so a form closed by its own save is destroyed
    // and QPointer w reads null; without this, QVERIFY(!p.w) would still see the form.
    static void Descargas() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static QWidget* Foco() { return QApplication::focusWidget(); }
    static QString NombreDelFoco() { return Foco() ? Foco()->objectName() : QString(); }
    // The key goes to whatever has focus now, so a sequence of Tecla calls follows the focus moves
    // the screen makes itself.
    static void Tecla(Qt::Key k) { QTest::keyClick(Foco(), k); }

private slots:
    // Only keys, each sent where the focus is, from the first ticket to a stored run.
    void porTeclado()
    {
        BASE_DE_PRUEBA(b);
        Libreco(b);
        Pantalla p(b);
        auto& m = p.p.m;
        QVERIFY(QTest::qWaitForWindowActive(p.w));
        QCOMPARE(NombreDelFoco(), QString("Nboleto"));
        QTest::keyClicks(Foco(), "12000101");
        Tecla(Qt::Key_Return);
        QCOMPARE(NombreDelFoco(), QString("NBoletoFin"));
        QCOMPARE(p.fin->text(), QString("12000101"));
        // Two backspaces drop "01" from 12000101 and "10" makes 12000110, so the run covers 101 to
        // 110, which is the 10 checked in LblCnt.
        Tecla(Qt::Key_Backspace);
        Tecla(Qt::Key_Backspace);
        QTest::keyClicks(Foco(), "10");
        Tecla(Qt::Key_Return);
        QCOMPARE(p.cantidad->text(), QString("10"));
        QCOMPARE(NombreDelFoco(), QString("IDATO(0)"));
        // Queued before Return because the interno dialog reads its reply from the queue as soon
        // as IDATO(0) is pressed.
        m.entradas.enqueue(QString("55"));
        Tecla(Qt::Key_Return);
        QCOMPARE(NombreDelFoco(), QString("IDATO(1)"));
        QCOMPARE(p.Dato(6)->text(), QString("55"));
        // The two tabs pass over IDATO(1) and IDATO(2), whose values stay 301 and 302.
        Tecla(Qt::Key_Tab);
        Tecla(Qt::Key_Tab);
        QCOMPARE(NombreDelFoco(), QString("CmbUtil"));
        // The combo starts with no selection, so Down picks index 0, the "V" state stored below.
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
        QCOMPARE(NombreDelFoco(), QString("Grabar"));
        // No keeps the booklet assigned, since 12000110 is not its last ticket and V asks.
        m.respuestas.enqueue(Mensajes::Respuesta::No);
        Tecla(Qt::Key_Return);
        Descargas();

        QVERIFY(!p.w);
        QCOMPARE(m.textos(), (QStringList{"Ingrese Nro de interno", kPregunta}));
        QCOMPARE(m.mostrados[0].titulo, QString("Ingresar datos al libreco"));
        QCOMPARE(m.mostrados[1].titulo, QString("Desasignar libreco"));
        QCOMPARE(m.mostrados[1].botones, Mensajes::Botones::SiNo);
        // DESDE moves to 12000111, the ticket after the run, Interno becomes 55 from the
        // correction, and the run is stored as 12000101, V, 10.
        QCOMPARE(Tablas(b.sesion()), QString("1,12000111,12000150,55,301,302 | 7,12000101,12000150,1,1 | 1,1 | 1,55 | "
                                             "1,12000101,V,10"));
    }

    // "V" and "A" ask whether the booklet is finished, unless they use its last ticket; "N" always
    // finishes it, unasked. The screen closes after the save.
    void desasignar_data()
    {
        // State is a combo index: 0 is V, 1 is A, 2 is N.
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("ultimo");
        QTest::addColumn<bool>("si");
        QTest::addColumn<bool>("pregunta");
        QTest::addColumn<QString>("tablas");
        QTest::newRow("V, sigue asignado") << 0 << "12000110" << false << true
                                           << "1,12000111,12000150,44,301,302 | 7,12000101,12000150,1,1 | 1,1 | 1,44 | "
                                              "1,12000101,V,10";
        // Answering yes deletes the Librecos and ServiciosAsig rows and returns the unused tickets
        // 12000111 to 12000150 to stock, unassigned with booklet 0.
        QTest::newRow("V, desasignado") << 0 << "12000110" << true << true
                                        << " | 7,12000111,12000150,0,0 |  | 1,44 | 1,12000101,V,10";
        QTest::newRow("A, desasignado") << 1 << "12000110" << true << true
                                        << " | 7,12000111,12000150,0,0 |  | 1,44 | 1,12000101,A,10";
        // N stores a count of 0 and returns the whole range from 12000101 to stock.
        QTest::newRow("N sin preguntar") << 2 << "12000110" << false << false
                                         << " | 7,12000101,12000150,0,0 |  | 1,44 | 1,12000101,N,0";
        // 12000101 to 12000150 is 50 tickets, the whole booklet, so even the stock row is removed.
        QTest::newRow("V hasta el ultimo, sin preguntar")
            << 0 << "12000150" << false << false << " |  |  | 1,44 | 1,12000101,V,50";
        QTest::newRow("A hasta el ultimo, sin preguntar")
            << 1 << "12000150" << false << false << " |  |  | 1,44 | 1,12000101,A,50";
    }

    void desasignar()
    {
        QFETCH(int, estado);
        QFETCH(QString, ultimo);
        QFETCH(bool, si);
        QFETCH(bool, pregunta);
        QFETCH(QString, tablas);
        BASE_DE_PRUEBA(b);
        Libreco(b);
        Pantalla p(b);
        p.Buscar("12000101");
        p.Ultimo(ultimo);
        // Set directly rather than by keyboard; -1 would mean no state.
        p.estado->setCurrentIndex(estado);
        // An answer is queued even for rows where no question is asked; the check on textos tells
        // whether one was.
        p.p.m.respuestas.enqueue(si ? Mensajes::Respuesta::Si : Mensajes::Respuesta::No);
        p.Boton("Grabar")->click();
        Descargas();
        QVERIFY(!p.w);
        QCOMPARE(p.p.m.textos(), pregunta ? QStringList{kPregunta} : QStringList{});
        QCOMPARE(Tablas(b.sesion()), tablas);
    }

    void cantidad_data()
    {
        QTest::addColumn<QString>("ultimo");  // null: as the lookup left it
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("cuenta");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("un boleto") << QString() << int(Qt::Key_Return) << "1"
                                   << "";
        // The run 12000101 to 12000150 counts 50.
        QTest::newRow("cincuenta") << "12000150" << int(Qt::Key_Return) << "50"
                                   << "";
        // 12000151 is past the booklet's last ticket 12000150: the count stays 1 and the box goes
        // back to 12000101.
        QTest::newRow("cincuenta y uno") << "12000151" << int(Qt::Key_Return) << "1" << kIncorrecto;
        QTest::newRow("antes del primero") << "12000100" << int(Qt::Key_Return) << "1" << kIncorrecto;
        // Leaving the box with Tab validates the same way as Return.
        QTest::newRow("al salir de la caja") << "12000151" << int(Qt::Key_Tab) << "1" << kIncorrecto;
    }

    void cantidad()
    {
        QFETCH(QString, ultimo);
        QFETCH(int, tecla);
        QFETCH(QString, cuenta);
        QFETCH(QString, mensaje);
        BASE_DE_PRUEBA(b);
        Libreco(b);
        Pantalla p(b);
        QVERIFY(QTest::qWaitForWindowActive(p.w));
        p.Buscar("12000101");
        if (!ultimo.isNull())
            p.Ultimo(ultimo);
        // This key is what triggers validation; with a null ultimo the box still holds the
        // looked-up 12000101, so the count is 1.
        QTest::keyClick(p.fin, static_cast<Qt::Key>(tecla));
        QCOMPARE(p.cantidad->text(), cuenta);
        QCOMPARE(p.p.m.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        // An accepted run walks on to the corrections; a refused one stays for another try.
        QCOMPARE(NombreDelFoco(), QString(mensaje.isEmpty() ? "IDATO(0)" : "NBoletoFin"));
        if (!mensaje.isEmpty())
            QCOMPARE(p.fin->text(), QString("12000101"));
    }

    void idato_data()
    {
        QTest::addColumn<int>("i");
        QTest::addColumn<QString>("respuesta");  // null: the dialog is cancelled
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("foco");
        QTest::newRow("interno") << 0 << "55"
                                 << ""
                                 << "IDATO(1)";
        // The leading space is trimmed (the label is compared with respuesta.trimmed()) and
        // 2147483647 is the largest accepted value.
        QTest::newRow("conductor") << 1 << " 2147483647"
                                   << ""
                                   << "IDATO(2)";
        QTest::newRow("segundo conductor") << 2 << "303"
                                           << ""
                                           << "CmbUtil";
        // A null reply is queued as std::nullopt, a cancelled dialog, and is refused like
        // non-numeric text.
        QTest::newRow("cancelado") << 0 << QString() << "Deben ser valores numericos"
                                   << "IDATO(0)";
        QTest::newRow("vacio") << 1 << ""
                               << "Deben ser valores numericos"
                               << "IDATO(1)";
        QTest::newRow("letras") << 0 << "5a"
                                << "Deben ser valores numericos"
                                << "IDATO(0)";
        QTest::newRow("negativo") << 2 << "-5"
                                  << "Deben ser valores numericos"
                                  << "IDATO(2)";
        // One past the 32-bit limit gets the limit message rather than the numeric one.
        QTest::newRow("pasa de 32 bits") << 1 << "2147483648"
                                         << "El valor no puede pasar de 2147483647"
                                         << "IDATO(1)";
        // Twenty digits, past even 64 bits, still gets the same limit message.
        QTest::newRow("pasa de 64 bits") << 0 << "99999999999999999999"
                                         << "El valor no puede pasar de 2147483647"
                                         << "IDATO(0)";
    }

    // A correction is stored and the booklet read again into the labels; anything else stores nothing.
    void idato()
    {
        QFETCH(int, i);
        QFETCH(QString, respuesta);
        QFETCH(QString, mensaje);
        QFETCH(QString, foco);
        BASE_DE_PRUEBA(b);
        Libreco(b);
        Pantalla p(b);
        QVERIFY(QTest::qWaitForWindowActive(p.w));
        p.Buscar("12000101");
        // Changed after the lookup: seeing "Oeste" in label 0 after a stored correction shows the
        // booklet is read again.
        b.Sql("UPDATE Librecos SET ORIGEN = 'Oeste'");
        // Taken after the ORIGEN change so a later mismatch can only come from the correction.
        const QString antes = Tablas(b.sesion());
        auto& m = p.p.m;
        m.entradas.enqueue(respuesta.isNull() ? std::nullopt : std::optional<QString>(respuesta));
        QPushButton* boton = p.Boton(QStringLiteral("IDATO(%1)").arg(i));
        // Focus is put on the button so the Return reaches it and the focus check can show whether
        // it moved on.
        boton->setFocus();
        QTest::keyClick(boton, Qt::Key_Return);

        const QString pedido[] = {"Ingrese Nro de interno", "Ingrese legajo del conductor",
                                  "Ingrese legajo del segundo conductor"};
        QCOMPARE(m.mostrados[0].texto, pedido[i]);
        QCOMPARE(m.mostrados[0].titulo, QString("Ingresar datos al libreco"));
        QCOMPARE(NombreDelFoco(), foco);
        const QString original[] = {"44", "301", "302"};
        if (mensaje.isEmpty()) {
            QCOMPARE(m.mostrados.size(), 1);
            // The edited label sits at 6 + i, the Interno and driver labels.
            QCOMPARE(p.Dato(6 + i)->text(), respuesta.trimmed());
            QCOMPARE(p.Dato(0)->text(), QString("Oeste"));
            // The count stays 1 because the last ticket was never changed.
            QCOMPARE(p.cantidad->text(), QString("1"));
            return;
        }
        QCOMPARE(m.ultimo(), mensaje);
        QCOMPARE(m.mostrados.last().icono, Mensajes::Icono::Informacion);
        QCOMPARE(p.Dato(6 + i)->text(), original[i]);
        QCOMPARE(Tablas(b.sesion()), antes);
    }

    // Bad input, and a booklet that changed after it was shown: a message, nothing stored, and
    // the screen still at work.
    void rechazo_data()
    {
        QTest::addColumn<QString>("antes");  // applied before the lookup
        QTest::addColumn<QString>("primero");
        QTest::addColumn<QString>("ultimo");   // null: as the lookup left it
        QTest::addColumn<QString>("durante");  // applied between the lookup and the save
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("sigueElLibreco");
        // A null QString marks an unused column; the test checks isNull, so an empty string would
        // be applied or typed.
        const QString n;
        QTest::newRow("letras") << n << "12a00101" << n << n << 0 << kNoAsignado << false;
        QTest::newRow("blancos") << n << "   " << n << n << 0 << kNoAsignado << false;
        // 12000105 lies inside the booklet but is not its current first ticket.
        QTest::newRow("boleto dentro del libreco") << n << "12000105" << n << n << 0 << kNoAsignado << false;
        // With DESDE at 12000111 the ticket 12000101 has already been settled.
        QTest::newRow("boleto ya rendido") << "UPDATE Librecos SET DESDE = 12000111"
                                           << "12000101" << n << n << 0 << kNoAsignado << false;
        QTest::newRow("libreco sin servicio") << "DELETE FROM ServiciosAsig"
                                              << "12000101" << n << n << 0 << kNoAsignado << false;
        // HASTA is widened to 12000300 so 12000151 is inside the booklet; the run of 51 is refused
        // on its length alone.
        QTest::newRow("51 boletos") << "UPDATE Librecos SET HASTA = 12000300"
                                    << "12000101"
                                    << "12000151" << n << 0 << kIncorrecto << true;
        QTest::newRow("ultimo antes del primero") << n << "12000101"
                                                  << "12000100" << n << 0 << kIncorrecto << true;
        QTest::newRow("ultimo de otro libreco") << n << "12000101"
                                                << "13000101" << n << 0 << kIncorrecto << true;
        // The booklet now ends at 12000120, so 12000121 is past it.
        QTest::newRow("ultimo pasa del libreco") << "UPDATE Librecos SET HASTA = 12000120"
                                                 << "12000101"
                                                 << "12000121" << n << 0 << kIncorrecto << true;
        QTest::newRow("ultimo con letras") << n << "12000101"
                                           << "1200011x" << n << 0 << kIncorrecto << true;
        QTest::newRow("ultimo en blanco") << n << "12000101"
                                          << " " << n << 0 << kIncorrecto << true;
        // Index -1 leaves the combo without a state.
        QTest::newRow("sin estado") << n << "12000101" << n << n << -1 << "Seleccionar anulado/vendido" << true;
        // The "durante" rows change the database after the screen has shown the booklet, so the
        // save must notice the difference.
        QTest::newRow("libreco desasignado")
            << n << "12000101" << n << "DELETE FROM Librecos" << 0
            << "El libreco ya no está asignado: otra oficina lo rindió o lo desasignó. "
               "Busque el boleto de nuevo."
            << false;
        QTest::newRow("libreco avanzado")
            << n << "12000101" << n << "UPDATE Librecos SET DESDE = 12000111" << 0
            << "El libreco ya fue rendido por otra oficina: busque el boleto de nuevo." << false;
        // HASTA shrinks to 12000105 while the run still reaches 12000110.
        QTest::newRow("libreco acortado")
            << n << "12000101"
            << "12000110"
            << "UPDATE Librecos SET HASTA = 12000105" << 1
            << "El libreco cambió y el tramo pasa de su último boleto: busque el boleto de "
               "nuevo."
            << false;
        // With N the save must return the range to stock, and there is no stock row to return it
        // to.
        QTest::newRow("sin stock") << n << "12000101" << n << "DELETE FROM BOLETOS" << 2
                                   << "El rango del libreco no está en el stock: no se puede desasignar." << true;
        // A null travel date, set before the lookup, lets the booklet show but makes the save
        // fail.
        QTest::newRow("sin fecha de viaje")
            << "UPDATE ServiciosAsig SET FECHA = NULL"
            << "12000101" << n << n << 2 << "Datos del libreco incorrectos: la rendición no se guardó." << true;
    }

    void rechazo()
    {
        QFETCH(QString, antes);
        QFETCH(QString, primero);
        QFETCH(QString, ultimo);
        QFETCH(QString, durante);
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        QFETCH(bool, sigueElLibreco);
        BASE_DE_PRUEBA(b);
        Libreco(b);
        if (!antes.isNull())
            b.Sql(antes);
        Pantalla p(b);
        p.Buscar(primero);
        if (!ultimo.isNull())
            p.Ultimo(ultimo);
        p.estado->setCurrentIndex(estado);
        if (!durante.isNull())
            b.Sql(durante);
        // Snapshot taken after "durante" so the comparison only catches writes made by the save.
        const QString tablas = Tablas(b.sesion());
        p.Boton("Grabar")->click();

        QCOMPARE(p.p.m.ultimo(), mensaje);
        QCOMPARE(Tablas(b.sesion()), tablas);
        QVERIFY(p.w && p.w->isVisible());
        QCOMPARE(p.LibrecoMostrado(), sigueElLibreco);
        // After a refused last ticket the box goes back to the first ticket and the count to 1.
        if (mensaje == QLatin1String(kIncorrecto)) {
            QCOMPARE(p.fin->text(), p.nboleto->text());
            QCOMPARE(p.cantidad->text(), QString("1"));
        }
        // When the booklet is dropped, the first-ticket box is open again for a new lookup.
        if (!sigueElLibreco)
            QVERIFY(p.nboleto->isEnabled());
    }

    // Another office records a run of the booklet while this one shows it: this save is refused,
    // nothing of it is stored, and the booklet's new first ticket is found again.
    void otraOficinaRindioAntes_data()
    {
        QTest::addColumn<bool>("termino");  // the other office finished the booklet
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("sigue asignado") << false
                                        << "El libreco ya fue rendido por otra oficina: busque el boleto de nuevo.";
        QTest::newRow("terminado") << true
                                   << "El libreco ya no está asignado: otra oficina lo rindió o lo desasignó. "
                                      "Busque el boleto de nuevo.";
    }

    void otraOficinaRindioAntes()
    {
        QFETCH(bool, termino);
        QFETCH(QString, mensaje);
        BASE_DE_PRUEBA(b);
        Libreco(b);
        Pantalla p(b);
        p.Buscar("12000101");
        p.Ultimo("12000105");
        p.estado->setCurrentIndex(0);

        // A second session on the same database acts as the other office.
        std::unique_ptr<Sesion> otra = b.OtraSesion();
        QVERIFY(otra);
        RendicionReg run;
        // Assigning to the LibrecoReg base fills the booklet fields from the other session's
        // lookup and leaves the run fields to be set below.
        static_cast<LibrecoReg&>(run) = rendicion::BuscarLibreco(*otra, 12000101, 0);
        run.FechaAux = "16/03/2026";
        run.Codigo = "V";
        run.NroBoleto = 12000101;
        run.Cantidad = 10;
        run.Desasignar = termino;
        QCOMPARE(rendicion::GuardarRendicion(*otra, run), rendicion::Rendicion::Guardada);
        const QString tablas = Tablas(b.sesion());

        // The desasignar question comes first, since V up to 12000105 asks; the conflict message
        // follows it.
        p.p.m.respuestas.enqueue(Mensajes::Respuesta::No);
        p.Boton("Grabar")->click();
        QCOMPARE(p.p.m.textos(), (QStringList{kPregunta, mensaje}));
        QCOMPARE(Tablas(b.sesion()), tablas);
        QVERIFY(p.w && p.w->isVisible());
        QCOMPARE(p.nboleto->text(), QString());
        QVERIFY(!p.LibrecoMostrado());

        // 12000111 is the booklet's first ticket after the other office's 10-ticket run; it is
        // found only if that office left the booklet assigned.
        p.Buscar("12000111");
        QCOMPARE(p.LibrecoMostrado(), !termino);
    }

    // A statement failing inside the save: the database's message, no part of the run stored, and
    // the same save goes through once the database is well again.
    void errorDeBaseAlGrabar()
    {
        BASE_DE_PRUEBA(b);
        Libreco(b);
        Pantalla p(b);
        p.Buscar("12000101");
        p.Ultimo("12000110");
        p.estado->setCurrentIndex(1);
        const QString tablas = Tablas(b.sesion());
        // With the table renamed, the save fails partway; it is renamed back before the checks so
        // Tablas can read it again.
        b.Sql("ALTER TABLE BoletosUtilizados RENAME TO Apartados");
        p.Boton("Grabar")->click();
        b.Sql("ALTER TABLE Apartados RENAME TO BoletosUtilizados");

        // The first message is the desasignar question, asked because A up to 12000110 does not
        // reach the last ticket; the second is the database error.
        QCOMPARE(p.p.m.mostrados.size(), 2);
        QCOMPARE(p.p.m.mostrados[1].titulo, QString("Error de base de datos"));
        QCOMPARE(p.p.m.mostrados[1].icono, Mensajes::Icono::Critico);
        QCOMPARE(Tablas(b.sesion()), tablas);
        QVERIFY(p.w && p.LibrecoMostrado());

        p.Boton("Grabar")->click();
        Descargas();
        QVERIFY(!p.w);
        // The retry leaves the booklet unassigned with 12000111 to 12000150 back in stock and the
        // run stored as 12000101, A, 10.
        QCOMPARE(Tablas(b.sesion()), QString(" | 7,12000111,12000150,0,0 |  | 1,44 | 1,12000101,A,10"));
    }

    // Before a booklet is shown and after cancelar, IDATO and Grabar do nothing; salir closes.
    void cancelarYSalir()
    {
        BASE_DE_PRUEBA(b);
        Libreco(b);
        Pantalla p(b);
        const QString tablas = Tablas(b.sesion());
        // Tries a correction and a save; neither may show a message or write, and the queued reply
        // is cleared so it cannot answer a later dialog.
        const auto nada = [&] {
            p.estado->setCurrentIndex(0);
            p.p.m.entradas.enqueue(QString("55"));
            p.Boton("IDATO(0)")->click();
            p.Boton("Grabar")->click();
            QCOMPARE(p.p.m.textos(), QStringList());
            QCOMPARE(Tablas(b.sesion()), tablas);
            p.p.m.entradas.clear();
        };
        nada();
        p.Buscar("12000101");
        QVERIFY(p.LibrecoMostrado());
        // cancelar empties the boxes, the count and the labels, and unlocks the first-ticket box.
        p.Boton("cancelar")->click();
        QCOMPARE(p.nboleto->text() + p.fin->text() + p.cantidad->text() + p.Dato(0)->text() + p.Dato(11)->text(),
                 QString());
        QVERIFY(p.nboleto->isEnabled());
        nada();
        p.Boton("salir")->click();
        Descargas();
        QVERIFY(!p.w);
    }

    void datosDelLibreco()
    {
        BASE_DE_PRUEBA(b);
        Libreco(b);
        Pantalla p(b);
        QCOMPARE(p.w->windowTitle(), QString("Seleccion de boletos anulados / vendidos"));
        p.Buscar("12000101");
        QStringList datos;
        // Each caption label descripcion(i) is paired with its value label DataX(i).
        for (int i = 0; i < 12; ++i)
            datos << p.w->findChild<QLabel*>(QStringLiteral("descripcion(%1)").arg(i))->text() + "="
                         + p.Dato(i)->text();
        // The serial 42 is shown padded to seven digits, while DatosLibrecos stores it as 42.
        QCOMPARE(datos,
                 (QStringList{"Origen=Norte", "Destino=Sur", "Formula=12", "Fecha viaje=05/03/2026", "Hora viaje=08:30",
                              "Fecha Rend.=10/01/2026", "Interno=44", "Conductor=301", "Conductor(2)=302",
                              "Desde (Nro Boleto)=12000101", "Hasta (Nro Boleto)=12000150", "Nro de Serie=0000042"}));
        QVERIFY(!p.nboleto->isEnabled());
        QCOMPARE(p.estado->count(), 3);
        QCOMPARE(p.estado->itemText(2), QString("N - No Vendido"));
        // No state is preselected, so a save without choosing one gets "Seleccionar
        // anulado/vendido".
        QCOMPARE(p.estado->currentIndex(), -1);
    }

    // The labels are for the eye: whatever they come to show, the save takes the booklet as it was
    // looked up and the run as typed.
    void grabaElLibrecoLeido()
    {
        BASE_DE_PRUEBA(b);
        Libreco(b);
        Pantalla p(b);
        p.Buscar("12000101");
        p.Ultimo("12000104");
        // Every label and the count are overwritten; the stored values still come from the lookup
        // and from the typed last ticket.
        for (int i = 0; i < 12; ++i)
            p.Dato(i)->setText("x");
        p.cantidad->setText("x");
        p.estado->setCurrentIndex(0);
        p.p.m.respuestas.enqueue(Mensajes::Respuesta::No);
        p.Boton("Grabar")->click();
        Descargas();

        QVERIFY(!p.w);
        QCOMPARE(p.p.m.textos(), QStringList{kPregunta});
        Consulta c(b.sesion(),
                   "SELECT Fecha, Hora, Origen, Destino, FORMULA, NroInterno, conductor1, conductor2, NrSerie "
                   "FROM DatosLibrecos");
        QVERIFY(c.Siguiente());
        QStringList fila;
        for (int i = 0; i < 9; ++i)
            fila << c.Valor(i).toString();
        // The date comes from ServiciosAsig and the remaining fields from the Librecos row as it
        // was looked up.
        QCOMPARE(fila, (QStringList{"2026-03-05", "08:30", "Norte", "Sur", "12", "44", "301", "302", "42"}));
        QCOMPARE(Tablas(b.sesion()), QString("1,12000105,12000150,44,301,302 | 7,12000101,12000150,1,1 | 1,1 | 1,44 | "
                                             "1,12000101,V,4"));
    }
};

PRUEBA_MAIN(TstFrmBoletos)
#include "tst_frmboletos.moc"
