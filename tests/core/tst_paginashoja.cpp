/*
 * Builds sample sheets from each report layout, plus a hand-made sheet wider than a page, and
 * checks how paginas_hoja lays them out on A4. Most tests save a PDF through Imprimir and inspect
 * the Leido it returns. Others query a PaginasHoja directly for its page count, scale, per-page
 * row ranges and drawings, always built with the fixed print time kImpreso. Further tests cover
 * how one cell becomes text, and that a failed or cancelled save leaves the target path as it was.
 */
#include "EjemplosDeHojas.h"
#include "Prueba.h"
#include "report/HojaAlarma.h"
#include "report/HojaConciliacion.h"
#include "report/HojaMovimientos.h"
#include "report/ImpresionListas.h"
#include "report/InformeMensual.h"
#include "report/PaginasHoja.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <QTest>

// Every layout drawn on pages, written as a PDF and read back as a reader would: its text, its
// pages, nothing past the right margin.
namespace {

// 10 mm is 10 / 25.4 × 72 ≈ 28.35 points, the unit of the PDF page sizes read back.
constexpr double kMargen = 28.35;  // 10 mm: the pages' margin

// A fixed print time, so every PaginasHoja built here stamps the same moment on its pages.
const QDateTime kImpreso(QDate(2026, 5, 4), QTime(9, 15));

using Grupos = QList<QPair<QString, int>>;
using ejemplos::Librecos;

// Row i covers 50 tickets from 12000001 + 50·i. For i = 1 that is 12000051 to 12000100, which is
// why two rows end at 12000100.
QVector<QStringList> Rangos(int n)
{
    QVector<QStringList> filas;
    for (int i = 0; i < n; ++i)
        filas << QStringList{QString::number(i + 1), QString::number(12000001 + 50 * i),
                             QString::number(12000050 + 50 * i), "10/01/2026", "50"};
    return filas;
}

// One formula with a single gap, 12000996 to 12001000, and no duplicates set, so the sheet is
// expected to show "Ninguno" under DUPLICADOS.
Hoja Conciliada()
{
    conciliacion::Conciliacion c;
    conciliacion::PorFormula p;
    p.formula = 12;
    p.recibidos = 1000;
    p.libres = 900;
    p.vendidos = 95;
    p.faltantes = {{12000996, 12001000}};
    c.formulas = {p};
    return hoja_conciliacion::Armar(c, QDateTime(QDate(2026, 5, 3), QTime(18, 40)));
}

// One booklet, 12000051 to 12000100, dated 20/04/2026, listed against the final date 24/04/2026.
Hoja Alarma()
{
    ListaLibrecos l;
    LibrecoReg r;
    r.PID = 7;
    r.Desde = "12000051";
    r.Hasta = "12000100";
    r.FechaAux = "20/04/2026";
    l.Reg = {r};
    l.Cantidad = 1;
    return hoja_alarma::Armar(l, QDate(2026, 4, 24));
}

Hoja Historia()
{
    return hoja_movimientos::Armar("HISTORIA DEL BOLETO 12000001", "Movimientos del boleto", {ejemplos::Rendicion()});
}

// A sheet far wider than a page: 30 columns of 20 characters, the last holding a long text.
Hoja Ancha()
{
    Hoja h;
    for (int c = 0; c < 30; ++c) {
        h.anchoColumna(c, 20);
        h.escribir(0, c, QStringLiteral("Columna %1").arg(c + 1));
    }
    // The only cell in the last column, so the rightmost text on the page comes from column 30.
    h.escribir(1, 29, QStringLiteral("el texto que termina la hoja"));
    return h;
}

// All zero when the PDF cannot be loaded, so a failed save shows up as a page-count mismatch.
struct Leido {
    int paginas = 0;
    QStringList textos;  // per page
    double derecha = 0;  // the right edge of the rightmost text, over every page
    double anchoPagina = 0;
};

// anchoPagina ends up holding the last page's width, so this assumes all pages share one size.
Leido LeerPdf(const QString& ruta)
{
    Leido l;
    QPdfDocument doc;
    if (doc.load(ruta) != QPdfDocument::Error::None)
        return l;
    l.paginas = doc.pageCount();
    for (int i = 0; i < l.paginas; ++i) {
        const QPdfSelection s = doc.getAllText(i);
        l.textos << s.text();
        // The widest right edge over all pages is the one the margin check tests.
        l.derecha = std::max(l.derecha, s.boundingRectangle().right());
        l.anchoPagina = doc.pagePointSize(i).width();
    }
    return l;
}

Leido Imprimir(const QTemporaryDir& dir, const Hoja& h)
{
    const QString ruta = dir.filePath("hoja.pdf");
    // Removed first so that a failed save cannot be read back as a file from an earlier write. The
    // error is only logged, and the failure surfaces as zero pages.
    QFile::remove(ruta);
    QString error;
    if (!paginas_hoja::GuardarPdf(h, ruta, &error))
        qWarning() << error;
    return LeerPdf(ruta);
}

// The text with every run of blanks as one space: a PDF reader breaks lines its own way.
QString Plano(const QString& t)
{
    return t.simplified();
}

}  // namespace

