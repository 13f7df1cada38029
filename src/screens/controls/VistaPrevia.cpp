/*
 * A print preview dialog. The constructor builds the controls in Construir, then Mostrar paints
 * the current page of a PaginasHoja into an image at the scale Zoom works out. The page spin box
 * holds the current page: buttons and shortcuts go through IrA, which clamps and sets it, and its
 * valueChanged signal redraws. The fit zooms are worked out again when the viewport is resized,
 * through the event filter. Printing lays the sheet out again for the paper chosen, and printing
 * and saving a PDF both report progress through a modal progress dialog with a Cancel button.
 */
#include "VistaPrevia.h"

#include "Mensajes.h"
#include "report/PaginasHoja.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Zoom choices: 0 fits the page's width, -1 the whole page, otherwise a percentage of real size.
const QList<QPair<QString, int>> kZooms = {{QStringLiteral("Ajustar al ancho"), 0},
                                           {QStringLiteral("Página entera"), -1},
                                           {QStringLiteral("50 %"), 50},
                                           {QStringLiteral("75 %"), 75},
                                           {QStringLiteral("100 %"), 100},
                                           {QStringLiteral("150 %"), 150},
                                           {QStringLiteral("200 %"), 200}};

// Zoom takes it off each side of the viewport, so a fitted page keeps this many pixels of dark
// background around it.
constexpr int kBorde = 12;  // around the page in the view

// With autoDefault off no button becomes the dialog's default, so Enter typed in the page box or
// the zoom list presses none of them.
QPushButton* BotonDeLaVista(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoDefault(false);
    return b;
}

// A long list takes a while to print: the clerk sees how far it went and may stop it.
paginas_hoja::Avance Progreso(QProgressDialog& d)
{
    // The dialog only appears when the job runs longer than half a second, and only its own window
    // is blocked, not the whole program.
    d.setCancelButtonText(QStringLiteral("Cancelar"));
    d.setMinimumDuration(500);
    d.setWindowModality(Qt::WindowModal);
    // The callback holds d by reference, so it may only be called while the dialog lives; in
    // Imprimir and GuardarPdf the dialog is a local that outlives the call. A call with (3, 10)
    // sets the bar to 3 of 10.
    return [&d](int hechas, int total) {
        d.setMaximum(total);
        d.setValue(hechas);
        // Letting events through between pages repaints the dialog and lets a Cancel click
        // register; the callback then returns false.
        QCoreApplication::processEvents();
        return !d.wasCanceled();
    };
}

}  // namespace

// paginas_ is built from the member hoja_, not from the moved-from parameter; this works because
// hoja_ is declared, and so initialised, before paginas_.
VistaPrevia::VistaPrevia(Mensajes& mensajes, Hoja hoja, const QString& nombre, QWidget* padre)
    : QDialog(padre),
      mensajes_(mensajes),
      hoja_(std::move(hoja)),
      nombre_(nombre),
      paginas_(std::make_unique<PaginasHoja>(hoja_))
{
    setObjectName(QStringLiteral("VistaPrevia"));
    setWindowTitle(QStringLiteral("Vista previa de impresión"));
    // The dialog deletes itself when closed, so a caller must not use its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Construir must run first: Mostrar reads the spin box, the zoom list and the viewport it
    // creates. The export button stays hidden until PermitirExcel.
    Construir();
    cmdExportarExcel->hide();
    resize(900, 700);
    Mostrar();
    cmdImprimir->setFocus();
}

VistaPrevia::~VistaPrevia() = default;

void VistaPrevia::PermitirExcel(std::function<void()> exportar)
{
    connect(cmdExportarExcel, &QPushButton::clicked, this, std::move(exportar));
    cmdExportarExcel->show();
}

