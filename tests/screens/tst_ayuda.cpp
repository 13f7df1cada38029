#include "BaseDePrueba.h"
#include "Catalogo.h"
#include "PantallasDePrueba.h"
#include "Prueba.h"
#include "help/Ayuda.h"
#include "startup/Manual.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>

namespace {

// What the screens open on: a sector, a route and a ticket form.
void Fixture(BaseDePrueba& b)
{
    b.Sql("INSERT INTO Sectores (PID, CENTRO, HABILITADO, PerDiaAnt, CODIGO) VALUES (1, 'Terminal Norte', 1, 2, 1)");
    b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (1, 'Ruta 3')");
    b.Sql("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (1, '12', 'Ida', 1)");
}

// The manual the build copied beside the programs, laid beside the test's program folder too.
bool ConManual(const BaseDePrueba& b)
{
    const QString copia = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("manual"));
    return QFile::link(copia, QDir(b.carpeta()).filePath(QStringLiteral("manual")));
}

QWidget* Abrir(Ventanas& v, const QString& nombre)
{
    for (const PantallaDelCatalogo& c : CatalogoDePantallas()) {
        if (c.nombre != nombre)
            continue;
        QWidget* w = c.obtener(v);
        Ventanas::Traer(w);
        return QTest::qWaitForWindowActive(w) ? w : nullptr;
    }
    return nullptr;
}

// F1 as the clerk presses it, on whatever has the focus.
void F1()
{
    QWidget* foco = QApplication::focusWidget();
    QVERIFY(foco);
    QTest::keyClick(foco, Qt::Key_F1);
}

QTextBrowser* Texto(Ayuda* a)
{
    return a->findChild<QTextBrowser*>("Texto");
}

// The heading the cursor stands on, where the chapter was opened.
QString Encabezado(Ayuda* a)
{
    return Texto(a)->textCursor().block().text();
}

}  // namespace

// F1 on every screen opens the manual where it tells about that screen; the help window is used
// by keyboard: contents, links and search. A missing manual is told, and nothing else changes.
class TstAyuda : public QObject {
    Q_OBJECT

private slots:
    void f1EnCadaPantalla_data()
    {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("capitulo");
        QTest::addColumn<QString>("encabezado");
        const QMap<QString, std::pair<const char*, const char*>> esperado{
            {"Isesion", {"01-entrar-y-salir.md", "Iniciar sesión"}},
            {"Ayuda", {"01-entrar-y-salir.md", "La ayuda (F1)"}},
            {"Sectores", {"02-ventana-principal.md", "La ventana principal"}},
            {"CARGA", {"03-carga-de-stock.md", "La pantalla Carga Boletos"}},
            {"SelRutF", {"04-servicios-y-asignacion.md", "Elegir la ruta y la fecha"}},
            {"Serv", {"04-servicios-y-asignacion.md", "Los servicios del día"}},
            {"Asignacion", {"04-servicios-y-asignacion.md", "Entregar los librecos"}},
            {"FrmBoletos", {"05-rendicion.md", "La pantalla de rendición"}},
            {"Consultas", {"06-consultas-y-ventas.md", "La pantalla de consultas"}},
            {"Serv2", {"06-consultas-y-ventas.md", "Las ventas"}},
            {"Alarma", {"08-alarma.md", "La pantalla"}},
            {"FrmConciliacion", {"09-conciliacion-y-movimientos.md", "La conciliación"}},
            {"FrmMovimientos", {"09-conciliacion-y-movimientos.md", "El libro de movimientos"}},
            {"ABM", {"10-administracion.md", "El menú de administración"}},
            {"Usuarios", {"10-administracion.md", "Usuarios"}},
            {"ABMUsuarios", {"10-administracion.md", "Usuarios"}},
            {"ABMForma", {"10-administracion.md", "Formularios"}},
            {"ABMServicios", {"10-administracion.md", "Servicios"}},
            {"AbmSect", {"10-administracion.md", "Sectores"}},
            {"AbmRutas", {"10-administracion.md", "Rutas"}},
            {"ABMLIBRECO", {"10-administracion.md", "Desasignar librecos y borrar stock libre"}},
            {"Configuracion", {"12-servidor-compartido.md", "La pantalla Configurar"}},
        };
        // Every screen of the catalogue has its row: a new screen must say where its help is.
        for (const PantallaDelCatalogo& p : CatalogoDePantallas()) {
            const auto e = esperado.value(p.nombre, {"", ""});
            QTest::newRow(qPrintable(p.nombre))
                << p.nombre << QString::fromUtf8(e.first) << QString::fromUtf8(e.second);
        }
    }

