/*
 * Drives the booklet assignment screen through its widgets against a fresh test database, one slot
 * per behaviour. Every slot builds its own database, message recorder and window set, then opens
 * the screen through AbrirAsignacion, which seeds three free ranges and fills the session state
 * the screen reads. The helpers double-click rows, type into boxes and read lists back, so each
 * slot acts as a clerk would. It then checks the widgets, the recorded messages, the emitted
 * signals and the stored rows. Data-driven slots repeat the same steps once per row of their _data
 * companion.
 */
#include "BaseDePrueba.h"
#include "Contexto.h"
#include "MensajesDePrueba.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "data/Librecos.h"
#include "services/Asignacion.h"
#include "startup/Consulta.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Three free ranges of form 1234 and the screen opened for service 17 of 05/12/2026, as the
// daily services grid opens it.
Asignacion* AbrirAsignacion(BaseDePrueba& b, Ventanas& v)
{
    // The ranges are 1001-1050, 1051-1100 and 1101-1150 with PIDs 7, 8 and 9. The list shows them
    // as "0007 - 1001 - 1050" and so on, so the slots address them as rows 0, 1 and 2.
    for (int k = 0; k < 3; ++k)
        b.Sql(
            "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) VALUES (?, ?, ?, '1234', 0, "
            "?, 0)",
            {7 + k, 1001 + 50 * k, 1050 + 50 * k, QDate(2026, 1, 10)});
    Sesion& s = b.sesion();
    s.estado.NivelUsuario = 1;
    s.estado.SectorActual = "Centro";
    // This is computed after the inserts, so the free-range list the screen loads holds the three
    // rows just stored.
    s.estado.RangosLibres = librecos::ListarRangosLibresFormula(s, "1234");
    auto* a = v.Mostrar<Asignacion>();
    a->CargarBoletos();
    // The stored rows in asignaDosRangosConUnaSerie show ORIGEN Norte and DESTINO Sur. So the
    // fourth argument ends up as the origin and the second as the destination, and 17 is the
    // service number later looked up in ServiciosAsig.
    a->HDF("08:30", "Sur", "1234", "Norte", 17);
    a->FijarFecha("05/12/2026");
    return a;
}

// Moves the current row before emitting itemDoubleClicked directly, so a handler that reads the
// current row and one that reads the item passed both see the same row. No mouse event is sent.
void DobleClic(QListWidget* lista, int fila)
{
    lista->setCurrentRow(fila);
    emit lista->itemDoubleClicked(lista->item(fila));
}

// Returns the item texts in display order, so a comparison checks both content and order.
QStringList Lineas(QListWidget* lista)
{
    QStringList l;
    for (int i = 0; i < lista->count(); ++i)
        l << lista->item(i)->text();
    return l;
}

// Clears first so older text does not prefix the new one, and types key by key so per-key handling
// runs. It then presses Return, which in these slots triggers the screen's formatting and lookups,
// as "42" becoming "000042".
void Escribir(QLineEdit* caja, const QString& texto)
{
    caja->clear();
    QTest::keyClicks(caja, texto);
    QTest::keyClick(caja, Qt::Key_Return);
}

// tabla is pasted into the SQL text as is, so it must be a plain table name.
int ContarFilas(BaseDePrueba& b, const QString& tabla)
{
    return Escalar(b.sesion(), "SELECT COUNT(*) FROM " + tabla)->toInt();
}

}  // namespace

