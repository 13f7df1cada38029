// The cutting of a delivery into booklets: form, first and last serial from the input, mostly
// near the limits that matter, sometimes anywhere in 64 bits.
#include "Exigir.h"
#include "data/Stock.h"

#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

constexpr qint64 kMillon = stock::SerieMaxima + 1;

// Why a delivery is refused: first the checks of the whole delivery, then the booklets one by one,
// where the first fault met is the one reported.
stock::Corte Esperado(qint64 formula, qint64 ini, qint64 fin)
{
    using stock::Corte;
    if (fin <= ini)
        return Corte::SinRango;
    if (formula > stock::FormulaMaxima)
        return Corte::FormulaExcedida;
    if (ini < 0 || ini > stock::SerieMaxima || fin > stock::SerieMaxima)
        return Corte::SerieExcedida;
    const bool enLibrecos = fin - ini >= stock::BoletosPorLibreco;
    if (enLibrecos && ini % 10 != 1)
        return Corte::NoEmpiezaEnUno;
    const qint64 librecos = enLibrecos ? (fin - ini) / stock::BoletosPorLibreco + 1 : 1;
    const qint64 ultimo = enLibrecos ? ini + librecos * stock::BoletosPorLibreco - 1 : fin;
    // Numbers grow along the delivery: a booklet past 2147483647 before the last one comes first.
    const auto excedido = [&](qint64 serie) { return formula < 0 || formula * kMillon + serie > stock::NumeroMaximo; };
    if (ultimo > stock::SerieMaxima)
        return excedido(ultimo - stock::BoletosPorLibreco) ? Corte::NumeroExcedido : Corte::LibrecoExcedido;
    return excedido(ultimo) ? Corte::NumeroExcedido : Corte::Correcto;
}

void Cortar(qint64 formula, qint64 ini, qint64 fin)
{
    const stock::Carga c = stock::CortarEnLibrecos(formula, ini, fin);
    const QString caso = QString::number(formula) + ", " + QString::number(ini) + ", " + QString::number(fin);
    EXIGIR(c.estado == Esperado(formula, ini, fin), caso + ": estado " + QString::number(int(c.estado)));
    if (c.estado != stock::Corte::Correcto) {
        EXIGIR(c.rangos.isEmpty(), caso + ": un corte rechazado dejó rangos");
        return;
    }
    EXIGIR(c.enLibrecos == (fin - ini >= stock::BoletosPorLibreco), caso);
    EXIGIR(!c.rangos.isEmpty(), caso);
    const qint64 primero = formula * kMillon + ini;
    const qint64 ultimo = formula * kMillon + fin;
    if (!c.enLibrecos) {
        EXIGIR(c.rangos.size() == 1 && c.rangos[0].desde == primero && c.rangos[0].hasta == ultimo, caso);
        return;
    }
    // Booklets of exactly 50, one after the other from the first ticket, the last one holding the
    // last ticket; every ticket number of the form, every booklet starting at a serial ending in 1.
    EXIGIR(c.rangos.first().desde == primero, caso);
    for (qsizetype i = 0; i < c.rangos.size(); ++i) {
        const stock::Rango& r = c.rangos[i];
        EXIGIR(qint64{r.hasta} - r.desde + 1 == stock::BoletosPorLibreco, caso + ": libreco " + QString::number(i));
        EXIGIR(r.desde % 10 == 1, caso + ": libreco " + QString::number(i));
        EXIGIR(r.desde / kMillon == formula && r.hasta / kMillon == formula, caso + ": otro formulario");
        if (i > 0)
            EXIGIR(qint64{r.desde} == qint64{c.rangos[i - 1].hasta} + 1,
                   caso + ": hueco o solape en " + QString::number(i));
    }
    EXIGIR(c.rangos.last().desde <= ultimo && c.rangos.last().hasta >= ultimo, caso + ": el último no cubre el fin");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    FuzzedDataProvider p(datos, largo);
    switch (p.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:  // anything
            Cortar(p.ConsumeIntegral<qint64>(), p.ConsumeIntegral<qint64>(), p.ConsumeIntegral<qint64>());
            break;
        case 1: {  // a delivery of a few booklets anywhere in the serials
            const qint64 formula = p.ConsumeIntegralInRange<qint64>(-3, 33000);
            const qint64 ini = p.ConsumeIntegralInRange<qint64>(-1000, 1001000);
            Cortar(formula, ini, ini + p.ConsumeIntegralInRange<qint64>(-5, 2000));
            break;
        }
        case 2: {  // the last booklet of the serials and the largest forms
            const qint64 formula = p.ConsumeIntegralInRange<qint64>(2140, 2150);
            const qint64 ini = stock::SerieMaxima - p.ConsumeIntegralInRange<qint64>(-5, 600);
            Cortar(formula, ini, ini + p.ConsumeIntegralInRange<qint64>(0, 600));
            break;
        }
        case 3: {  // a whole delivery, up to every serial of a form: the slowest, so the rarest
            const qint64 formula = p.ConsumeIntegralInRange<qint64>(0, 2200);
            const qint64 ini = p.ConsumeIntegralInRange<qint64>(0, 99999) * 10 + 1;
            Cortar(formula, ini, p.ConsumeIntegralInRange<qint64>(ini, 1000010));
            break;
        }
        default: {  // a delivery of up to a hundred booklets from a serial ending in 1
            const qint64 formula = p.ConsumeIntegralInRange<qint64>(0, 2200);
            const qint64 ini = p.ConsumeIntegralInRange<qint64>(0, 99999) * 10 + 1;
            Cortar(formula, ini, ini + p.ConsumeIntegralInRange<qint64>(-1, 5010));
            break;
        }
    }
    return 0;
}