    void f1EnCadaPantalla()
    {
        QFETCH(QString, nombre);
        QFETCH(QString, capitulo);
        QFETCH(QString, encabezado);
        QVERIFY2(!capitulo.isEmpty(), "the test does not know this screen's chapter");
        BASE_DE_PRUEBA(b);
        Fixture(b);
        QVERIFY(ConManual(b));
        PantallasDePrueba p(b.sesion(), 3);
        QWidget* w = Abrir(p.v, nombre);
        QVERIFY(w);
        F1();
        Ayuda* a = p.v.Cargada<Ayuda>();
        QVERIFY(a);
        QVERIFY(a->isVisible());
        QCOMPARE(a->Archivo(), capitulo);
        QCOMPARE(Encabezado(a), encabezado);
        QVERIFY2(p.m.mostrados.isEmpty(), qPrintable(p.m.textos().join(", ")));
        // Once laid out at its width, the heading is at the top of the text, unless the chapter
        // ends before a page more.
        const auto arriba = [t = Texto(a)] {
            const QScrollBar* s = t->verticalScrollBar();
            return t->viewport()->rect().contains(t->cursorRect().center())
                   && (t->cursorRect().top() <= t->fontMetrics().height() || s->value() == s->maximum());
        };
        QTRY_VERIFY(arriba());
    }

    // Without the manual, F1 says where it was looked for; the screen stays as it was.
    void manualFaltante()
    {
        BASE_DE_PRUEBA(b);
        Fixture(b);
        PantallasDePrueba p(b.sesion(), 3);
        QWidget* w = Abrir(p.v, QStringLiteral("CARGA"));
        QVERIFY(w);
        QWidget* foco = QApplication::focusWidget();
        F1();
        QCOMPARE(p.m.mostrados.size(), 1);
        QVERIFY(p.m.ultimo().startsWith(QStringLiteral("No se encontró el manual del programa. Se buscó en:")));
        QVERIFY2(p.m.ultimo().contains(QDir::toNativeSeparators(QDir(b.carpeta()).filePath("manual/indice.md"))),
                 qPrintable(p.m.ultimo()));
        QTRY_VERIFY(!p.v.Cargada<Ayuda>());
        QVERIFY(w->isVisible());
        QCOMPARE(QApplication::focusWidget(), foco);
    }

    // The contents by arrows, a link by Tab and Enter, and the search through the chapters.
    void porTeclado()
    {
        BASE_DE_PRUEBA(b);
        QVERIFY(ConManual(b));
        PantallasDePrueba p(b.sesion(), 1);
        auto* a = static_cast<Ayuda*>(Abrir(p.v, QStringLiteral("Ayuda")));
        QVERIFY(a);
        auto* contenido = a->findChild<QListWidget*>("Contenido");
        const QString carpeta = QDir(b.carpeta()).filePath("manual");
        QCOMPARE(contenido->count(), manual::Capitulos(carpeta).size() + 1);
        QCOMPARE(a->Archivo(), manual::kIndice);

        contenido->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(a->Archivo(), manual::Capitulos(carpeta).first().archivo);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(a->Archivo(), manual::kIndice);

        // The index's first link is the first chapter.
        Texto(a)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(a->Archivo(), manual::Capitulos(carpeta).first().archivo);

        auto* buscar = a->findChild<QLineEdit*>("txtBuscar");
        buscar->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), "priorizar");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(a->Archivo(), QStringLiteral("08-alarma.md"));
        QCOMPARE(Texto(a)->textCursor().selectedText().toLower(), QStringLiteral("priorizar"));

        // Enter again finds the next one, in this chapter or in the ones after it.
        buscar->clear();
        QTest::keyClicks(QApplication::focusWidget(), "alarma");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        const QString archivo = a->Archivo();
        const int posicion = Texto(a)->textCursor().position();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(a->Archivo() != archivo || Texto(a)->textCursor().position() > posicion);

        buscar->clear();
        QTest::keyClicks(QApplication::focusWidget(), "zzqqxx");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(a->findChild<QLabel*>("lblEstado")->text(), QStringLiteral("No se encontró «zzqqxx» en el manual."));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!p.v.Cargada<Ayuda>());
    }
};

PRUEBA_MAIN(TstAyuda)
#include "tst_ayuda.moc"