// Each slot creates its own BaseDePrueba, so no rows carry over between slots or between data
// rows.
class TstAsignacion : public QObject {
    Q_OBJECT

private slots:
    // Picks rows 0 and 2, the ranges starting at 1001 and 1101, so the saved booklets skip the
    // middle range. One serial number serves both booklets.
    void asignaDosRangosConUnaSerie()
    {
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        Asignacion* a = AbrirAsignacion(b, v);
        QVERIFY(a);
        QSignalSpy guardada(a, &Asignacion::Guardada);
        QSignalSpy descargada(a, &Asignacion::Descargada);
        QCOMPARE(a->windowTitle(), QString("Asignacion de librecos"));
        QCOMPARE(Control<QLabel>(a, "DATO(0)")->text(), QString("Centro"));
        QVERIFY(Control<QLabel>(a, "DATO(4)")->isHidden());
        QVERIFY(Control<QLabel>(a, "LBLDATO(4)")->isHidden());
        QCOMPARE(Control<QLabel>(a, "Fecha")->text(), QString("05/12/2026"));
        auto* boletos = Control<QListWidget>(a, "ListaBoletos");
        QCOMPARE(Lineas(boletos), (QStringList{"0007 - 1001 - 1050", "0008 - 1051 - 1100", "0009 - 1101 - 1150"}));

        DobleClic(boletos, 0);
        DobleClic(boletos, 2);
        auto* nserie = Control<QLineEdit>(a, "Nserie");
        Escribir(nserie, "42");
        // Return pads the serial to six digits: "42" becomes "000042".
        QCOMPARE(nserie->text(), QString("000042"));
        QTest::mouseClick(Control<QPushButton>(a, "CmdGuardar"), Qt::LeftButton);

        // QVERIFY2 prints the last message shown, so a rejected save reports why it failed.
        QVERIFY2(m.mostrados.isEmpty(), qPrintable(m.ultimo()));
        QCOMPARE(guardada.count(), 1);
        QCOMPARE(descargada.count(), 1);
        // A successful save emits Guardada and Descargada once each and hides the window.
        QVERIFY(!a->isVisible());
        Consulta l(b.sesion(), "SELECT PID, HORA, ORIGEN, DESTINO, DESDE, FORMULA, NRSERIE FROM Librecos ORDER BY PID");
        // Each pair holds the expected PID and DESDE. The new Librecos rows 1 and 2 carry the
        // first tickets 1001 and 1101 of the two picked ranges, in the order they were picked.
        for (const QVariantList& e : QList<QVariantList>{{1, 1001}, {2, 1101}}) {
            QVERIFY(l.Siguiente());
            QCOMPARE(l.Valor(0).toInt(), e[0].toInt());
            QCOMPARE((QStringList{l.Valor(1).toString(), l.Valor(2).toString(), l.Valor(3).toString()}),
                     (QStringList{"08:30", "Norte", "Sur"}));
            QCOMPARE(l.Valor(4).toInt(), e[1].toInt());
            QCOMPARE(l.Valor(5).toInt(), 1234);
            // The typed serial 42 is expected stored as 9000042 on both booklets.
            QCOMPARE(l.Valor(6).toInt(), 9000042);
        }
        QVERIFY(!l.Siguiente());
        // Expects one ServiciosAsig row per booklet, so two rows for service 17 on the date given
        // to FijarFecha.
        QCOMPARE(Escalar(b.sesion(), "SELECT COUNT(*) FROM ServiciosAsig WHERE FECHA = ? AND NroServicio = 17",
                         {QDate(2026, 12, 5)})
                     ->toInt(),
                 2);
    }

    void listaSelAdmiteDosRangosDistintos_data()
    {
        QTest::addColumn<QList<int>>("filas");
        QTest::addColumn<int>("elegidos");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<QString>("titulo");
        // All three rows are picked, so the third pick must be refused and only two stay chosen.
        QTest::newRow("third range") << QList<int>{0, 1, 2} << 2
                                     << "No se pueden cargar mas de dos librecos a la vez.\nBorre uno y reintente"
                                     << "Librecos";
        // Row 1 is picked twice, so the duplicate must be refused under a different title.
        QTest::newRow("same range twice") << QList<int>{1, 1} << 1 << "Libreco ya cargado"
                                          << "Librecos Ormalux";
    }

    void listaSelAdmiteDosRangosDistintos()
    {
        QFETCH(QList<int>, filas);
        QFETCH(int, elegidos);
        QFETCH(QString, mensaje);
        QFETCH(QString, titulo);
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        Asignacion* a = AbrirAsignacion(b, v);
        for (int f : filas)
            DobleClic(Control<QListWidget>(a, "ListaBoletos"), f);
        QCOMPARE(Control<QListWidget>(a, "ListaSel")->count(), elegidos);
        // Exactly one message appears in each case: the accepted picks before the refused one show
        // nothing.
        QCOMPARE(m.mostrados.size(), 1);
        QCOMPARE(m.ultimo(), mensaje);
        QCOMPARE(m.mostrados.last().titulo, titulo);
    }