// Needed so Hoja can be a column of test data and be fetched with QFETCH.
Q_DECLARE_METATYPE(Hoja)

class TstPaginasHoja : public QObject {
    Q_OBJECT

private slots:
    void cadaInforme_data()
    {
        QTest::addColumn<Hoja>("hoja");
        QTest::addColumn<int>("paginas");
        QTest::addColumn<QStringList>("textos");  // on the first page
        // 595 points is portrait A4 width and 842 is landscape.
        QTest::addColumn<double>("anchoPagina");  // portrait or landscape A4

        QTest::newRow("monthly sales") << informe_mensual::Armar(
            "08:30", "Norte", "Sur",
            {{"Fecha", "Formula", "Cantidad"}, {"03/12/2026", "12", "10"}, {"20/12/2026", "12", "12"}}, "22")
                                       << 1 << QStringList{"INFORME MENSUAL DE VENTAS",
                                                           "Hora",
                                                           "Origen",
                                                           "Destino",
                                                           "08:30",
                                                           "Norte",
                                                           "Sur",
                                                           "03/12/2026",
                                                           "CANTIDAD TOTAL: 22"}
                                       << 595.0;
        QTest::newRow("free stock") << impresion_listas::RangosLibres(Rangos(2), "Todos") << 1
                                    << QStringList{"Formula: Todos", "Nro",      "Desde",   "Hasta",
                                                   "Cantidad",       "12000001", "12000100"}
                                    << 842.0;
        QTest::newRow("booklets") << impresion_listas::Librecos(Librecos({{"05/12/2026 08:30", 2}})) << 1
                                  << QStringList{"05/12/2026",  "08:30",         "Nro",
                                                 "Conductor 2", "Mar del Plata", "12000051"}
                                  << 842.0;
        QTest::newRow("alarm") << Alarma() << 1
                               << QStringList{"FECHA FINAL:", "24/04/2026", "Nro", "Fecha", "20/04/2026", "12000051"}
                               << 842.0;
        QTest::newRow("reconciliation") << Conciliada() << 1
                                        << QStringList{"CONCILIACIÓN DE BOLETOS",
                                                       "03/05/2026 18:40",
                                                       "Formulario",
                                                       "Diferencia",
                                                       "FALTANTES",
                                                       "12000996",
                                                       "DUPLICADOS",
                                                       "Ninguno"}
                                        << 595.0;
        QTest::newRow("ticket history") << Historia() << 1 << QStringList{"HISTORIA DEL BOLETO 12000001",
                                                                          "Fecha y hora",
                                                                          "Operación",
                                                                          "16/03/2026 18:00:00",
                                                                          "05/03/2026",
                                                                          "Terminal",
                                                                          "V 10"}
                                        << 842.0;
        // Expected on one portrait page, so the wide sheet is shrunk to fit rather than split
        // across pages.
        QTest::newRow("wider than the page")
            << Ancha() << 1 << QStringList{"Columna 1", "Columna 30", "el texto que termina la hoja"} << 595.0;
        // 90 rows run to 3 pages; only the title is checked on the first page, the footer on all
        // three.
        QTest::newRow("free stock over pages")
            << impresion_listas::RangosLibres(Rangos(90), "12") << 3 << QStringList{"Formula: 12"} << 842.0;
    }

