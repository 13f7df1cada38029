/*
 * Grilla shows a ModeloGrilla in a QTableView and keeps its own current cell (fila_, col_), where
 * row 0 is the header and data row r is model row r - 1. Mouse, header and key events update that
 * cell first and then emit DblClick or MouseDown, so a listener reads Row() and Col() of the cell
 * that was acted on. Widths come in and go out as twips and are converted with the screen's
 * logical DPI.
 */
#include "Grilla.h"

#include "ReglasComunes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

int TwipsAPixeles(const QWidget* w, int twips)
{
    // Integer arithmetic truncates: 1440 twips at 96 dpi give 96 pixels, and 100 twips at 96 dpi
    // give 6 rather than 6.67.
    return twips * w->logicalDpiX() / 1440;
}

int PixelesATwips(const QWidget* w, int pixeles)
{
    // std::max keeps a zero DPI from dividing by zero.
    return pixeles * 1440 / std::max(1, w->logicalDpiX());
}

Grilla::Grilla(QWidget* padre) : QTableView(padre), modelo_(new ModeloGrilla(this))
{
    setModel(modelo_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control; the arrows move between cells.
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { ActualizarCelda(i); });
    // Pressing a caption makes its column current on row 0, so a following setSort(1) sorts by
    // that column.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int c) {
        fila_ = 0;
        col_ = c;
    });
    // A caption's double click is sent as DblClick with Row() 0, which a listener can tell apart
    // from a data row.
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int c) {
        fila_ = 0;
        col_ = c;
        emit DblClick();
    });
}

void Grilla::ActualizarCelda(const QModelIndex& i)
{
    if (!i.isValid())
        return;
    // Model rows count from 0 but the grid's row 0 is the header, so model row 0 is grid row 1.
    fila_ = i.row() + 1;
    col_ = i.column();
}

void Grilla::setRows(int n)
{
    modelo_->fijarFilas(n);
    // Rows() - 1 is the last data row; setRows(1) leaves only the header and puts fila_ back on
    // row 0.
    fila_ = std::min(fila_, Rows() - 1);
}

void Grilla::setCols(int n)
{
    modelo_->fijarColumnas(n);
    // With n equal to 0, col_ becomes 0 rather than -1.
    col_ = std::min(col_, std::max(0, n - 1));
    updateGeometry();
}

void Grilla::AddItem(const QStringList& celdas)
{
    modelo_->agregar(celdas);
}

void Grilla::AddItems(const QVector<QStringList>& filas)
{
    modelo_->agregarVarias(filas);
}

void Grilla::setTextMatrix(int fila, int col, const QString& t)
{
    modelo_->fijarTexto(fila, col, t);
    // A new caption may be wider than the column, so the minimum is applied again.
    if (fila == 0)
        AnchoMinimo(col);
}

void Grilla::setColWidth(int col, int twips)
{
    setColumnWidth(col, TwipsAPixeles(this, twips));
    // The caption's width wins over the twips asked for.
    AnchoMinimo(col);
    updateGeometry();
}

void Grilla::AnchoMinimo(int col)
{
    const int encabezado = horizontalHeader()->sectionSizeHint(col);
    if (columnWidth(col) < encabezado)
        setColumnWidth(col, encabezado);
}

void Grilla::FijarEncabezado(const QStringList& titulos, const QList<int>& anchos)
{
    setRows(1);
    setCols(static_cast<int>(titulos.size()));
    for (int c = 0; c < titulos.size(); ++c) {
        setTextMatrix(0, c, titulos[c]);
        setColWidth(c, anchos.value(c));
    }
}

QSize Grilla::sizeHint() const
{
    // Frames on both sides, room for a vertical scroll bar and every column's width.
    int ancho = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < Cols(); ++c)
        ancho += columnWidth(c);
    const QSize base = QTableView::sizeHint();
    return {std::max(ancho, base.width()), base.height()};
}

int Grilla::ColWidth(int col) const
{
    return PixelesATwips(this, columnWidth(col));
}

void Grilla::setColAlignment(int col, int alineacion)
{
    // Any value other than 1 leaves the column's alignment as it was.
    if (alineacion == 1)
        modelo_->alinearIzquierda(col);
}

void Grilla::setSort(int modo)
{
    // Sorts by col_, which a caption press or a cell click last set.
    if (modo == 1)
        modelo_->ordenar(col_);
}

void Grilla::mousePressEvent(QMouseEvent* e)
{
    // The cell is made current before the base handler so a MouseDown listener reads the clicked
    // cell; a click outside every cell leaves Row() and Col() unchanged.
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid())
        setCurrentIndex(i);
    ActualizarCelda(i);
    QTableView::mousePressEvent(e);
    emit MouseDown(e->button(), e->position().toPoint());
}

void Grilla::mouseDoubleClickEvent(QMouseEvent* e)
{
    QTableView::mouseDoubleClickEvent(e);
    ActualizarCelda(indexAt(e->position().toPoint()));
    emit DblClick();
}

void Grilla::keyPressEvent(QKeyEvent* e)
{
    // The menu key and Shift+F10 do what the right button does, on the marked cell.
    const bool menu = e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier);
    if (menu && currentIndex().isValid()) {
        ActualizarCelda(currentIndex());
        // The position sent is the centre of the marked cell, as if clicked there.
        emit MouseDown(Qt::RightButton, visualRect(currentIndex()).center());
        return;
    }
    // Keys that EsTeclaEnter does not accept keep the table view's own navigation.
    if (!EsTeclaEnter(e)) {
        QTableView::keyPressEvent(e);
        return;
    }
    // Only on a data row: the header's double click sorts, which a key must not do unseen.
    if (!currentIndex().isValid())
        return;
    ActualizarCelda(currentIndex());
    emit DblClick();
}
