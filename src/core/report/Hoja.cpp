/*
 * Sheet lookups and the one walk every writer uses: RecorrerFilas yields head cells from the
 * ordered map, then body rows paged through Cuerpo::leer. Entera uses that walk to turn a body
 * into plain cells.
 */
#include "Hoja.h"

#include <algorithm>

const Celda* Hoja::buscar(int fila, int col) const
{
    auto it = celdas_.constFind({fila, col});
    return it == celdas_.cend() ? nullptr : &it.value();
}

QString Hoja::texto(int fila, int col) const
{
    const Celda* c = buscar(fila, col);
    return c ? c->valor.toString() : QString();
}

void Hoja::escribir(int fila, int col, const QVariant& valor, bool negrita, double tamano)
{
    // Creates the cell when missing; formatoNumero is left as it was.
    Celda& c = celda(fila, col);
    c.valor = valor;
    c.negrita = negrita;
    c.tamano = tamano;
}

int Hoja::filas() const
{
    int n = 0;
    for (auto it = celdas_.cbegin(); it != celdas_.cend(); ++it)
        n = std::max(n, it.key().first + 1);
    return n;
}

int Hoja::columnas() const
{
    int n = 0;
    for (auto it = celdas_.cbegin(); it != celdas_.cend(); ++it)
        n = std::max(n, it.key().second + 1);
    return n;
}

bool RecorrerFilas(const Hoja& h, const std::function<bool(const FilaDeHoja&)>& f, int desde, int hasta,
                   const std::optional<Reanudar>& r)
{
    FilaDeHoja fila;
    const auto fin = h.celdas().cend();
    // Keys order by row, then column, so lowerBound lands on desde's first cell and each row's
    // cells come together.
    for (auto it = h.celdas().lowerBound({desde, 0}); it != fin && it.key().first <= hasta;) {
        fila.fila = it.key().first;
        fila.celdas.clear();
        for (; it != fin && it.key().first == fila.fila; ++it)
            fila.celdas.append({it.key().second, &it.value()});
        if (!f(fila))
            return false;
    }
    const Cuerpo* c = h.cuerpo.get();
    if (!c)
        return true;
    constexpr int kPagina = 5000;
    // n still counts rows before desde, which are read but not passed on.
    int n = r ? r->fila : c->primeraFila;
    qint64 clave = r ? r->clave : 0;
    while (n <= hasta) {
        // In 64 bits because hasta defaults to the largest int, where hasta - n + 1 would overflow
        // int.
        const int cuantas = int(std::min<qint64>(kPagina, qint64(hasta) - n + 1));
        const QVector<FilaCuerpo> l = c->leer(clave, cuantas);
        for (const FilaCuerpo& x : l) {
            if (n >= desde) {
                fila.fila = n;
                fila.clave = x.clave;
                fila.celdas.clear();
                for (int col = 0; col < x.celdas.size(); ++col) {
                    // These pointers live only until the callback returns; anything that keeps
                    // cells must copy them.
                    if (x.celdas[col].valor.isValid())
                        fila.celdas.append({col, &x.celdas[col]});
                }
                if (!f(fila))
                    return false;
            }
            ++n;
        }
        // A short page means the body has ended.
        if (l.size() < cuantas)
            break;
        clave = l.last().clave;
    }
    return true;
}

Hoja Entera(const Hoja& h)
{
    Hoja e = h;
    e.cuerpo.reset();
    if (!h.cuerpo)
        return e;
    int ultima = -1;
    RecorrerFilas(h, [&](const FilaDeHoja& f) {
        if (f.fila >= h.cuerpo->primeraFila) {
            for (const auto& [col, celda] : f.celdas)
                e.celda(f.fila, col) = *celda;
            ultima = f.fila;
        }
        return true;
    });
    if (const auto& m = h.cuerpo->marco) {
        Rango r = m->rango;
        // Ends at the last body row, or just above an empty body, never above its own first row:
        // fila1 2, primeraFila 3 and no rows give fila2 2.
        r.fila2 = std::max(r.fila1, ultima < 0 ? h.cuerpo->primeraFila - 1 : ultima);
        e.bordear(r, m->bordes, m->grosor);
    }
    return e;
}

bool EsNumero(const QVariant& v)
{
    switch (v.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double:
        case QMetaType::Short:
        case QMetaType::UInt:
            return true;
        default:
            return false;
    }
}

QVariant NumeroOTexto(const QString& texto)
{
    bool ok = false;
    // " 42 " becomes the number 42; "4.5" or a value past qint64 stays as the untrimmed text.
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(texto);
}
