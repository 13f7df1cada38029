/*
 * A help window that shows the manual's Markdown chapters. The constructor builds the widgets and
 * looks for the manual's folder among candidate folders; if none holds it, the window shows where
 * it looked and turns search off, and IrAPantalla, Abrir and Buscar each stop first when carpeta_
 * is empty. Otherwise it loads the chapter list with the index put first and opens the index.
 * Abrir loads every chapter, whether chosen in the list, through a link or by a search: it sets
 * archivo_, resolves pictures and links against the chapter's folder, shrinks wide pictures,
 * selects the chapter's row without setting off Contenido_Cambio, and goes to the heading.
 */
#include "Ayuda.h"

#include "Contexto.h"
#include "controls/Etiqueta.h"
#include "controls/Grilla.h"
#include "startup/Sesion.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Pictures wider than this are shown smaller, so that a chapter reads without scrolling sideways.
constexpr int kAnchoImagen = 600;

}  // namespace

Ayuda::Ayuda(Contexto& ctx, QWidget* padre) : QWidget(padre), ctx_(ctx)
{
    setObjectName(QStringLiteral("Ayuda"));
    setWindowTitle(QStringLiteral("Ayuda"));
    Construir();
    carpetas_ = manual::Carpetas(ctx_.sesion.ubicacion());
    // An empty folder from manual::Buscar is the flag that the manual is missing.
    carpeta_ = manual::Buscar(carpetas_);
    if (carpeta_.isEmpty()) {
        Texto->setPlainText(manual::Faltante(carpetas_));
        txtBuscar->setEnabled(false);
        cmdBuscar->setEnabled(false);
        return;
    }
    CargarContenido();
    Abrir(manual::kIndice);
}

