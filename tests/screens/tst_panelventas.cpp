/*
 * Drives the sales panel PanelVentas inside a plain window. The panel is checked through its
 * calendar, its buttons, its form-number field and the Serv2 service picker it opens. Servicios
 * and Run seed the services, runs and sold tickets, keeping the daily totals in step. Diciembre
 * lays out a month whose sums are worked out in the test data. Each test picks a date with
 * ElegirFecha and then starts a count by a button, a key or Return in the form field. It reads
 * back the Data(i) figure labels, the Msf1 runs grid, the GraficoVentas chart, the exported
 * workbook and the print preview. Database failures, range errors and saved-file notices are read
 * from the recorded messages in p.m.
 */
#include "BaseDePrueba.h"
#include "Cableado.h"
#include "LectorXlsx.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "controls/GraficoVentas.h"
#include "controls/Grilla.h"
#include "data/TotalesVentas.h"
#include "queries/PanelVentas.h"
#include "services/Serv2.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QDate kDia20(2026, 12, 20);

// Service 1 runs 08:30 Norte - Sur on form 12; service 2, disabled, 09:00 Centro - Oeste on 13.
void Servicios(BaseDePrueba& b)
{
    // Service 2 is inserted disabled, yet the picker test expects it in the list, so being
    // disabled does not hide it there.
    const char* ins =
        "INSERT INTO Servicios (PID, codigo, numero, horario, origen, destino, formula, ruta, "
        "Deshabilitado) VALUES (?, 1, ?, ?, ?, ?, ?, 1, ?)";
    b.Sql(ins, {1, 1, "08:30", "Norte", "Sur", "12", 0});
    b.Sql(ins, {2, 2, "09:00", "Centro", "Oeste", "13", 1});
}

