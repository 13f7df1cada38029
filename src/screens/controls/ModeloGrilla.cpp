#include "ModeloGrilla.h"

#include "startup/ErrorBD.h"

#include <algorithm>

namespace {

// Keys read before the list first shows: more than any screen holds, fast on any list.
constexpr int kPrimerasClaves = 2000;
// Keys read on each turn of the event loop after that: a few milliseconds, the window keeps answering.
constexpr int kClavesPorVuelta = 50000;
constexpr int kFilasPorPagina = 128;
constexpr int kPaginasGuardadas = 32;
// Pages read in one statement when they are read in turn.
constexpr int kPaginasSeguidas = 8;

const QStringList kVacia;

}  // namespace

ModeloGrilla::ModeloGrilla(QObject* padre) : QAbstractTableModel(padre)
{
    lector_.setInterval(0);
    connect(&lector_, &QTimer::timeout, this, &ModeloGrilla::leerClaves);
}

ModeloGrilla::~ModeloGrilla() = default;

int ModeloGrilla::rowCount(const QModelIndex& padre) const
{
    if (padre.isValid())
        return 0;
    return static_cast<int>(fuente_ ? claves_.size() : filas_.size());
}

int ModeloGrilla::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : columnas_;
}

const QStringList& ModeloGrilla::fila(int i) const
{
    if (!fuente_)
        return filas_[i];
    const int p = i / kFilasPorPagina;
    auto it = paginas_.find(p);
    if (it != paginas_.end()) {
        if (usadas_.last() != p) {  // rows are mostly read in turn: the page in use stays last
            usadas_.removeOne(p);
            usadas_.append(p);
        }
        return it->at(i % kFilasPorPagina);
    }
    if (fallida_)
        return kVacia;
    // Read in turn (the page after the last one read, as a print or a scroll to the end reads them):
    // the pages after it come in the same statement, one round trip for several.
    const int n = static_cast<int>(claves_.size());
    int hasta = p + 1;
    if (p == siguiente_) {
        while (hasta < p + kPaginasSeguidas && hasta * kFilasPorPagina < n && !paginas_.contains(hasta))
            ++hasta;
    }
    const int primera = p * kFilasPorPagina;
    const int ultima = std::min(hasta * kFilasPorPagina, n) - 1;
    QVector<FuenteGrilla::Fila> leidas;
    try {
        leidas = fuente_->Filas(claves_[primera], claves_[ultima]);
    } catch (const ErrorBD& e) {
        // Read while painting: the message waits for the event loop.
        fallida_ = true;
        auto* yo = const_cast<ModeloGrilla*>(this);
        QMetaObject::invokeMethod(
            yo, [yo, t = e.texto()] { emit yo->fallo(t); }, Qt::QueuedConnection);
        return kVacia;
    }
    // Both in the list's order: each key finds its row, or an empty one if it went meanwhile.
    qsizetype j = 0;
    for (int q = p; q < hasta; ++q) {
        const int desde = q * kFilasPorPagina;
        QVector<QStringList> pagina(std::min(desde + kFilasPorPagina, n) - desde);
        for (int k = desde; k < desde + pagina.size() && j < leidas.size(); ++k) {
            if (leidas[j].clave == claves_[k])
                pagina[k - desde] = std::move(leidas[j++].celdas);
        }
        if (paginas_.size() >= kPaginasGuardadas)
            paginas_.remove(usadas_.takeFirst());
        paginas_.insert(q, std::move(pagina));
        usadas_.append(q);
    }
    // The page asked for is the one in use.
    usadas_.removeOne(p);
    usadas_.append(p);
    siguiente_ = hasta;
    return paginas_[p].at(i % kFilasPorPagina);
}

QVariant ModeloGrilla::data(const QModelIndex& i, int rol) const
{
    if (!i.isValid())
        return {};
    if (rol == Qt::DisplayRole)
        return fila(i.row()).value(i.column());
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
    if (fuente_ && datos > 0)
        retener();
    const int antes = rowCount();
    if (datos < antes) {
        beginRemoveRows({}, datos, antes - 1);
        if (fuente_)
            soltarFuente();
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
    if (fila < 1 || fila > rowCount())
        return {};
    return this->fila(fila - 1).value(col);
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
    retener();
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
    agregarVarias({celdas});
}

void ModeloGrilla::agregarVarias(const QVector<QStringList>& filas)
{
    if (filas.isEmpty())
        return;
    retener();
    const int n = static_cast<int>(filas_.size());
    beginInsertRows({}, n, n + static_cast<int>(filas.size()) - 1);
    filas_ += filas;
    endInsertRows();
}

void ModeloGrilla::ordenar(int col)
{
    retener();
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

void ModeloGrilla::llenar(std::unique_ptr<FuenteGrilla> f)
{
    const QVector<qint64> primeras = f->Claves(std::nullopt, kPrimerasClaves);
    fijarFilas(1);
    soltarFuente();
    fuente_ = std::move(f);
    agregarClaves(primeras);
    if (primeras.size() < kPrimerasClaves)
        emit completa();
    else
        lector_.start();
}

void ModeloGrilla::leerClaves()
{
    QVector<qint64> claves;
    try {
        claves = fuente_->Claves(claves_.last(), kClavesPorVuelta);
    } catch (const ErrorBD& e) {
        lector_.stop();
        emit fallo(e.texto());
        return;
    }
    agregarClaves(claves);
    if (claves.size() < kClavesPorVuelta) {
        lector_.stop();
        emit completa();
    }
}

void ModeloGrilla::agregarClaves(const QVector<qint64>& claves)
{
    if (claves.isEmpty())
        return;
    const int n = static_cast<int>(claves_.size());
    // A last page read before these keys came is short: read again when it is needed.
    if (n % kFilasPorPagina != 0 && paginas_.remove(n / kFilasPorPagina))
        usadas_.removeOne(n / kFilasPorPagina);
    beginInsertRows({}, n, n + static_cast<int>(claves.size()) - 1);
    claves_ += claves;
    endInsertRows();
}

void ModeloGrilla::completar()
{
    while (lector_.isActive())
        leerClaves();
}

void ModeloGrilla::retener()
{
    if (!fuente_)
        return;
    completar();
    QVector<QStringList> filas;
    filas.reserve(claves_.size());
    for (int i = 0; i < claves_.size(); ++i)
        filas.append(fila(i));
    filas_ = std::move(filas);
    soltarFuente();
}

void ModeloGrilla::soltarFuente()
{
    lector_.stop();
    fuente_.reset();
    claves_.clear();
    paginas_.clear();
    usadas_.clear();
    siguiente_ = -1;
    fallida_ = false;
}