void Ayuda::Construir()
{
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    cmdBuscar = new QPushButton(QStringLiteral("Buscar"), this);
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    Contenido = new QListWidget(this);
    Contenido->setObjectName(QStringLiteral("Contenido"));
    Texto = new QTextBrowser(this);
    Texto->setObjectName(QStringLiteral("Texto"));
    Texto->setAccessibleName(QStringLiteral("Texto del manual"));
    // The browser follows no link itself; anchorClicked goes to Enlace, which resolves the link
    // against the current chapter.
    Texto->setOpenLinks(false);
    lblEstado = Etiqueta(this, QStringLiteral("lblEstado"), QString());
    cmdSalir = new QPushButton(QStringLiteral("Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));

    auto* buscar = new QHBoxLayout;
    buscar->addWidget(txtBuscar, 1);
    buscar->addWidget(cmdBuscar);
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(
        Etiqueta(this, QStringLiteral("lblBuscar"), QStringLiteral("Buscar en el manual:"), txtBuscar));
    izquierda->addLayout(buscar);
    izquierda->addWidget(Etiqueta(this, QStringLiteral("lblContenido"), QStringLiteral("Contenido:"), Contenido));
    izquierda->addWidget(Contenido, 1);
    auto* cuerpo = new QHBoxLayout;
    cuerpo->addLayout(izquierda);
    cuerpo->addWidget(Texto, 1);
    auto* pie = new QHBoxLayout;
    pie->addWidget(lblEstado, 1);
    pie->addWidget(cmdSalir);
    auto* v = new QVBoxLayout(this);
    v->addLayout(cuerpo, 1);
    v->addLayout(pie);
    // There is no horizontal bar: CargarContenido sets a width that fits every title.
    Contenido->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resize(TwipsAPixeles(this, 16500), TwipsAPixeles(this, 10000));
    setTabOrder(txtBuscar, cmdBuscar);
    setTabOrder(cmdBuscar, Contenido);
    setTabOrder(Contenido, Texto);
    setTabOrder(Texto, cmdSalir);

    connect(txtBuscar, &QLineEdit::returnPressed, this, &Ayuda::Buscar_Click);
    connect(cmdBuscar, &QPushButton::clicked, this, &Ayuda::Buscar_Click);
    connect(Contenido, &QListWidget::currentRowChanged, this, &Ayuda::Contenido_Cambio);
    connect(Texto, &QTextBrowser::anchorClicked, this, &Ayuda::Enlace);
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    // Escape closes the window, just as Salir does.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
}

void Ayuda::CargarContenido()
{
    capitulos_ = manual::Capitulos(carpeta_);
    // With the index put first, row i of Contenido stands for capitulos_[i].
    capitulos_.prepend({manual::kIndice, QStringLiteral("Índice")});
    QStringList titulos;
    for (const manual::Capitulo& c : std::as_const(capitulos_))
        titulos << c.titulo;
    // With the list's signals blocked, filling it opens no chapter through Contenido_Cambio.
    const QSignalBlocker quieto(Contenido);
    Contenido->addItems(titulos);
    // Every title in full, beside the text.
    Contenido->setFixedWidth(Contenido->sizeHintForColumn(0) + 2 * Contenido->frameWidth()
                             + Contenido->verticalScrollBar()->sizeHint().width());
}

bool Ayuda::IrAPantalla(const QString& nombre)
{
    if (carpeta_.isEmpty()) {
        ctx_.mensajes.Informar(QApplication::activeWindow(), manual::Faltante(carpetas_), QStringLiteral("Ayuda"));
        return false;
    }
    const manual::Lugar l = manual::LugarDePantalla(carpeta_, nombre);
    // A screen that no chapter describes opens the index.
    Abrir(l.archivo.isEmpty() ? manual::kIndice : l.archivo, l.ancla);
    // Once shown, the text is laid out at the window's width: the heading goes to the top again.
    QTimer::singleShot(0, this, [this, ancla = l.ancla] { IrAlEncabezado(ancla); });
    Texto->setFocus();
    return true;
}

void Ayuda::Abrir(const QString& archivo, const QString& ancla)
{
    if (carpeta_.isEmpty())
        return;
    // archivo_ follows the request even when the chapter is missing, so Archivo() and later
    // relative links still start from it.
    archivo_ = archivo;
    const QString texto = manual::Texto(carpeta_, archivo);
    // Pictures and links are named relative to the chapter's folder.
    const QString base = QFileInfo(QDir(carpeta_).filePath(archivo)).absolutePath();
    // For chapter "a/b.md", a picture "img/x.png" is then looked up in the manual's folder under
    // "a/img/x.png".
    Texto->setSearchPaths({base});
    if (texto.isEmpty())
        Texto->setPlainText(QStringLiteral("No se encontró el capítulo ")
                            + QDir::toNativeSeparators(QDir(carpeta_).filePath(archivo)));
    else
        Texto->setMarkdown(texto);
    // AjustarImagenes reads the first search path, so it has to run after setSearchPaths.
    AjustarImagenes();
    {
        const QSignalBlocker quieto(Contenido);
        // Rows are selected with signals blocked, so Contenido_Cambio does not open the chapter a
        // second time; when no row matches, the selection stays as it was.
        for (int i = 0; i < capitulos_.size(); ++i) {
            if (capitulos_[i].archivo == archivo)
                Contenido->setCurrentRow(i);
        }
    }
    IrAlEncabezado(ancla);
}

// The heading is put at the top of the text, with the cursor on it so that a screen reader
// starts reading there.
void Ayuda::IrAlEncabezado(const QString& ancla)
{
    QTextDocument* d = Texto->document();
    QTextBlock destino = d->begin();
    // An empty anchor, or one that matches no heading, leaves the first block. Only headings are
    // compared, by manual::Ancla of their text.
    for (QTextBlock b = d->begin(); !ancla.isEmpty() && b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() > 0 && manual::Ancla(b.text()) == ancla) {
            destino = b;
            break;
        }
    }
    Texto->setTextCursor(QTextCursor(destino));
    // The scroll bar is set to the block's top, so the heading sits at the top of the view rather
    // than just somewhere in sight.
    Texto->verticalScrollBar()->setValue(qRound(d->documentLayout()->blockBoundingRect(destino).top()));
}

void Ayuda::AjustarImagenes()
{
    const QString base = Texto->searchPaths().value(0);
    for (QTextBlock b = Texto->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.charFormat().isImageFormat())
                continue;
            QTextImageFormat imagen = f.charFormat().toImageFormat();
            // The size comes from the file without decoding it; an unreadable file gives a width
            // of -1 and the picture is left alone.
            const QSize tam = QImageReader(QDir(base).filePath(imagen.name())).size();
            if (tam.width() <= kAnchoImagen)
                continue;
            imagen.setWidth(kAnchoImagen);
            // The aspect is kept: a 1200 × 800 picture is shown at 600 × 400.
            imagen.setHeight(double(tam.height()) * kAnchoImagen / tam.width());
            // The cursor selects just that picture's fragment and gives it the new size.
            QTextCursor c(Texto->document());
            c.setPosition(f.position());
            c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(imagen);
        }
    }
}