void VistaPrevia::Construir()
{
    cmdAnterior = BotonDeLaVista(this, "cmdAnterior", QStringLiteral("Anterior"));
    cmdSiguiente = BotonDeLaVista(this, "cmdSiguiente", QStringLiteral("Siguiente"));
    txtPagina = new QSpinBox(this);
    txtPagina->setObjectName(QStringLiteral("txtPagina"));
    // Pagina() reads this box directly, so its range 1 to Cantidad is the range of valid 1-based
    // pages.
    txtPagina->setRange(1, paginas_->Cantidad());
    auto* rotulo = new QLabel(QStringLiteral("&Página"), this);
    // The buddy lets Alt+P move the focus to the page box.
    rotulo->setBuddy(txtPagina);
    lblPaginas = new QLabel(QStringLiteral("de %1").arg(paginas_->Cantidad()), this);
    lblPaginas->setObjectName(QStringLiteral("lblPaginas"));
    cboZoom = new QComboBox(this);
    cboZoom->setObjectName(QStringLiteral("cboZoom"));
    for (const auto& [texto, valor] : kZooms)
        cboZoom->addItem(texto, valor);
    auto* rotuloZoom = new QLabel(QStringLiteral("&Zoom"), this);
    rotuloZoom->setBuddy(cboZoom);
    cmdImprimir = BotonDeLaVista(this, "cmdImprimir", QStringLiteral("Imprimir..."));
    cmdGuardarPdf = BotonDeLaVista(this, "cmdGuardarPdf", QStringLiteral("Guardar PDF..."));
    cmdExportarExcel = BotonDeLaVista(this, "cmdExportarExcel", QStringLiteral("Exportar excel"));
    cmdCerrar = BotonDeLaVista(this, "cmdCerrar", QStringLiteral("Cerrar"));

    lblPagina = new QLabel(this);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    lblPagina->setAlignment(Qt::AlignCenter);
    lblPagina->setAccessibleName(QStringLiteral("Página de la vista previa"));
    desplazamiento = new QScrollArea(this);
    desplazamiento->setObjectName(QStringLiteral("desplazamiento"));
    desplazamiento->setWidget(lblPagina);
    desplazamiento->setWidgetResizable(true);
    desplazamiento->setAlignment(Qt::AlignCenter);
    desplazamiento->setBackgroundRole(QPalette::Dark);
    // The scroll area stays out of the Tab chain; the pages move with the shortcuts below.
    desplazamiento->setFocusPolicy(Qt::NoFocus);
    // Viewport resizes reach eventFilter, which redraws for the fit zooms.
    desplazamiento->viewport()->installEventFilter(this);

    auto* barra = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{cmdAnterior, rotulo, txtPagina, lblPaginas, cmdSiguiente})
        barra->addWidget(w);
    barra->addSpacing(16);
    barra->addWidget(rotuloZoom);
    barra->addWidget(cboZoom);
    barra->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{cmdImprimir, cmdGuardarPdf, cmdExportarExcel, cmdCerrar})
        barra->addWidget(w);
    auto* v = new QVBoxLayout(this);
    v->addLayout(barra);
    v->addWidget(desplazamiento, 1);

    // Tab runs through the commands first, then the page controls, then the zoom.
    setTabOrder(cmdImprimir, cmdGuardarPdf);
    setTabOrder(cmdGuardarPdf, cmdExportarExcel);
    setTabOrder(cmdExportarExcel, cmdCerrar);
    setTabOrder(cmdCerrar, cmdAnterior);
    setTabOrder(cmdAnterior, txtPagina);
    setTabOrder(txtPagina, cmdSiguiente);
    setTabOrder(cmdSiguiente, cboZoom);

    // Every page change ends in txtPagina: IrA sets its value and valueChanged calls Mostrar.
    // Setting the value it already holds emits nothing, so going past the first or last page
    // redraws nothing.
    connect(cmdAnterior, &QPushButton::clicked, this, [this] { IrA(Pagina() - 1); });
    connect(cmdSiguiente, &QPushButton::clicked, this, [this] { IrA(Pagina() + 1); });
    connect(txtPagina, &QSpinBox::valueChanged, this, [this] { Mostrar(); });
    connect(cboZoom, &QComboBox::currentIndexChanged, this, [this] { Mostrar(); });
    connect(cmdImprimir, &QPushButton::clicked, this, &VistaPrevia::Imprimir);
    connect(cmdGuardarPdf, &QPushButton::clicked, this, &VistaPrevia::GuardarPdf);
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::close);
    // The pages turn from anywhere in the window, the page number box included.
    const auto tecla = [this](QKeySequence k, auto f) {
        auto* s = new QShortcut(k, this);
        // A window shortcut fires while the focus is on any control of this dialog.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, f);
    };
    tecla(QKeySequence(Qt::Key_PageDown), [this] { IrA(Pagina() + 1); });
    tecla(QKeySequence(Qt::Key_PageUp), [this] { IrA(Pagina() - 1); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { IrA(1); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_End), [this] { IrA(Paginas()); });
    tecla(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { Imprimir(); });
}

int VistaPrevia::Pagina() const
{
    return txtPagina->value();
}

int VistaPrevia::Paginas() const
{
    return paginas_->Cantidad();
}

void VistaPrevia::IrA(int pagina)
{
    // With 5 pages, IrA(7) shows page 5 and IrA(0) page 1.
    txtPagina->setValue(std::clamp(pagina, 1, Paginas()));
}

double VistaPrevia::Zoom() const
{
    // The page comes in points and the viewport in pixels, so each ratio below is pixels per
    // point.
    const QSizeF pagina = paginas_->TamanoEnPuntos();
    const QSize vista = desplazamiento->viewport()->size() - QSize(2 * kBorde, 2 * kBorde);
    const int valor = cboZoom->currentData().toInt();
    // An 800-pixel viewport leaves 776 after the borders; a 595-point page then fits its width at
    // about 1.30.
    const double ancho = vista.width() / pagina.width();
    if (valor == 0)
        return std::max(0.2, ancho);
    if (valor < 0)
        return std::max(0.2, std::min(ancho, vista.height() / pagina.height()));
    // A percentage is of real size: at 96 logical dpi, 100 % gives 96 / 72 ≈ 1.33 pixels per
    // point.
    return valor / 100.0 * logicalDpiX() / 72.0;
}