    void quitarUnRangoElegido_data()
    {
        QTest::addColumn<Mensajes::Respuesta>("respuesta");
        QTest::addColumn<QStringList>("quedan");
        // With "yes" the second chosen range is removed; with "no" both stay.
        QTest::newRow("yes") << Mensajes::Respuesta::Si << QStringList{"0007 - 1001 - 1050"};
        QTest::newRow("no") << Mensajes::Respuesta::No << QStringList{"0007 - 1001 - 1050", "0008 - 1051 - 1100"};
    }

    void quitarUnRangoElegido()
    {
        QFETCH(Mensajes::Respuesta, respuesta);
        QFETCH(QStringList, quedan);
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        Asignacion* a = AbrirAsignacion(b, v);
        DobleClic(Control<QListWidget>(a, "ListaBoletos"), 0);
        DobleClic(Control<QListWidget>(a, "ListaBoletos"), 1);
        // The answer is queued before the double-click so the recorder has it ready when the
        // confirmation is asked during that double-click.
        m.respuestas.enqueue(respuesta);
        // Row 1 of ListaSel is the range 1051-1100, picked second.
        DobleClic(Control<QListWidget>(a, "ListaSel"), 1);
        QCOMPARE(m.ultimo(), QString("Está seguro que desea quitar el libreco seleccionado?"));
        QCOMPARE(m.mostrados.last().titulo, QString("Borrar asignacion"));
        QCOMPARE(m.mostrados.last().botones, Mensajes::Botones::SiNo);
        QCOMPARE(Lineas(Control<QListWidget>(a, "ListaSel")), quedan);
    }

    // The services grid stays open: choosing another service there must not carry the ranges
    // chosen for the first one (of another ticket form, perhaps) into its booklets.
    void otroServicioEmpiezaSinRangos_data()
    {
        QTest::addColumn<int>("servicio");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("quedan");
        // Only the same service with the same form keeps the one range picked. Another service
        // number or another form must empty ListaSel.
        QTest::newRow("same service again") << 17 << "1234" << 1;
        QTest::newRow("another service") << 18 << "1234" << 0;
        QTest::newRow("another ticket form") << 17 << "88" << 0;
    }
    void otroServicioEmpiezaSinRangos()
    {
        QFETCH(int, servicio);
        QFETCH(QString, formula);
        QFETCH(int, quedan);
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        Asignacion* a = AbrirAsignacion(b, v);
        DobleClic(Control<QListWidget>(a, "ListaBoletos"), 0);
        a->CargarBoletos();
        // The hour differs from the first HDF call, yet the "same service again" row keeps its
        // choice, so the hour does not decide.
        a->HDF("09:00", "Sur", formula, "Norte", static_cast<qint16>(servicio));
        QCOMPARE(Control<QListWidget>(a, "ListaSel")->count(), quedan);
    }

    // Years of free stock reach the list as one change: a screen reader listening hears of one.
    void muchosRangosEnUnPaso()
    {
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        Asignacion* a = AbrirAsignacion(b, v);
        // The session's list is replaced in place after the screen is open, and CargarBoletos
        // reads it again.
        ListaLibrecos& rangos = b.sesion().estado.RangosLibres;
        rangos.Reg.clear();
        for (int k = 0; k < 3000; ++k) {
            LibrecoReg r;
            r.PID = 100 + k;
            r.Desde = QString::number(2001 + 50 * k);
            r.Hasta = QString::number(2050 + 50 * k);
            rangos.Reg.append(r);
        }
        // Cantidad is set by hand to match the 3000 records appended.
        rangos.Cantidad = 3000;
        auto* boletos = Control<QListWidget>(a, "ListaBoletos");
        // Attached before the reload so it counts every change notification the list emits during
        // it.
        CambiosDeLista cambios(boletos);
        a->CargarBoletos();
        QCOMPARE(boletos->count(), 3000);
        // Last record: PID 100+2999 = 3099, Desde 2001+50*2999 = 151951, Hasta 2050+50*2999 =
        // 152000.
        QCOMPARE(boletos->item(2999)->text(), QString("3099 - 151951 - 152000"));
        // At most two notifications are allowed for 3000 rows, far fewer than one per row.
        QVERIFY2(cambios.cuenta() <= 2, qPrintable(QString::number(cambios.cuenta())));
    }

