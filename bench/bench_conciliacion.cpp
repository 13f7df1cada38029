#include "BaseDePrueba.h"
#include "data/Conciliacion.h"
#include "data/Librecos.h"
#include "data/Rendicion.h"
#include "data/Servicios.h"
#include "data/Stock.h"
#include "startup/Consulta.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// One booklet's life through the data operations: loaded, assigned, settled in two runs; one in
// ten returns its rest to stock unsold.
void Libreco(Sesion& s, qint64 n, const QDate& dia)
{
    const qint32 formula = 100 + static_cast<qint32>(n / 19999);
    const qint32 desde = *stock::NumeroCompleto(formula, (n % 19999) * stock::BoletosPorLibreco + 1);
    const qint32 hasta = desde + stock::BoletosPorLibreco - 1;
    stock::GuardarRango(s, desde, hasta, QString::number(formula));
    librecos::DatosAsignacion d;
    d.fecha = dia;
    d.hora = QStringLiteral("08:00");
    d.servicio = 1;
    d.formula = static_cast<qint16>(formula);
    d.nrSerie = 9000000 + static_cast<qint32>(n % 1000000);
    // The range just stored holds the highest key.
    librecos::AsignarLibreco(s, d, {static_cast<qint32>(s.ProximoPid(QStringLiteral("BOLETOS")) - 1), desde, hasta});
    RendicionReg r;
    static_cast<LibrecoReg&>(r) = rendicion::BuscarLibreco(s, desde, 0);
    r.FechaAux = FechaCorta(dia);
    r.Codigo = QStringLiteral("V");
    r.NroBoleto = desde;
    r.Cantidad = 30;
    rendicion::GuardarRendicion(s, r);
    r.NroBoleto = desde + 30;
    r.Codigo = n % 10 == 0 ? QStringLiteral("N") : QStringLiteral("A");
    r.Cantidad = 20;
    r.Desasignar = true;
    rendicion::GuardarRendicion(s, r);
}

}  // namespace

// Years of settled booklets written through the data operations, then the reconciliation timed,
// of every form and of one:
// ./bin/bench_conciliacion [DAYS [BOOKLETS_PER_DAY]] (defaults 3650 and 100). LIBRECOS_TEST_MOTOR
// and LIBRECOS_PG choose the engine as for the data tests.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int dias = argc > 1 ? atoi(argv[1]) : 3650;
    const int porDia = argc > 2 ? atoi(argv[2]) : 100;
    BaseDePrueba b;
    if (!b.lista()) {
        std::fprintf(stderr, "%s\n", qPrintable(b.motivo()));
        return 1;
    }
    Sesion& s = b.sesion();
    servicios::AgregarServicio(s, 1, QStringLiteral("08:00"), QStringLiteral("A"), QStringLiteral("B"),
                               QStringLiteral("100"), 1);
    QElapsedTimer t;
    t.start();
    qint64 n = 0;
    for (int dia = 0; dia < dias; ++dia) {
        Transaccion tx(s);
        for (int i = 0; i < porDia; ++i)
            Libreco(s, n++, QDate(2016, 1, 1).addDays(dia));
        tx.Confirmar();
    }
    const qint64 cargar = t.restart();
    const conciliacion::Conciliacion c = conciliacion::Conciliar(s);
    const qint64 conciliar = t.restart();
    // The form in the middle: half of the others' numbers lie below it.
    const conciliacion::Conciliacion una = conciliacion::Conciliar(s, 100 + static_cast<qint32>(n / 19999 / 2));
    const qint64 conciliarUna = t.elapsed();
    std::printf(
        "%s: %lld booklets, %lld runs, %lld ledger rows written in %lld s; reconciliation of %lld forms "
        "in %lld ms (%s), of one form in %lld ms (%s)\n",
        qPrintable(s.dialecto().nombre()), static_cast<long long>(n),
        Escalar(s, QStringLiteral("SELECT COUNT(*) FROM BoletosUtilizados"))->toLongLong(),
        Escalar(s, QStringLiteral("SELECT COUNT(*) FROM Movimientos"))->toLongLong(),
        static_cast<long long>(cargar / 1000), static_cast<long long>(c.formulas.size()),
        static_cast<long long>(conciliar), c.cuadra() ? "balanced" : "NOT BALANCED",
        static_cast<long long>(conciliarUna), una.cuadra() ? "balanced" : "NOT BALANCED");
    return c.cuadra() && una.cuadra() ? 0 : 1;
}
