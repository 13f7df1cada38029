#pragma once

#include "ModeloGrilla.h"

#include <QStringList>
#include <QTableView>
#include <QVector>

#include <memory>

// The grid every screen uses: a header row, a current cell, widths in twips, ascending sort that
// reads numbers as numbers, double click and right-button signals. Enter on the current cell is a
// double click on it.
class Grilla : public QTableView {
    Q_OBJECT
public:
    explicit Grilla(QWidget* padre = nullptr);

    int Rows() const { return modelo_->filas(); }
    void setRows(int n);  // 1 keeps only the header
    int Cols() const { return modelo_->columnas(); }
    void setCols(int n);

    int Row() const { return fila_; }
    void setRow(int f) { fila_ = f; }
    int Col() const { return col_; }
    void setCol(int c) { col_ = c; }
    QString Text() const { return TextMatrix(fila_, col_); }
    void setText(const QString& t) { setTextMatrix(fila_, col_, t); }
    QString TextMatrix(int fila, int col) const { return modelo_->texto(fila, col); }
    void setTextMatrix(int fila, int col, const QString& t);

    // Appends a row at the end, with the text of its first cell or every cell given.
    void AddItem(const QStringList& celdas = {});
    void AddItems(const QVector<QStringList>& filas);  // many rows at once, for long lists
    // The rows of a list read as they are shown, replacing what the grid held; the model's
    // completa() says when every key is in.
    void Llenar(std::unique_ptr<FuenteGrilla> fuente) { modelo_->llenar(std::move(fuente)); }

    void setColWidth(int col, int twips);
    // Only the header row, with these captions and widths in twips (one per column).
    void FijarEncabezado(const QStringList& titulos, const QList<int>& anchos);
    int ColWidth(int col) const;                    // in twips
    void setColAlignment(int col, int alineacion);  // 1: left
    void setSort(int modo);                         // 1: ascending by the current column

    ModeloGrilla* modelo() const { return modelo_; }

    // Wide enough for every column, so that a screen opens with none of them cut.
    QSize sizeHint() const override;

signals:
    void DblClick();
    // Also sent, as the right button on the marked cell, by the menu key and Shift+F10.
    void MouseDown(Qt::MouseButton boton, QPoint posicion);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void ActualizarCelda(const QModelIndex& i);
    // A column is never narrower than its caption: a header is read whole.
    void AnchoMinimo(int col);
    ModeloGrilla* modelo_;
    int fila_ = 0;
    int col_ = 0;
};

// Twips (1/1440 inch) to pixels of this screen, and back.
int TwipsAPixeles(const QWidget* w, int twips);
int PixelesATwips(const QWidget* w, int pixeles);
