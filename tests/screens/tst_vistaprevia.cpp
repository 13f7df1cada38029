#include "EjemplosDeHojas.h"
#include "MensajesDePrueba.h"
#include "Prueba.h"
#include "controls/ReglasComunes.h"
#include "controls/VistaPrevia.h"
#include "report/ImpresionListas.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

// The print preview as a clerk works it: by keyboard, printing, saving a PDF, and when the
// printer or the folder fails.
namespace {

// 31 booklets of one trip: two printed pages.
Hoja DosPaginas()
{
    return impresion_listas::Librecos(ejemplos::Librecos({{"05/12/2026 08:30", 31}}));
}

struct Vista {
    MensajesDePrueba m;
    VistaPrevia* w = nullptr;

    Vista()
    {
        w = new VistaPrevia(m, DosPaginas(), QStringLiteral("Librecos asignados sin usar"));
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    ~Vista() { delete w; }

    template <class T = QPushButton> T* Control(const char* nombre) const { return w->findChild<T*>(nombre); }
};

void Tecla(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), k, mod);
}

int PaginasDe(const QString& ruta)
{
    QPdfDocument doc;
    return doc.load(ruta) == QPdfDocument::Error::None ? doc.pageCount() : -1;
}

}  // namespace

class TstVistaPrevia : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstalarReglasComunes(); }

    // The pages turn with PageDown and PageUp wherever the focus is, and with Enter on the
    // focused "Siguiente" and "Anterior"; the page shown changes with them.
    void teclado()
    {
        Vista v;
        QCOMPARE(v.w->windowTitle(), QString("Vista previa de impresión"));
        QCOMPARE(v.w->Paginas(), 2);
        QCOMPARE(QApplication::focusWidget(), v.Control("cmdImprimir"));
        const QImage primera = v.w->ImagenActual();
        Tecla(Qt::Key_PageDown);
        QCOMPARE(v.w->Pagina(), 2);
        QVERIFY(v.w->ImagenActual() != primera);
        QVERIFY(!v.Control("cmdSiguiente")->isEnabled());
        Tecla(Qt::Key_PageDown);
        QCOMPARE(v.w->Pagina(), 2);
        Tecla(Qt::Key_PageUp);
        QCOMPARE(v.w->Pagina(), 1);

        v.Control("cmdSiguiente")->setFocus();
        Tecla(Qt::Key_Return);
        QCOMPARE(v.w->Pagina(), 2);
        v.Control("cmdAnterior")->setFocus();
        Tecla(Qt::Key_Enter);
        QCOMPARE(v.w->Pagina(), 1);

        // The page number box takes a typed page.
        v.Control<QSpinBox>("txtPagina")->setFocus();
        QApplication::focusWidget()->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "2");
        QCOMPARE(v.w->Pagina(), 2);

        // Closing from the keyboard.
        v.Control("cmdCerrar")->setFocus();
        QPointer<VistaPrevia> cerrada = v.w;
        Tecla(Qt::Key_Return);
        QTRY_VERIFY(cerrada.isNull() || !cerrada->isVisible());
        v.w = cerrada.data();
    }

    void nombresParaAsistentes()
    {
        Vista v;
        for (QWidget* c : v.w->findChildren<QWidget*>()) {
            if (!c->isVisible() || (c->focusPolicy() == Qt::NoFocus && c->objectName() != "lblPagina"))
                continue;
            if (c->parentWidget() && c->parentWidget()->inherits("QAbstractSpinBox"))
                continue;
            QAccessibleInterface* i = QAccessible::queryAccessibleInterface(c);
            QVERIFY2(i && !i->text(QAccessible::Name).isEmpty(), qPrintable(c->objectName()));
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(v.Control<QSpinBox>("txtPagina"))->text(QAccessible::Name),
                 QString("Página"));
        QCOMPARE(v.Control<QLabel>("lblPagina")->accessibleDescription(), QString("Página 1 de 2"));
    }

    // A zoom of 100 % shows the page at its real size on the screen.
    void zoom()
    {
        Vista v;
        auto* zoom = v.Control<QComboBox>("cboZoom");
        zoom->setCurrentIndex(zoom->findText("100 %"));
        const double esperado = 841.89 * v.w->logicalDpiX() / 72.0;
        QVERIFY(qAbs(v.w->ImagenActual().width() - esperado) <= 1);
    }

    // Printing goes through the print dialog; a cancelled dialog prints nothing and says nothing,
    // a printer that cannot start is told in Spanish and the window stays.
    void imprimir_data()
    {
        QTest::addColumn<QString>("destino");  // "" cancels the dialog
        QTest::addColumn<int>("paginas");      // -1: no file
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("printed") << "impreso.pdf" << 2 << "";
        QTest::newRow("dialog cancelled") << "" << -1 << "";
        QTest::newRow("printer that fails")
            << "no/existe/impreso.pdf" << -1
            << "No se pudo comenzar a imprimir: la impresora o el archivo no responden.";
    }

    void imprimir()
    {
        QFETCH(QString, destino);
        QFETCH(int, paginas);
        QFETCH(QString, mensaje);
        QTemporaryDir dir;
        Vista v;
        const QString ruta = dir.filePath(destino);
        if (!destino.isEmpty())
            v.m.impresiones.enqueue(ruta);
        v.Control("cmdImprimir")->setFocus();
        Tecla(Qt::Key_Return);
        QCOMPARE(v.m.textos(), mensaje.isEmpty() ? QStringList() : QStringList{mensaje});
        QCOMPARE(PaginasDe(ruta), paginas);
        QVERIFY(v.w->isVisible());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), paginas > 0 ? QStringList{destino} : QStringList());
    }

    // The PDF is proposed under the document's name and gets its extension; a folder that cannot
    // take it is told and leaves nothing.
    void guardarPdf_data()
    {
        QTest::addColumn<QString>("elegido");  // under the temporary folder; "" cancels
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("mensaje");  // its start
        QTest::newRow("saved") << "informe"
                               << "informe.pdf"
                               << "PDF guardado en ";
        QTest::newRow("cancelled") << ""
                                   << ""
                                   << "";
        QTest::newRow("missing folder") << "no/existe/informe.pdf"
                                        << ""
                                        << "No se pudo crear el archivo ";
    }

    void guardarPdf()
    {
        QFETCH(QString, elegido);
        QFETCH(QString, guardado);
        QFETCH(QString, mensaje);
        QTemporaryDir dir;
        Vista v;
        if (!elegido.isEmpty())
            v.m.archivos.enqueue(dir.filePath(elegido));
        v.Control("cmdGuardarPdf")->setFocus();
        Tecla(Qt::Key_Return);
        QCOMPARE(v.m.propuestos.size(), 1);
        QVERIFY(v.m.propuestos[0].endsWith("/Librecos asignados sin usar.pdf"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), guardado.isEmpty() ? QStringList() : QStringList{guardado});
        if (!guardado.isEmpty())
            QCOMPARE(PaginasDe(dir.filePath(guardado)), 2);
        QCOMPARE(v.m.mostrados.size(), mensaje.isEmpty() ? 0 : 1);
        if (!mensaje.isEmpty())
            QVERIFY2(v.m.ultimo().startsWith(mensaje), qPrintable(v.m.ultimo()));
        QVERIFY(v.w->isVisible());
    }

    // Without a way to the workbook the button is not offered; with one it runs it.
    void exportarExcel()
    {
        Vista v;
        QVERIFY(!v.Control("cmdExportarExcel")->isVisible());
        int pedidos = 0;
        v.w->PermitirExcel([&] { ++pedidos; });
        QVERIFY(v.Control("cmdExportarExcel")->isVisible());
        v.Control("cmdExportarExcel")->setFocus();
        Tecla(Qt::Key_Return);
        QCOMPARE(pedidos, 1);
    }
};

PRUEBA_MAIN(TstVistaPrevia)
#include "tst_vistaprevia.moc"
