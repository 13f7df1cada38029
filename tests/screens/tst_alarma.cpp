/*
 * Tests the Alarma screen, which lists booklets (Librecos) whose assigned travel date falls on or
 * before a limit ten days before the server's date. Libreco seeds a booklet of fifty tickets
 * together with its service assignment, and Limite gives that cut-off date, so every test sets
 * travel dates relative to it. The tests check which booklets appear and in what layout, the timer
 * that closes the screen when the list is empty, how a database error is shown, the spreadsheet
 * export through an injected file opener, and that the window opens large enough for its contents.
 */
#include "BaseDePrueba.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "controls/Grilla.h"
#include "data/Rendicion.h"
#include "settlement/Alarma.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// Ten days before the server's today: the last travel date the alarm lists.
QDate Limite(BaseDePrueba& b)
{
    // Uses the server's date, not the local clock, so the limit follows whatever date the session
    // reports.
    return b.sesion().FechaServidor().addDays(-10);
}

// Booklet pid, tickets desde to desde + 49, assigned to a service travelling on viaje.
void Libreco(BaseDePrueba& b, int pid, int desde, const QDate& viaje)
{
    // The booklet is dated three days before travel, and HASTA is DESDE + 49: 12000101 gives
    // 12000150.
    b.Sql("INSERT INTO Librecos (PID, FECHA, DESDE, HASTA) VALUES (?, ?, ?, ?)",
          {pid, viaje.addDays(-3), desde, desde + 49});
    // The assignment points at the booklet through Asignado = pid, with the travel date as its
    // FECHA.
    b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (?, ?, 17, ?, 0)",
          {pid, viaje, pid});
}

QList<QStringList> FilasDeCuatro(const Grilla* g)
{
    QList<QStringList> filas;
    // Starts at row 0 so the header row is included in the comparison.
    for (int f = 0; f < g->Rows(); ++f)
        filas << QStringList{g->TextMatrix(f, 0), g->TextMatrix(f, 1), g->TextMatrix(f, 2), g->TextMatrix(f, 3)};
    return filas;
}

}  // namespace

