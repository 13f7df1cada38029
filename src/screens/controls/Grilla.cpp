#include "Grilla.h"

#include "ReglasComunes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

int ModeloGrilla::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloGrilla::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : columnas_;
}

QVariant ModeloGrilla::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid())
        return {};
    if (rol == Qt::DisplayRole)
        return filas_[i.row()].value(i.column());
    if (rol == Qt::TextAlignmentRole && izquierda_.contains(i.column()))
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant ModeloGrilla::headerData(int seccion, Qt::Orientation o, int rol) const
{
    if (o == Qt::Horizontal && rol == Qt::DisplayRole)
        return encabezado_.value(seccion);
    if (o == Qt::Vertical && rol == Qt::DisplayRole)
        return seccion + 1;
    return {};
}

void ModeloGrilla::fijarFilas(int n)
{
    // Rows are removed or inserted, never reset, so that the column widths stay.
    const int datos = std::max(0, n - 1);
    const int antes = static_cast<int>(filas_.size());
    if (datos < antes) {
        beginRemoveRows({}, datos, antes - 1);
        filas_.resize(datos);
        endRemoveRows();
    } else if (datos > antes) {
        beginInsertRows({}, antes, datos - 1);
        filas_.resize(datos);
        endInsertRows();
    }
}

void ModeloGrilla::fijarColumnas(int n)
{
    n = std::max(0, n);
    if (n < columnas_) {
        beginRemoveColumns({}, n, columnas_ - 1);
        columnas_ = n;
        endRemoveColumns();
    } else if (n > columnas_) {
        beginInsertColumns({}, columnas_, n - 1);
        columnas_ = n;
        endInsertColumns();
    }
}

QString ModeloGrilla::texto(int fila, int col) const
{
    if (fila == 0)
        return encabezado_.value(col);
    if (fila < 1 || fila > filas_.size())
        return {};
    return filas_[fila - 1].value(col);
}

void ModeloGrilla::fijarTexto(int fila, int col, const QString& t)
{
    if (col < 0 || col >= columnas_)
        return;
    if (fila == 0) {
        while (encabezado_.size() <= col)
            encabezado_.append(QString());
        encabezado_[col] = t;
        emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    if (fila < 1 || fila > filas_.size())
        return;
    QStringList& f = filas_[fila - 1];
    while (f.size() <= col)
        f.append(QString());
    f[col] = t;
    const QModelIndex i = index(fila - 1, col);
    emit dataChanged(i, i);
}

void ModeloGrilla::agregar(const QStringList& celdas)
{
    const int n = static_cast<int>(filas_.size());
    beginInsertRows({}, n, n);
    filas_.append(celdas);
    endInsertRows();
}

void ModeloGrilla::agregarVarias(const QVector<QStringList>& filas)
{
    if (filas.isEmpty())
        return;
    const int n = static_cast<int>(filas_.size());
    beginInsertRows({}, n, n + static_cast<int>(filas.size()) - 1);
    filas_ += filas;
    endInsertRows();
}

void ModeloGrilla::ordenar(int col)
{
    // Numbers sort as numbers (9, 10, 100) and before text; text sorts as text. Keys are read once.
    struct Clave {
        bool numero;
        double valor;
        QString texto;
        int fila;
    };
    QVector<Clave> claves;
    claves.reserve(filas_.size());
    for (int i = 0; i < filas_.size(); ++i) {
        const QString t = filas_[i].value(col);
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        claves.append({ok, v, ok ? QString() : t, i});
    }
    std::stable_sort(claves.begin(), claves.end(), [](const Clave& x, const Clave& y) {
        if (x.numero != y.numero)
            return x.numero;
        return x.numero ? x.valor < y.valor : x.texto.compare(y.texto, Qt::CaseInsensitive) < 0;
    });
    emit layoutAboutToBeChanged();
    QVector<QStringList> ordenadas;
    ordenadas.reserve(filas_.size());
    for (const Clave& c : claves)
        ordenadas.append(std::move(filas_[c.fila]));
    filas_ = std::move(ordenadas);
    emit layoutChanged();
}

void ModeloGrilla::alinearIzquierda(int col)
{
    if (!izquierda_.contains(col))
        izquierda_.append(col);
}

int TwipsAPixeles(const QWidget* w, int twips)
{
    return twips * w->logicalDpiX() / 1440;
}

int PixelesATwips(const QWidget* w, int pixeles)
{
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
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int c) {
        fila_ = 0;
        col_ = c;
    });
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
    fila_ = i.row() + 1;
    col_ = i.column();
}

void Grilla::setRows(int n)
{
    modelo_->fijarFilas(n);
    fila_ = std::min(fila_, Rows() - 1);
}

void Grilla::setCols(int n)
{
    modelo_->fijarColumnas(n);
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
    if (fila == 0)
        AnchoMinimo(col);
}

void Grilla::setColWidth(int col, int twips)
{
    setColumnWidth(col, TwipsAPixeles(this, twips));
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
    if (alineacion == 1)
        modelo_->alinearIzquierda(col);
}

void Grilla::setSort(int modo)
{
    if (modo == 1)
        modelo_->ordenar(col_);
}

void Grilla::mousePressEvent(QMouseEvent* e)
{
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
        emit MouseDown(Qt::RightButton, visualRect(currentIndex()).center());
        return;
    }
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