    // The first Enter selects the range starting at the typed ticket, the second one adds it.
    void buscarDesdeConDosEnter()
    {
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        Asignacion* a = AbrirAsignacion(b, v);
        auto* boletos = Control<QListWidget>(a, "ListaBoletos");
        auto* elegidos = Control<QListWidget>(a, "ListaSel");
        auto* buscar = Control<QLineEdit>(a, "BASIGN");
        // 1075 lies inside the first range but is no range's first ticket, so no row is selected.
        Escribir(buscar, "1075");
        QCOMPARE(boletos->currentRow(), -1);
        // 1051 is the first ticket of row 1, so that row becomes current without being added.
        Escribir(buscar, "1051");
        QCOMPARE(boletos->currentRow(), 1);
        QCOMPARE(elegidos->count(), 0);
        QTest::keyClick(buscar, Qt::Key_Return);
        QCOMPARE(Lineas(elegidos), QStringList{"0008 - 1051 - 1100"});
    }

    void numeroDeSerie_data()
    {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("queda");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<bool>("saliendo");  // leaves the box instead of pressing Enter
        QTest::newRow("short") << "42"
                               << "000042"
                               << "" << false;
        QTest::newRow("short, leaving the box") << "42"
                                                << "000042"
                                                << "" << true;
        // Seven characters with leading zeros are reduced to the number and padded back to six
        // digits.
        QTest::newRow("leading zeros") << "0000123"
                                       << "000123"
                                       << "" << false;
        // Seven significant digits are kept as typed: padding only fills up to six.
        QTest::newRow("long") << "1234567"
                              << "1234567"
                              << "" << false;
        // A non-digit empties the box and shows the error, whether confirmed by Enter or by
        // leaving the box.
        QTest::newRow("letters") << "12a"
                                 << ""
                                 << "NUMERO DE SERIE INCORRECTO" << false;
        QTest::newRow("letters, leaving the box") << "12a"
                                                  << ""
                                                  << "NUMERO DE SERIE INCORRECTO" << true;
        // An empty box stays empty and shows nothing.
        QTest::newRow("empty") << ""
                               << ""
                               << "" << false;
    }

    void numeroDeSerie()
    {
        QFETCH(QString, tecleado);
        QFETCH(QString, queda);
        QFETCH(QString, mensaje);
        QFETCH(bool, saliendo);
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        Asignacion* a = AbrirAsignacion(b, v);
        auto* nserie = Control<QLineEdit>(a, "Nserie");
        // hasFocus, checked below, is only true in the active window, so the slot waits for
        // activation first.
        QVERIFY(QTest::qWaitForWindowActive(a));
        if (saliendo) {
            nserie->setFocus();
            QTest::keyClicks(nserie, tecleado);
            // The focus moves with TabFocusReason, as when the clerk tabs out, so the box's leave
            // handling runs with no Enter.
            Control<QLineEdit>(a, "BASIGN")->setFocus(Qt::TabFocusReason);
        } else {
            Escribir(nserie, tecleado);
            // After Enter the focus moves on to the search box.
            QVERIFY(Control<QLineEdit>(a, "BASIGN")->hasFocus());
        }
        QCOMPARE(nserie->text(), queda);
        QCOMPARE(m.ultimo(), mensaje);
        // When no message is expected, ultimo() is compared with an empty string and the count
        // confirms that none was shown.
        QCOMPARE(m.mostrados.size(), mensaje.isEmpty() ? 0 : 1);
    }

    void guardarRechazado_data()
    {
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("mensaje");
        // 31/02 is no real date, so it is refused just like an empty date.
        QTest::newRow("no such date") << "31/02/2026"
                                      << "42"
                                      << "Formato de fecha incorrecto";
        QTest::newRow("no date") << ""
                                 << "42"
                                 << "Formato de fecha incorrecto";
        QTest::newRow("no serial") << "05/12/2026"
                                   << ""
                                   << "Ingrese un Nro de serie";
        // 123456789 has nine digits, one more than the message allows.
        QTest::newRow("serial past 32 bits") << "05/12/2026"
                                             << "123456789"
                                             << "El Nro de serie admite hasta 8 cifras";
    }