// One pid ties a DatosLibrecos run to its BoletosUtilizados row, both as PID and as Numero. The
// ticket number is derived from it: pid 3 gives 12000150.
void Run(BaseDePrueba& b, int pid, const QDate& fecha, const QString& hora, const QString& origen,
         const QString& destino, const QString& formula, const QString& codigo, int cantidad)
{
    b.Sql("INSERT INTO DatosLibrecos (Pid, Fecha, Hora, Origen, Destino, FORMULA) VALUES (?, ?, ?, ?, ?, ?)",
          {pid, fecha, hora, origen, destino, formula});
    b.Sql(
        "INSERT INTO BoletosUtilizados (PID, Numero, NroBoleto, Codigo, Cantidad, fechacarga) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {pid, pid, 12000000 + 50 * pid, codigo, cantidad, fecha});
    // The day's total is added as well, because the counts compared below must agree with the
    // tickets whether they are read from the totals or from the runs.
    totales::Sumar(b.sesion(), fecha, formula, codigo, cantidad);  // as a settlement keeps the day's total
}

// December 2026: service 1 sells 5 and 7 on the 20th and 10 on the 3rd; a voided and an unsold
// run of it on the 20th; service 2 sells 8 that day.
void Diciembre(BaseDePrueba& b)
{
    // Only code "V" is counted. Service 1 then sells 5 + 7 = 12 on the 20th and 10 on the 3rd, for
    // 22 in the month. Adding service 2's 8 gives 20 on the 20th and 30 in the month. The 9 under
    // "A" and the 6 under "N" count nowhere.
    Run(b, 1, kDia20, "08:30", "Norte", "Sur", "12", "V", 5);
    Run(b, 2, kDia20, "08:30", "Norte", "Sur", "12", "V", 7);
    Run(b, 3, QDate(2026, 12, 3), "08:30", "Norte", "Sur", "12", "V", 10);
    Run(b, 4, kDia20, "08:30", "Norte", "Sur", "12", "A", 9);
    Run(b, 5, kDia20, "08:30", "Norte", "Sur", "12", "N", 6);
    Run(b, 6, kDia20, "09:00", "Centro", "Oeste", "13", "V", 8);
}

QString Cifra(QWidget* w, int i)
{
    return Control<QLabel>(w, QStringLiteral("Data(%1)").arg(i))->text();
}

// The three labels hold the chosen service's time, origin and destination, and are empty when none
// has been chosen.
QStringList Servicio(QWidget* w)
{
    QStringList s;
    for (int i = 0; i < 3; ++i)
        s << Control<QLabel>(w, QStringLiteral("LblData(%1)").arg(i))->text();
    return s;
}

// Row 0 is included, so each expected list starts with the column headings.
QList<QStringList> Filas(const Grilla* g)
{
    QList<QStringList> filas;
    for (int f = 0; f < g->Rows(); ++f) {
        QStringList celdas;
        for (int c = 0; c < g->Cols(); ++c)
            celdas << g->TextMatrix(f, c);
        filas << celdas;
    }
    return filas;
}

// The panel in a plain window, as the query screen hosts it.
struct Ventana {
    // The panel is parented to w and is destroyed with it. Wiring happens before the window is
    // shown.
    explicit Ventana(Contexto& ctx) : panel(new PanelVentas(ctx, &w))
    {
        cableado::ConectarVentas(ctx.ventanas, *panel);
        (new QVBoxLayout(&w))->addWidget(panel);
        w.show();
    }
    // w must stay declared before panel: members are built in declaration order, and the panel's
    // constructor is handed &w.
    QWidget w;
    PanelVentas* panel;
};

void ElegirFecha(PanelVentas* p, const QDate& fecha)
{
    Control<QCalendarWidget>(p, "MV")->setSelectedDate(fecha);
}

void Pulsar(QWidget* w, const char* boton)
{
    QTest::mouseClick(Control<QPushButton>(w, boton), Qt::LeftButton);
}

// The form query runs on Return, not on each keystroke, so the text is typed first and then
// confirmed.
void Formulario(PanelVentas* p, const QString& texto)
{
    Escribir(p, "NrForm", texto);
    QTest::keyClick(Control<QLineEdit>(p, "NrForm"), Qt::Key_Return);
}

// The deleted-on-close screens go at once.
void Descargas()
{
    // Without this flush, a closed picker would still exist until the event loop ran, and the
    // check that it has gone would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TstPanelVentas : public QObject {
    Q_OBJECT

private slots:
    void abre()
    {
        BASE_DE_PRUEBA(b);
        PantallasDePrueba p(b.sesion(), 2);
        Ventana v(p.v.contexto());
        // The window must be exposed before isVisible on its children means anything.
        QVERIFY(QTest::qWaitForWindowExposed(&v.w));
        auto* MV = Control<QCalendarWidget>(v.panel, "MV");
        auto* ConsultasV = Control<QGroupBox>(v.panel, "ConsultasV");
        QCOMPARE(MV->selectedDate(), b.sesion().FechaServidor());
        // The results box stays hidden until a date is chosen.
        QVERIFY(!ConsultasV->isVisible());

        // A click on the date already selected chooses it too.
        auto* dias = Control<QTableView>(MV, "qt_calendar_calendarview");
        // Clicking the date that is already selected leaves the selection unchanged. The panel
        // must still react to the click itself.
        QTest::mouseClick(dias->viewport(), Qt::LeftButton, {}, dias->visualRect(dias->currentIndex()).center());
        const QString hoy = b.sesion().FechaServidor().toString("dd/MM/yyyy");
        QVERIFY(ConsultasV->isVisible());
        QCOMPARE(ConsultasV->title(), hoy);
        QCOMPARE(Control<QLabel>(v.panel, "LBLFechac")->text(), hoy);
        QCOMPARE(Filas(Control<Grilla>(v.panel, "Msf1")), (QList<QStringList>{{"Fecha", "Formula", "Cantidad"}}));
        // With no tickets in the database the chart has no values at all, not a row of zero bars.
        QVERIFY(Control<GraficoVentas>(v.panel, "GraficoVentas")->Valores().isEmpty());

        v.panel->OcultarResultados();
        QVERIFY(!ConsultasV->isVisible());
    }

    // Each count fills its date and month figures and puts its month on the chart; voided and
    // unsold runs never count.
    void cifras_data()
    {
        QTest::addColumn<QString>("accion");
        // Index i is 0 for all forms, 2 for a form and 4 for a service. Each count writes its day
        // figure at i and its month figure at i + 1.
        QTest::addColumn<int>("i");  // Data(i): the date figure; Data(i + 1): the month's
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("mes");
        QTest::addColumn<QString>("asunto");
        QTest::addColumn<qlonglong>("dia3");
        QTest::addColumn<qlonglong>("dia20");
        // All forms: 5 + 7 + 8 = 20 on the 20th, 30 in the month, with bars of 10 and 20.
        QTest::newRow("all forms") << "CmdConsultar" << 0 << "20"
                                   << "30"
                                   << "Todos los formularios" << 10LL << 20LL;
        // Form 12 leaves out service 2's 8: 12 on the 20th, 22 in the month.
        QTest::newRow("form 12") << "NrForm" << 2 << "12"
                                 << "22"
                                 << "Formulario 12" << 10LL << 12LL;
        QTest::newRow("service") << "CmdConsultaB" << 4 << "12"
                                 << "22"
                                 << "Servicio 08:30 Norte - Sur" << 10LL << 12LL;
        // A key pressed on the focused service button, here X, starts the same query as a click.
        QTest::newRow("service, a key on its button") << "tecla" << 4 << "12"
                                                      << "22"
                                                      << "Servicio 08:30 Norte - Sur" << 10LL << 12LL;
    }

    void cifras()
    {
        QFETCH(QString, accion);
        QFETCH(int, i);
        QFETCH(QString, dia);
        QFETCH(QString, mes);
        QFETCH(QString, asunto);
        QFETCH(qlonglong, dia3);
        QFETCH(qlonglong, dia20);
        BASE_DE_PRUEBA(b);
        Diciembre(b);
        PantallasDePrueba p(b.sesion(), 2);
        Ventana v(p.v.contexto());
        ElegirFecha(v.panel, kDia20);
        // The service is set directly, bypassing the picker. Only the service count uses it.
        v.panel->FijarServicio("08:30", "Norte", "Sur");
        if (accion == "NrForm") {
            Formulario(v.panel, "12");
        } else if (accion == "tecla") {
            auto* boton = Control<QPushButton>(v.panel, "CmdConsultaB");
            boton->setFocus();
            QTest::keyClick(boton, Qt::Key_X);
        } else {
            Pulsar(v.panel, qPrintable(accion));
        }

        QCOMPARE(Cifra(v.panel, i), dia);
        QCOMPARE(Cifra(v.panel, i + 1), mes);
        auto* grafico = Control<GraficoVentas>(v.panel, "GraficoVentas");
        // The chart title ends with the month figure, so it must match Data(i + 1).
        QCOMPARE(grafico->Titulo(), "Boletos vendidos en diciembre de 2026: " + mes);
        QCOMPARE(grafico->Asunto(), asunto);
        // December has 31 bars and days are zero-based: day 3 is bar 2 and day 20 is bar 19.
        QVector<qint64> barras(31, 0);
        barras[2] = dia3;
        barras[19] = dia20;
        QCOMPARE(grafico->Valores(), barras);
        QVERIFY(p.m.mostrados.isEmpty());
    }

    // The sold runs of the service's month, by day: 03, 20, 20; they stay when another date is
    // chosen and go to the monthly report.
    void runsDelServicioYSuInforme()
    {
        BASE_DE_PRUEBA(b);
        Diciembre(b);
        PantallasDePrueba p(b.sesion(), 2);
        QString entregada;
        // Returning true means a program opened the file, so the message only says where it was
        // saved.
        p.v.contexto().abrirArchivo = [&](const QString& ruta) {
            entregada = ruta;
            return true;
        };
        Ventana v(p.v.contexto());
        ElegirFecha(v.panel, kDia20);
        v.panel->FijarServicio("08:30", "Norte", "Sur");
        Pulsar(v.panel, "CmdConsultaB");
        // Only service 1's sold runs of the month appear, in date order. Service 2's run and the
        // "A" and "N" runs are left out.
        const QList<QStringList> runs{{"Fecha", "Formula", "Cantidad"},
                                      {"03/12/2026", "12", "10"},
                                      {"20/12/2026", "12", "5"},
                                      {"20/12/2026", "12", "7"}};
        auto* Msf1 = Control<Grilla>(v.panel, "Msf1");
        QCOMPARE(Filas(Msf1), runs);
        QCOMPARE(Cifra(v.panel, 5), QString("22"));
        // Choosing another date does not clear or requery the runs grid.
        ElegirFecha(v.panel, kDia20.addDays(1));
        QCOMPARE(Filas(Msf1), runs);
        // The minimum widths are in twips and are converted to pixels for this grid before
        // comparing.
        const int anchos[] = {1500, 900, 1500};
        for (int c = 0; c < 3; ++c)
            QVERIFY(Msf1->columnWidth(c) >= TwipsAPixeles(Msf1, anchos[c]));

        Pulsar(v.panel, "Exportar");
        QVERIFY(entregada.endsWith(".xlsx"));
        QCOMPARE(p.m.textos(), QStringList{"Planilla guardada en " + QDir::toNativeSeparators(entregada)});
        const QByteArray textos = ParteDeXlsx(entregada, "xl/sharedStrings.xml");
        for (const char* t : {"INFORME MENSUAL DE VENTAS", "08:30", "Norte", "Sur", "20/12/2026", "CANTIDAD TOTAL: 22"})
            QVERIFY2(textos.contains(t), t);
        // The report's layout is checked through a merged range as written in the sheet XML.
        QVERIFY(ParteDeXlsx(entregada, "xl/worksheets/sheet1.xml").contains("<mergeCell ref=\"B9:D9\"/>"));
        // The file's folder is removed before the preview check, which does not need the file.
        QDir(QFileInfo(entregada).path()).removeRecursively();
        // The print preview beside it prints the same report.
        const QString impreso = TextoDeLaVista(p, v.panel, "VistaImpresion");
        for (const char* t : {"INFORME MENSUAL DE VENTAS", "08:30", "Norte", "Sur", "20/12/2026", "CANTIDAD TOTAL: 22"})
            QVERIFY2(impreso.contains(t), t);
    }

    // 3 × 30000 = 90000, past the 32767 a signed 16-bit value can hold. Every figure and the chart
    // title must show 90000 whole.
    void totalMayorQue32767()
    {
        BASE_DE_PRUEBA(b);
        for (int pid = 1; pid <= 3; ++pid)
            Run(b, pid, kDia20, "08:30", "Norte", "Sur", "12", "V", 30000);
        PantallasDePrueba p(b.sesion(), 2);
        Ventana v(p.v.contexto());
        ElegirFecha(v.panel, kDia20);
        Pulsar(v.panel, "CmdConsultar");
        QCOMPARE(Cifra(v.panel, 0), QString("90000"));
        QCOMPARE(Cifra(v.panel, 1), QString("90000"));
        QVERIFY(Control<GraficoVentas>(v.panel, "GraficoVentas")->Titulo().endsWith(": 90000"));
    }

    // What is not a form number leaves the form's figures and the chart as they were.
    void nrFormNoNumerico_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("mensajes");
        // Letters, a trailing letter or a leading blank are ignored without a message.
        QTest::newRow("letters") << "abc" << QStringList{};
        QTest::newRow("digits and letters") << "12x" << QStringList{};
        QTest::newRow("a blank") << " 12" << QStringList{};
        // 99999999999 is all digits but exceeds a 32-bit int, so it alone is reported.
        QTest::newRow("past 32 bits") << "99999999999" << QStringList{"Número de formulario fuera de rango"};
    }

    void nrFormNoNumerico()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, mensajes);
        BASE_DE_PRUEBA(b);
        Diciembre(b);
        PantallasDePrueba p(b.sesion(), 2);
        Ventana v(p.v.contexto());
        ElegirFecha(v.panel, kDia20);
        Formulario(v.panel, "12");
        auto* grafico = Control<GraficoVentas>(v.panel, "GraficoVentas");
        const QVector<qint64> barras = grafico->Valores();
        // After the valid query every quantity goes up by one. Any figure that is recomputed would
        // now differ, so figures still at 12 and 22 show no query ran.
        b.Sql("UPDATE BoletosUtilizados SET Cantidad = Cantidad + 1");  // a new count would differ

        Formulario(v.panel, texto);
        QCOMPARE(Cifra(v.panel, 2), QString("12"));
        QCOMPARE(Cifra(v.panel, 3), QString("22"));
        QCOMPARE(grafico->Valores(), barras);
        QCOMPARE(p.m.textos(), mensajes);
    }

    // Long service names and five-digit figures are read whole, and the runs' grid shows its columns.
    void nadaCortado()
    {
        BASE_DE_PRUEBA(b);
        const QString origen = QString::fromUtf8("Terminal de Ómnibus Retiro");
        for (int pid = 1; pid <= 3; ++pid)
            Run(b, pid, kDia20, "23:45", origen, "Mar del Plata", "12", "V", 30000);
        PantallasDePrueba p(b.sesion(), 2);
        Ventana v(p.v.contexto());
        ElegirFecha(v.panel, kDia20);
        v.panel->FijarServicio("23:45", origen, "Mar del Plata");
        Pulsar(v.panel, "CmdConsultaB");
        Pulsar(v.panel, "CmdConsultar");
        // Sizes are compared only after the window is exposed and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&v.w));

        QStringList cortadas;
        // Every visible label or button must be at least as wide as it asks to be, or its text is
        // cut.
        for (QWidget* c : v.panel->findChildren<QWidget*>()) {
            const bool leyenda = qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c);
            if (leyenda && c->isVisible() && c->width() < c->sizeHint().width())
                cortadas << c->objectName();
        }
        QVERIFY2(cortadas.isEmpty(), qPrintable(cortadas.join(", ")));
        auto* Msf1 = Control<Grilla>(v.panel, "Msf1");
        // All three columns fit the viewport, so none is pushed out of view.
        QVERIFY(Msf1->columnWidth(0) + Msf1->columnWidth(1) + Msf1->columnWidth(2) <= Msf1->viewport()->width());
        QCOMPARE(Cifra(v.panel, 5), QString("90000"));
    }

    void errorDeBaseNoCambiaCifras()
    {
        BASE_DE_PRUEBA(b);
        // Dropping both tables makes the count fail whether it reads tickets or daily totals.
        b.Sql("DROP TABLE BoletosUtilizados");
        b.Sql("DROP TABLE VentasDiarias");
        PantallasDePrueba p(b.sesion(), 2);
        Ventana v(p.v.contexto());
        ElegirFecha(v.panel, kDia20);
        Pulsar(v.panel, "CmdConsultar");
        QCOMPARE(p.m.mostrados.size(), 1);
        QCOMPARE(p.m.mostrados[0].titulo, QString("Error de base de datos"));
        // On failure the figure stays empty and the chart gets no values.
        QCOMPARE(Cifra(v.panel, 0), QString());
        QVERIFY(Control<GraficoVentas>(v.panel, "GraficoVentas")->Valores().isEmpty());
    }

    // The picker lists every service; choosing a row copies it and brings the query back.
    void serv2EligeServicio_data()
    {
        QTest::addColumn<QString>("como");
        QTest::addColumn<QStringList>("servicio");
        QTest::newRow("double click") << "doble clic" << QStringList{"09:00", "Centro", "Oeste"};
        QTest::newRow("Enter") << "Enter" << QStringList{"09:00", "Centro", "Oeste"};
        // A click on a row followed by a double click on the header must not choose it, and
        // neither does salir; both leave the three labels empty.
        QTest::newRow("double click on the header") << "encabezado" << QStringList{"", "", ""};
        QTest::newRow("salir") << "salir" << QStringList{"", "", ""};
    }

    void serv2EligeServicio()
    {
        QFETCH(QString, como);
        QFETCH(QStringList, servicio);
        BASE_DE_PRUEBA(b);
        Servicios(b);
        PantallasDePrueba p(b.sesion(), 2);
        Ventana v(p.v.contexto());
        ElegirFecha(v.panel, kDia20);
        Pulsar(v.panel, "SelxServ");

        Serv2* s = p.v.Cargada<Serv2>();
        QVERIFY(s && s->isVisible());
        // Opening the picker minimises the host window until a choice is made or the picker is
        // left.
        QVERIFY(v.w.isMinimized());
        QCOMPARE(s->windowTitle(), QString("Servicios Diarios"));
        auto* msf = Control<Grilla>(s, "msf");
        QCOMPARE(Filas(msf), (QList<QStringList>{{"Nro Ser", "Horario", "Origen", "Destino"},
                                                 {"1", "08:30", "Norte", "Sur"},
                                                 {"2", "09:00", "Centro", "Oeste"}}));
        const int anchos[] = {1000, 1500, 1500, 1500};
        for (int c = 0; c < 4; ++c)
            QVERIFY(msf->columnWidth(c) >= TwipsAPixeles(msf, anchos[c]));

        // The expected result shows model row 1 to be service 2, 09:00 Centro - Oeste.
        const QRect segunda = msf->visualRect(msf->model()->index(1, 1));
        if (como == "doble clic") {
            QTest::mouseDClick(msf->viewport(), Qt::LeftButton, {}, segunda.center());
        } else if (como == "Enter") {
            msf->setFocus();
            msf->setCurrentIndex(msf->model()->index(1, 0));
            QTest::keyClick(msf, Qt::Key_Return);
        } else if (como == "encabezado") {
            QTest::mouseClick(msf->viewport(), Qt::LeftButton, {}, segunda.center());
            QWidget* encabezado = msf->horizontalHeader()->viewport();
            QTest::mouseDClick(encabezado, Qt::LeftButton, {}, QPoint(segunda.center().x(), 5));
        } else {
            Pulsar(s, "salir");
        }
        // In all four cases the picker is closed and deleted, and the host window comes back.
        Descargas();
        QVERIFY(!p.v.Cargada<Serv2>());
        QCOMPARE(Servicio(v.panel), servicio);
        QVERIFY(!v.w.isMinimized());
        QVERIFY(v.w.isVisible());
    }

    void serv2SinServicios()
    {
        BASE_DE_PRUEBA(b);
        PantallasDePrueba p(b.sesion(), 2);
        // An empty list is given directly, and loading from it must leave only the heading row.
        p.v.contexto().sesion.estado.ServiciosConsulta = ListaServicios{{}, 0};
        Serv2* s = p.v.Obtener<Serv2>();
        s->Cargar_registros();
        QCOMPARE(Filas(Control<Grilla>(s, "msf")), (QList<QStringList>{{"Nro Ser", "Horario", "Origen", "Destino"}}));
    }
};

PRUEBA_MAIN(TstPanelVentas)
#include "tst_panelventas.moc"