class TstAlarma : public QObject {
    Q_OBJECT

private slots:
    // dias: the travel date, in days after the limit.
    void soloLosVencidosAlLimite_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("listado");
        // The limit date itself is listed, so the cut-off is inclusive.
        QTest::newRow("on the limit") << 0 << true;
        QTest::newRow("a day after the limit") << 1 << false;
        QTest::newRow("long overdue") << -45 << true;
    }

    void soloLosVencidosAlLimite()
    {
        QFETCH(int, dias);
        QFETCH(bool, listado);
        BASE_DE_PRUEBA(b);
        const QDate viaje = Limite(b).addDays(dias);
        Libreco(b, 7, 12000101, viaje);
        PantallasDePrueba p(b.sesion());
        Alarma* w = p.v.Mostrar<Alarma>();
        // The second date label shows the limit as dd/MM/yyyy.
        QCOMPARE(Control<QLabel>(w, "LBLFECHA(1)")->text(), Limite(b).toString("dd/MM/yyyy"));
        const auto* msf = Control<Grilla>(w, "msf");
        // Header only, or header plus the one booklet.
        QCOMPARE(msf->Rows(), listado ? 2 : 1);
        if (listado)
            QCOMPARE(msf->TextMatrix(1, 3), viaje.toString("dd/MM/yyyy"));
    }

    void grillaComoSeLeyo()
    {
        BASE_DE_PRUEBA(b);
        const QDate limite = Limite(b);
        Libreco(b, 12, 12000101, limite);
        Libreco(b, 3, 12000161, limite.addDays(-30));
        Libreco(b, 140, 13000001, limite.addDays(-5));
        // Booklet 9 travels two days after the limit and must not be listed.
        Libreco(b, 9, 13000051, limite.addDays(2));
        // Raising DESDE for booklet 3 makes the grid show only the remaining range, 12000170 to
        // 12000210, while HASTA keeps 12000161 + 49.
        b.Sql("UPDATE Librecos SET DESDE = 12000170 WHERE PID = 3");  // partly settled
        PantallasDePrueba p(b.sesion());
        Alarma* w = p.v.Mostrar<Alarma>();

        QCOMPARE(w->windowTitle(), QString("Formularios sin asignar"));
        QCOMPARE(Control<QLabel>(w, "LBLFECHA(0)")->text(), QString("FECHA FINAL:"));
        QCOMPARE(Control<QLabel>(w, "LBLFECHA(1)")->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(Control<QLabel>(w, "Label1")->text(),
                 QString("POR FAVOR, EN LA CARGA PRIORIZAR LA CARGA DE LIBRECOS DETALLADOS EN EL CUADRO ANTERIOR.- "
                         "MUCHAS GRACIAS.-"));
        QCOMPARE(Control<QPushButton>(w, "Exportar")->text(), QString("Exportar"));
        const auto* msf = Control<Grilla>(w, "msf");
        QCOMPARE(msf->accessibleName(), QString("Librecos pendientes"));

        // Rows in the order the list came, as the data operation gives it.
        QList<QStringList> esperadas{{"Nro", "Desde", "Hasta", "Fecha"}};
        // The expected order comes from the data call itself, since the screen keeps the order it
        // receives.
        const ListaLibrecos l = rendicion::ListarLibrecosPendientes(b.sesion(), limite);
        for (const LibrecoReg& r : l.Reg)
            esperadas << QStringList{QString::number(r.PID), r.Desde, r.Hasta, r.FechaAux};
        QCOMPARE(FilasDeCuatro(msf), esperadas);
        // Sorted numerically by Nro to check the contents apart from the order.
        QList<QStringList> ordenadas = FilasDeCuatro(msf).mid(1);
        std::sort(ordenadas.begin(), ordenadas.end(),
                  [](const QStringList& x, const QStringList& y) { return x[0].toInt() < y[0].toInt(); });
        QCOMPARE(ordenadas,
                 (QList<QStringList>{{"3", "12000170", "12000210", limite.addDays(-30).toString("dd/MM/yyyy")},
                                     {"12", "12000101", "12000150", limite.toString("dd/MM/yyyy")},
                                     {"140", "13000001", "13000050", limite.addDays(-5).toString("dd/MM/yyyy")}}));

        // Widths and heights are set in twips and compared after conversion with TwipsAPixeles.
        const int anchos[] = {1200, 1800, 1800, 1800};
        for (int c = 0; c < 4; ++c)
            QCOMPARE(msf->columnWidth(c), TwipsAPixeles(msf, anchos[c]));
        QCOMPARE(msf->horizontalHeader()->height(), TwipsAPixeles(msf, 600));
        QCOMPARE(msf->rowHeight(0), TwipsAPixeles(msf, 400));
        QVERIFY(msf->isVisible());
    }

    // However the screen was opened, an empty list closes it shortly after, without a word.
    void cierreSolaSinPendientes_data()
    {
        QTest::addColumn<bool>("vencido");
        QTest::addColumn<bool>("aMano");
        QTest::newRow("nothing assigned, at log-in") << false << false;
        QTest::newRow("nothing assigned, on demand") << false << true;
        QTest::newRow("one overdue, at log-in") << true << false;
        QTest::newRow("one overdue, on demand") << true << true;
    }

    void cierreSolaSinPendientes()
    {
        QFETCH(bool, vencido);
        QFETCH(bool, aMano);
        BASE_DE_PRUEBA(b);
        // One day before the limit is listed; one day after leaves the list empty.
        Libreco(b, 1, 12000101, Limite(b).addDays(vencido ? -1 : 1));
        PantallasDePrueba p(b.sesion());
        Alarma* w = p.v.Obtener<Alarma>();
        // Hacer_manual must come before Traer so the screen knows it was opened on demand.
        if (aMano)
            w->Hacer_manual();
        Ventanas::Traer(w);
        QCOMPARE(w->AbiertaAMano(), aMano);
        auto* tmrsalir = Control<QTimer>(w, "tmrsalir");
        QVERIFY(tmrsalir->isActive());
        // The close timer starts on show in every case, with a 200 ms interval.
        QCOMPARE(tmrsalir->interval(), 200);

        if (vencido) {
            // Waiting two intervals shows that a non-empty list stops the timer and keeps the
            // screen open.
            QTest::qWait(400);
            QCOMPARE(p.v.Cargada<Alarma>(), w);
            QVERIFY(w->isVisible());
            QVERIFY(!tmrsalir->isActive());
        } else {
            // An empty list closes the screen on the first tick, well within a second.
            QTRY_VERIFY_WITH_TIMEOUT(!p.v.Cargada<Alarma>(), 1000);
        }
        QVERIFY(p.m.mostrados.isEmpty());
    }

    void errorDeBaseSeMuestraYQuedaAbierta()
    {
        BASE_DE_PRUEBA(b);
        // With the table gone the query fails, producing one critical message.
        b.Sql("DROP TABLE Librecos");
        PantallasDePrueba p(b.sesion());
        Alarma* w = p.v.Mostrar<Alarma>();
        QCOMPARE(p.m.mostrados.size(), 1);
        QCOMPARE(p.m.mostrados[0].icono, Mensajes::Icono::Critico);
        QCOMPARE(p.m.mostrados[0].titulo, QString("Error de base de datos"));
        // Longer than the close timer: the failed load leaves the screen open with only the header
        // row.
        QTest::qWait(400);
        QCOMPARE(p.v.Cargada<Alarma>(), w);
        QCOMPARE(Control<Grilla>(w, "msf")->Rows(), 1);
        QCOMPARE(Control<Grilla>(w, "msf")->TextMatrix(0, 3), QString("Fecha"));
    }

    void exportarEntregaLaPlanilla_data()
    {
        QTest::addColumn<bool>("abre");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("a spreadsheet program opens it") << true << "Planilla guardada en ";
        QTest::newRow("nothing can open it")
            << false << "No hay un programa de planillas para abrirla. Planilla guardada en ";
    }

    void exportarEntregaLaPlanilla()
    {
        QFETCH(bool, abre);
        QFETCH(QString, aviso);
        BASE_DE_PRUEBA(b);
        Libreco(b, 12, 12000101, Limite(b));
        Libreco(b, 3, 12000161, Limite(b).addDays(-4));
        PantallasDePrueba p(b.sesion());
        QString abierta;
        // Replaces the real file opener, records the path and returns abre to decide which message
        // is expected.
        p.v.contexto().abrirArchivo = [&](const QString& ruta) {
            abierta = ruta;
            return abre;
        };
        Alarma* w = p.v.Mostrar<Alarma>();
        Control<QPushButton>(w, "Exportar")->click();

        QVERIFY(abierta.endsWith(".xlsx"));
        QFile f(abierta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An .xlsx workbook is a zip archive, so it starts with "PK".
        QCOMPARE(f.read(2), QByteArray("PK"));  // a workbook is a zip archive
        QCOMPARE(p.m.textos(), QStringList{aviso + QDir::toNativeSeparators(abierta)});
        QCOMPARE(p.v.Cargada<Alarma>(), w);
        // Deletes the folder holding the exported file so nothing is left behind between runs.
        QDir(QFileInfo(abierta).path()).removeRecursively();
        // The print preview beside it prints the same list.
        const QString impreso = TextoDeLaVista(p, w, "VistaImpresion");
        for (const QString& t :
             {QString("FECHA FINAL:"), FechaCorta(Limite(b)), QString("12000101"), QString("12000161")})
            QVERIFY2(impreso.contains(t), qPrintable(t + " not in: " + impreso));
    }

    // The screen opens wide enough for every column, with the request readable whole and the
    // focus on "Exportar".
    void abreEntera()
    {
        BASE_DE_PRUEBA(b);
        // Three booklets: 12000051, 12000101 and 12000151, travelling one, two and three days
        // before the limit.
        for (int i = 1; i <= 3; ++i)
            Libreco(b, i, 12000001 + 50 * i, Limite(b).addDays(-i));
        PantallasDePrueba p(b.sesion());
        Alarma* w = p.v.Mostrar<Alarma>();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const auto* msf = Control<Grilla>(w, "msf");
        int columnas = 0;
        for (int c = 0; c < 4; ++c)
            columnas += msf->columnWidth(c);
        // The viewport must be at least the sum of the four column widths, so no horizontal scroll
        // bar is needed.
        QVERIFY2(msf->viewport()->width() >= columnas, qPrintable(QString::number(msf->viewport()->width())));
        QVERIFY(!msf->horizontalScrollBar()->isVisible());
        const auto* Label1 = Control<QLabel>(w, "Label1");
        // heightForWidth gives the height the wrapped request needs at the label's current width.
        QVERIFY(Label1->height() >= Label1->heightForWidth(Label1->width()));
        QCOMPARE(w->focusWidget(), Control<QPushButton>(w, "Exportar"));
    }
};

PRUEBA_MAIN(TstAlarma)
#include "tst_alarma.moc"