    void cadaInforme()
    {
        QFETCH(Hoja, hoja);
        QFETCH(int, paginas);
        QFETCH(QStringList, textos);
        QFETCH(double, anchoPagina);
        QTemporaryDir dir;
        const Leido l = Imprimir(dir, hoja);
        QCOMPARE(l.paginas, paginas);
        // Sizes are compared rounded because PDF page sizes are read back as fractional points.
        QCOMPARE(qRound(l.anchoPagina), qRound(anchoPagina));
        // value(0) gives an empty string when no page was read, so the test fails on missing text
        // instead of crashing.
        const QString primera = Plano(l.textos.value(0));
        for (const QString& t : textos)
            QVERIFY2(primera.contains(t), qPrintable(t + " not in: " + primera));
        for (int i = 0; i < l.paginas; ++i)
            QVERIFY2(Plano(l.textos[i]).contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas)),
                     qPrintable(l.textos[i]));
        QVERIFY(primera.contains("Impreso el "));
        // 0.5 pt tolerance for rounding. On portrait A4 the rightmost text must end by 595 − 28.35
        // + 0.5 = 567.15.
        QVERIFY2(l.derecha <= l.anchoPagina - kMargen + 0.5, qPrintable(QString::number(l.derecha)));
    }

    // The booklet pages break where the sheet's frames do: 28 rows fill a frame under its group
    // and titles, the 30th opens the next page with the group's date and time and the titles again.
    void paginasDeLibrecos_data()
    {
        QTest::addColumn<Grupos>("grupos");
        QTest::addColumn<int>("paginas");
        QTest::addColumn<int>("ultimoEnPrimera");  // the last booklet printed on page 1

        const QString k0830 = QStringLiteral("05/12/2026 08:30"), k0900 = QStringLiteral("05/12/2026 09:00");
        // Booklet numbers run on across groups. With {25, 1} the second group's booklet is number
        // 26 and still fits page 1, while with {26, 1} it moves to page 2. With {58, 1}, pages 1
        // and 2 take 29 each and booklet 59 opens page 3.
        QTest::newRow("28 rows, one page") << Grupos{{k0830, 28}} << 1 << 28;
        QTest::newRow("29 rows, the frame's last line") << Grupos{{k0830, 29}} << 1 << 29;
        QTest::newRow("the 30th opens page 2") << Grupos{{k0830, 31}} << 2 << 29;
        QTest::newRow("a group with 2 lines left moves on") << Grupos{{k0830, 26}, {k0900, 1}} << 2 << 26;
        QTest::newRow("a group with 3 lines left stays") << Grupos{{k0830, 25}, {k0900, 1}} << 1 << 26;
        QTest::newRow("three pages") << Grupos{{k0830, 58}, {k0900, 1}} << 3 << 29;
    }

    void paginasDeLibrecos()
    {
        QFETCH(Grupos, grupos);
        QFETCH(int, paginas);
        QFETCH(int, ultimoEnPrimera);
        const Hoja h = impresion_listas::Librecos(Librecos(grupos));
        const PaginasHoja p(h, kImpreso);
        QCOMPARE(p.Cantidad(), paginas);
        // A booklet list fits the page width at full size.
        QCOMPARE(p.Escala(), 1.0);

        QTemporaryDir dir;
        const Leido l = Imprimir(dir, h);
        QCOMPARE(l.paginas, paginas);
        // Collects the one- and two-digit numbers on a page, which are the booklet row numbers.
        // Ticket numbers and dates are dropped by length or by failing toInt. Small numbers from
        // the footer and driver names also enter, but the checked values are 26 and above.
        const auto nros = [](const QString& texto) {
            QList<int> n;
            for (const QString& palabra : Plano(texto).split(' '))
                if (palabra.size() <= 2 && palabra.toInt() > 0)
                    n << palabra.toInt();
            return n;
        };
        QVERIFY(nros(l.textos[0]).contains(ultimoEnPrimera));
        // The next booklet must not be on page 1, which pins the break exactly after
        // ultimoEnPrimera.
        QVERIFY(!nros(l.textos[0]).contains(ultimoEnPrimera + 1));
        for (int i = 1; i < l.paginas; ++i) {
            const QString t = Plano(l.textos[i]);
            // Every later page repeats the group's date, the titles and the driver column.
            QVERIFY2(t.contains("05/12/2026") && t.contains("Nro") && t.contains("Conductor 2"), qPrintable(t));
        }
    }

    void textoDeCelda_data()
    {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("texto");
        QTest::newRow("text as is") << QVariant("Retiro") << ""
                                    << "Retiro";
        QTest::newRow("whole number, no decimals") << QVariant(qint64(12000051)) << ""
                                                   << "12000051";
        QTest::newRow("a date") << QVariant(46136.0) << "dd/mm/yyyy"
                                << "24/04/2026";
        // 0.75 of a day is 18:00, and 0.00005787 × 86400 ≈ 5 s gives 18:00:05.
        QTest::newRow("date and time, minutes after the hour") << QVariant(46097.75005787) << "dd/mm/yyyy hh:mm:ss"
                                                               << "16/03/2026 18:00:05";
        // A fraction keeps its decimals with a dot, and a whole qint64 gets none.
        QTest::newRow("a fraction") << QVariant(2.5) << ""
                                    << "2.5";
    }

    void textoDeCelda()
    {
        QFETCH(QVariant, valor);
        QFETCH(QString, formato);
        QFETCH(QString, texto);
        Celda c;
        c.valor = valor;
        c.formatoNumero = formato;
        QCOMPARE(PaginasHoja::TextoDeCelda(c), texto);
    }

    // A PDF that cannot be written leaves nothing under its name, and an existing file as it was.
    void pdfQueNoSePuedeEscribir_data()
    {
        QTest::addColumn<QString>("carpeta");  // under the temporary folder
        QTest::addColumn<bool>("soloLectura");
        QTest::newRow("missing folder") << "no/existe" << false;
        QTest::newRow("read-only folder") << "cerrada" << true;
    }

    void pdfQueNoSePuedeEscribir()
    {
        QFETCH(QString, carpeta);
        QFETCH(bool, soloLectura);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(carpeta + "/informe.pdf");
        if (soloLectura) {
            QDir(dir.path()).mkpath(carpeta);
            // Owner read and search only, so no new entry can be created. The probe write below
            // detects a user such as root who bypasses permissions, and the test is skipped then.
            QFile::setPermissions(dir.filePath(carpeta), QFile::ReadOwner | QFile::ExeOwner);
            if (QFile f(dir.filePath(carpeta + "/prueba")); f.open(QIODevice::WriteOnly))
                QSKIP("the folder stays writable for this user (root)");
        }
        QString error;
        QVERIFY(!paginas_hoja::GuardarPdf(Alarma(), ruta, &error));
        QVERIFY2(error.startsWith("No se pudo crear el archivo"), qPrintable(error));
        QVERIFY(!QFile::exists(ruta));
        // Write permission is restored so QTemporaryDir can remove the folder afterwards.
        QFile::setPermissions(dir.filePath(carpeta), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void pdfInterrumpidoNoDejaNada()
    {
        QTemporaryDir dir;
        const QString ruta = dir.filePath("informe.pdf");
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        QString error;
        const Hoja h = impresion_listas::RangosLibres(Rangos(200), "Todos");
        // The callback gets pages done and the total, and returns false to cancel. Here it stops
        // once 2 pages are reported done; 200 rows run far past that, since 90 already took 3
        // pages.
        QVERIFY(!paginas_hoja::GuardarPdf(h, ruta, &error, [](int hechas, int) { return hechas < 2; }));
        QCOMPARE(error, QString("Impresión cancelada."));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("anterior"));
        // Only the original file remains, so no partial or temporary output is left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"informe.pdf"});
    }

    // Rows flow to the next page only when full; the pages together hold every row once.
    void filasRepartidas()
    {
        const Hoja h = impresion_listas::RangosLibres(Rangos(1000), "Todos");
        const PaginasHoja p(h, kImpreso);
        QVERIFY(p.Cantidad() > 1);
        int siguiente = 0;
        for (int n = 0; n < p.Cantidad(); ++n) {
            // Filas gives an inclusive first/last pair, and each page must start right after the
            // previous page's last row.
            QCOMPARE(p.Filas(n).first, siguiente);
            siguiente = p.Filas(n).second + 1;
        }
        // After the last page the next row is one past the sheet's end, so every row is on exactly
        // one page.
        QCOMPARE(siguiente, h.filas());
    }

    // The pages of a list read a page at a time are those of the same list held whole, the
    // widest detail of any row shrinking them all; a page is drawn from rows read near it.
    void libroLeidoPorPaginas()
    {
        const QVector<libro::Movimiento> todos = ejemplos::Libro(400, 250);
        auto lector = std::make_shared<ejemplos::LectorDeLibro>(ejemplos::LectorDeLibro{todos});
        const Hoja larga =
            hoja_movimientos::Armar("MOVIMIENTOS", "Todos", [lector](qint64 d, int n) { return (*lector)(d, n); });
        const Hoja entera = hoja_movimientos::Armar("MOVIMIENTOS", "Todos", todos);
        const PaginasHoja a(larga, kImpreso), b(entera, kImpreso);
        QVERIFY(a.Cantidad() > 4);
        QCOMPARE(a.Cantidad(), b.Cantidad());
        QVERIFY(a.Escala() < 1);
        QCOMPARE(a.Escala(), b.Escala());
        const QSize tamano = a.TamanoEnPuntos().toSize();
        for (int n = 0; n < a.Cantidad(); ++n) {
            QCOMPARE(a.Filas(n), b.Filas(n));
            QImage x(tamano, QImage::Format_RGB32);
            // 72 / 0.0254 ≈ 2835 dots per metre makes one pixel one point, so an image of
            // TamanoEnPuntos covers the whole page.
            x.setDotsPerMeterX(qRound(72 / 0.0254));  // a pixel a point: the whole page
            x.setDotsPerMeterY(qRound(72 / 0.0254));
            x.fill(Qt::white);
            // A copy of the still-white image for the second layout to draw on.
            QImage y = x;
            // Reset before each page, so the count covers only the reads made while drawing page
            // n.
            lector->leidas = 0;
            {
                QPainter p(&x);
                a.Dibujar(p, n);
            }
            // Drawing a page may read its own rows plus at most 64 more, never the whole list.
            QVERIFY2(lector->leidas <= 64 + a.Filas(n).second - a.Filas(n).first + 1,
                     qPrintable(QString::number(lector->leidas)));
            QPainter q(&y);
            b.Dibujar(q, n);
            // Painting is ended before the images are compared, just as the inner scope above ends
            // the first painter.
            q.end();
            QVERIFY2(x == y, qPrintable(QStringLiteral("page %1").arg(n + 1)));
        }
    }
};

PRUEBA_MAIN(TstPaginasHoja)
#include "tst_paginashoja.moc"