    void guardarRechazado()
    {
        QFETCH(QString, fecha);
        QFETCH(QString, serie);
        QFETCH(QString, mensaje);
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        Asignacion* a = AbrirAsignacion(b, v);
        QSignalSpy guardada(a, &Asignacion::Guardada);
        // Replaces the date AbrirAsignacion set, so the date rows test the save's own check.
        a->FijarFecha(fecha);
        // One range is picked so the refusal comes from the date or serial and not from an empty
        // choice, which sinRangosElegidosCierraSinGuardar shows closes without error.
        DobleClic(Control<QListWidget>(a, "ListaBoletos"), 0);
        // setText skips the Return handling, so the serial reaches the save unpadded and unchecked
        // by the box.
        Control<QLineEdit>(a, "Nserie")->setText(serie);
        Control<QPushButton>(a, "CmdGuardar")->click();
        QCOMPARE(m.ultimo(), mensaje);
        QCOMPARE(m.mostrados.last().titulo, QString("Error"));
        QCOMPARE(guardada.count(), 0);
        QVERIFY(a->isVisible());
        // No rejection writes anything to Librecos.
        QCOMPARE(ContarFilas(b, "Librecos"), 0);
    }

    // Another office took one of the chosen ranges: nothing is stored, the user is told which
    // range, and the range leaves both lists.
    void rangoTomadoPorOtraOficina()
    {
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        Asignacion* a = AbrirAsignacion(b, v);
        QSignalSpy guardada(a, &Asignacion::Guardada);
        DobleClic(Control<QListWidget>(a, "ListaBoletos"), 0);
        DobleClic(Control<QListWidget>(a, "ListaBoletos"), 1);
        // Marks PID 8, range 1051-1100, as assigned after it was picked but before saving, so only
        // the save's own check can notice it.
        b.Sql("UPDATE BOLETOS SET Asignado = 1, NroLibreco = 5 WHERE PID = 8");
        Control<QLineEdit>(a, "Nserie")->setText("42");
        Control<QPushButton>(a, "CmdGuardar")->click();

        QVERIFY(m.ultimo().startsWith("El libreco 0008 - 1051 - 1100 ya no está libre"));
        QCOMPARE(guardada.count(), 0);
        QVERIFY(a->isVisible());
        // The untouched first range is not stored either: either both booklets are written or
        // neither is.
        QCOMPARE(ContarFilas(b, "Librecos"), 0);
        QCOMPARE(ContarFilas(b, "ServiciosAsig"), 0);
        // The taken range leaves both lists, while the free one stays chosen and listed.
        QCOMPARE(Lineas(Control<QListWidget>(a, "ListaSel")), QStringList{"0007 - 1001 - 1050"});
        QCOMPARE(Lineas(Control<QListWidget>(a, "ListaBoletos")),
                 (QStringList{"0007 - 1001 - 1050", "0009 - 1101 - 1150"}));
    }

    // With no range picked, saving still emits Guardada and hides the screen, but no booklet is
    // written even though a serial was entered.
    void sinRangosElegidosCierraSinGuardar()
    {
        BASE_DE_PRUEBA(b);
        MensajesDePrueba m;
        Ventanas v(b.sesion(), m);
        Asignacion* a = AbrirAsignacion(b, v);
        QSignalSpy guardada(a, &Asignacion::Guardada);
        Control<QLineEdit>(a, "Nserie")->setText("42");
        Control<QPushButton>(a, "CmdGuardar")->click();
        QCOMPARE(guardada.count(), 1);
        QVERIFY(!a->isVisible());
        QCOMPARE(ContarFilas(b, "Librecos"), 0);
    }
};

// The class is declared in this .cpp, so its meta-object code comes from the .moc include that
// follows.
PRUEBA_MAIN(TstAsignacion)
#include "tst_asignacion.moc"