void Ayuda::Enlace(const QUrl& url)
{
    // Links with a scheme other than file (a web address, say) do nothing.
    if (!url.scheme().isEmpty() && !url.isLocalFile())
        return;
    const QString ruta = url.path();
    // An empty path is an anchor in the same chapter; any other path is relative to the current
    // chapter's folder. From "cap/a.md", "../b.md#x" opens "b.md" at anchor x.
    const QString archivo = ruta.isEmpty() ? archivo_ : QDir::cleanPath(QFileInfo(archivo_).path() + '/' + ruta);
    Abrir(archivo, url.fragment());
}

void Ayuda::Contenido_Cambio(int fila)
{
    // Row -1, which the list reports when nothing is selected, opens nothing.
    if (fila >= 0 && fila < capitulos_.size())
        Abrir(capitulos_[fila].archivo);
}

void Ayuda::Buscar_Click()
{
    // A blank search does nothing; on success Buscar writes the status line itself.
    const QString texto = txtBuscar->text().trimmed();
    if (texto.isEmpty())
        return;
    if (!Buscar(texto))
        lblEstado->setText(QStringLiteral("No se encontró «%1» en el manual.").arg(texto));
}

bool Ayuda::Buscar(const QString& texto)
{
    if (carpeta_.isEmpty())
        return false;
    // The search starts at the cursor, and a hit becomes the new cursor, so searching again moves
    // to the next hit.
    QTextCursor hallado = Texto->document()->find(texto, Texto->textCursor());
    if (hallado.isNull()) {
        // The chapters after this one, then this one again from its top.
        qsizetype actual = 0;
        // If the current chapter is not in the list, the search starts from row 0.
        for (qsizetype i = 0; i < capitulos_.size(); ++i) {
            if (capitulos_[i].archivo == archivo_)
                actual = i;
        }
        // k runs up to the list's size, so the last chapter tried is the current one again. With 5
        // chapters and row 3 shown, rows 4, 0, 1, 2 and 3 are tried in turn.
        for (qsizetype k = 1; k <= capitulos_.size() && hallado.isNull(); ++k) {
            const manual::Capitulo& c = capitulos_[(actual + k) % capitulos_.size()];
            // Each candidate is parsed into a throwaway document only to test it; only a chapter
            // that holds the text gets opened.
            QTextDocument otro;
            otro.setMarkdown(manual::Texto(carpeta_, c.archivo));
            if (otro.find(texto).isNull())
                continue;
            Abrir(c.archivo);
            // In the chapter just opened, the search starts from its top.
            hallado = Texto->document()->find(texto);
        }
    }
    if (hallado.isNull())
        return false;
    Texto->setTextCursor(hallado);
    Texto->ensureCursorVisible();
    lblEstado->setText(QStringLiteral("«%1» en: %2").arg(texto, Contenido->currentItem()->text()));
    return true;
}
