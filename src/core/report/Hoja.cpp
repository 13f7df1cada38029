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
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(texto);
}
