#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <memory>
#include <optional>

// A list read from the database as it is shown, for lists too long to hold: the keys of its rows
// in the list's order, a page at a time, and the cells of the rows a page of keys spans.
class FuenteGrilla {
public:
    virtual ~FuenteGrilla() = default;
    struct Fila {
        qint64 clave;
        QStringList celdas;
    };
    // At most n keys after despues (nullopt: from the first row), in the list's order.
    virtual QVector<qint64> Claves(std::optional<qint64> despues, int n) = 0;
    // The rows whose keys run from primera to ultima, in the list's order. A row gone since its key
    // was read is simply missing.
    virtual QVector<Fila> Filas(qint64 primera, qint64 ultima) = 0;
};

// Cells of a grid whose row 0 is the header: data rows start at row 1. The rows are held as given
// or, for a list from a FuenteGrilla, only as keys: the cells of a few pages in sight are kept.
class ModeloGrilla : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloGrilla(QObject* padre = nullptr);
    ~ModeloGrilla() override;

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& i, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override;

    int filas() const { return rowCount() + 1; }
    void fijarFilas(int n);
    int columnas() const { return columnas_; }
    void fijarColumnas(int n);
    QString texto(int fila, int col) const;
    void fijarTexto(int fila, int col, const QString& t);
    void agregar(const QStringList& celdas);
    void agregarVarias(const QVector<QStringList>& filas);
    void ordenar(int col);
    void alinearIzquierda(int col);

    // Replaces the rows with the list of f: its first page of keys is read before returning (an
    // error leaves the rows as they were); the rest follow from the event loop, and completa()
    // tells when they are all in.
    void llenar(std::unique_ptr<FuenteGrilla> f);
    bool leyendo() const { return lector_.isActive(); }
    // Reads now the keys still to come: for what acts on the whole list.
    void completar();

signals:
    void completa();
    // A page could not be read: the list stops where it was.
    void fallo(const QString& error);

private:
    const QStringList& fila(int i) const;
    void leerClaves();
    void agregarClaves(const QVector<qint64>& claves);
    // Every row of a list from a source, read and held as given rows: what editing and sorting need.
    void retener();
    void soltarFuente();

    QStringList encabezado_;
    QVector<QStringList> filas_;
    int columnas_ = 2;
    QVector<int> izquierda_;

    std::unique_ptr<FuenteGrilla> fuente_;
    QVector<qint64> claves_;
    QTimer lector_;
    // Pages of cells in sight, the one used last at the end.
    mutable QHash<int, QVector<QStringList>> paginas_;
    mutable QVector<int> usadas_;
    mutable int siguiente_ = -1;  // the page after the last ones read
    mutable bool fallida_ = false;
};