void VistaPrevia::Mostrar()
{
    // The image is page size times zoom, filled white, with the page drawn over it and a gray
    // frame round it.
    const int n = Pagina();
    const double zoom = Zoom();
    const QSizeF pagina = paginas_->TamanoEnPuntos() * zoom;
    QImage imagen(pagina.toSize(), QImage::Format_RGB32);
    // The image's resolution makes one page point zoom pixels.
    const int puntosPorMetro = qRound(72 * zoom / 0.0254);
    imagen.setDotsPerMeterX(puntosPorMetro);
    imagen.setDotsPerMeterY(puntosPorMetro);
    imagen.fill(Qt::white);
    {
        QPainter p(&imagen);
        // Dibujar counts pages from 0, while the spin box counts from 1.
        paginas_->Dibujar(p, n - 1);
        p.setPen(Qt::gray);
        // Shrinking the rectangle by one pixel keeps the frame's right and bottom lines inside the
        // image.
        p.drawRect(imagen.rect().adjusted(0, 0, -1, -1));
    }
    // The copy kept here is what ImagenActual returns.
    imagen_ = imagen;
    lblPagina->setPixmap(QPixmap::fromImage(imagen_));
    lblPagina->setAccessibleDescription(QStringLiteral("Página %1 de %2").arg(n).arg(Paginas()));
    // The buttons go dark at the ends; the shortcuts still call IrA, whose clamp makes them do
    // nothing there.
    cmdAnterior->setEnabled(n > 1);
    cmdSiguiente->setEnabled(n < Paginas());
}

bool VistaPrevia::eventFilter(QObject* o, QEvent* e)
{
    // Only the fit zooms (data 0 and -1) depend on the viewport's size; fixed percentages are not
    // redrawn on a resize. The event always goes on to the base class.
    if (o == desplazamiento->viewport() && e->type() == QEvent::Resize && cboZoom->currentData().toInt() <= 0)
        Mostrar();
    return QDialog::eventFilter(o, e);
}

void VistaPrevia::Imprimir()
{
    // The printer starts with the sheet's page layout, the full page and no page range, so the
    // dialog offers all pages; a false answer from the dialog means the user cancelled.
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setDocName(nombre_);
    impresora.setPageLayout(paginas_->Diseno());
    impresora.setFullPage(true);
    impresora.setFromTo(0, 0);
    if (!mensajes_.ElegirImpresora(this, impresora))
        return;
    // The paper chosen in the dialog may not be the sheet's: the pages are laid out again for it.
    const PaginasHoja paginas(hoja_, QDateTime::currentDateTime(), impresora.pageLayout().pageSize());
    impresora.setFullPage(true);
    // All pages unless the user picked a range. With 10 pages, a range of 3 to 15 prints 3 to 10,
    // and 4 to 2 prints only page 4.
    int desde = 1, hasta = paginas.Cantidad();
    if (impresora.printRange() == QPrinter::PageRange && impresora.fromPage() > 0) {
        desde = impresora.fromPage();
        hasta = std::min(hasta, std::max(desde, impresora.toPage()));
    }
    QString error;
    QProgressDialog progreso(QStringLiteral("Imprimiendo..."), QString(), 0, 0, this);
    // A failure is reported only when it did not come from the user's Cancel.
    if (!paginas_hoja::Imprimir(paginas, impresora, &error, Progreso(progreso), desde, hasta)
        && !progreso.wasCanceled())
        mensajes_.Critico(this, error);
}

void VistaPrevia::GuardarPdf()
{
    // The proposed file is nombre_ plus ".pdf" in the user's documents folder.
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    auto ruta = mensajes_.ElegirArchivoParaGuardar(this, QStringLiteral("Guardar PDF"),
                                                   QDir(carpeta).filePath(nombre_ + QStringLiteral(".pdf")),
                                                   QStringLiteral("Documentos PDF (*.pdf)"));
    // A cancelled or empty choice saves nothing.
    if (!ruta || ruta->isEmpty())
        return;
    // The check ignores case, so "Informe.PDF" stays as it is and "Informe" becomes "Informe.pdf".
    if (!ruta->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        ruta->append(QStringLiteral(".pdf"));
    QString error;
    QProgressDialog progreso(QStringLiteral("Guardando el PDF..."), QString(), 0, 0, this);
    // The PDF is made from hoja_, not from the pages this preview shows.
    if (!paginas_hoja::GuardarPdf(hoja_, *ruta, &error, Progreso(progreso))) {
        if (!progreso.wasCanceled())
            mensajes_.Critico(this, error);
        return;
    }
    // The saved path is shown with the platform's separators.
    mensajes_.Informar(this, QStringLiteral("PDF guardado en ") + QDir::toNativeSeparators(*ruta));
}
