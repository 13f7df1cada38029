#include "GrillaMovimientos.h"

#include "controls/Grilla.h"
#include "report/HojaMovimientos.h"
#include "startup/Sesion.h"

namespace grilla_movimientos {

namespace {

// Fecha y hora, Usuario, Sector, Operación, Formulario, Desde, Hasta, Libreco, Servicio, Viaje, Detalle.
constexpr int kAnchos[] = {2700, 1000, 1200, 2900, 1100, 1150, 1150, 1000, 900, 1450, 3000};
// Texts read from the left; numbers and dates line up on the right.
constexpr int kIzquierda[] = {1, 2, 3, 10};

// The ledger rows the filter lets through, read as they are shown.
class Fuente : public FuenteGrilla {
public:
    Fuente(const Sesion& s, const libro::Filtro& f) : s_(s), f_(f) {}

    QVector<qint64> Claves(std::optional<qint64> despues, int n) override
    {
        return libro::Claves(s_, f_, despues.value_or(0), n);
    }

    QVector<Fila> Filas(qint64 primera, qint64 ultima) override
    {
        QVector<Fila> l;
        for (const libro::Movimiento& m : libro::ListarEntre(s_, f_, primera, ultima))
            l.append({m.PID, hoja_movimientos::Celdas(m)});
        return l;
    }

private:
    const Sesion& s_;
    libro::Filtro f_;
};

}  // namespace

void Disenar(Grilla& g)
{
    const QStringList titulos = hoja_movimientos::Titulos();
    g.setRows(1);
    g.setCols(static_cast<int>(titulos.size()));
    for (int c = 0; c < titulos.size(); ++c) {
        g.setTextMatrix(0, c, titulos[c]);
        g.setColWidth(c, kAnchos[c]);
    }
    for (int c : kIzquierda)
        g.setColAlignment(c, 1);
    // Every column in sight when the screen opens, however small the desktop would make it.
    g.setMinimumWidth(g.sizeHint().width());
}

void Llenar(Grilla& g, const QVector<libro::Movimiento>& movimientos)
{
    Disenar(g);
    QVector<QStringList> filas;
    filas.reserve(movimientos.size());
    for (const libro::Movimiento& m : movimientos)
        filas << hoja_movimientos::Celdas(m);
    g.AddItems(filas);
}

void Listar(Grilla& g, const Sesion& s, const libro::Filtro& f)
{
    g.Llenar(std::make_unique<Fuente>(s, f));
}

}  // namespace grilla_movimientos
