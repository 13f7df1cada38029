#include "Oficina.h"

#include "Diario.h"
#include "data/Anulacion.h"
#include "data/Conciliacion.h"
#include "data/Formularios.h"
#include "data/Librecos.h"
#include "data/Libro.h"
#include "data/Rendicion.h"
#include "data/Sectores.h"
#include "data/Servicios.h"
#include "data/Stock.h"
#include "data/Usuarios.h"
#include "data/Ventas.h"
#include "startup/ConfigConexion.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <QDir>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <functional>

namespace oficina {

namespace {

// A clerk who meets a database error presses the button again, a few times at most.
constexpr int kIntentos = 8;

QString N(qint64 n)
{
    return QString::number(n);
}

QString PrimeraLinea(const QString& t)
{
    // Only the first line of an error text goes to the journal.
    return t.section(QLatin1Char('\n'), 0, 0);
}

QString Motivo(rendicion::Rendicion r)
{
    switch (r) {
        case rendicion::Rendicion::Guardada:
            return {};
        case rendicion::Rendicion::DatosInvalidos:
            return QStringLiteral("DatosInvalidos");
        case rendicion::Rendicion::LibrecoNoEncontrado:
            return QStringLiteral("LibrecoNoEncontrado");
        case rendicion::Rendicion::NoEsPrimerBoleto:
            return QStringLiteral("NoEsPrimerBoleto");
        case rendicion::Rendicion::PasaDelFinal:
            return QStringLiteral("PasaDelFinal");
        case rendicion::Rendicion::SinStock:
            return QStringLiteral("SinStock");
    }
    // Reached only for a value outside the listed ones.
    return QStringLiteral("?");
}

QString Motivo(anulacion::Estado e)
{
    using E = anulacion::Estado;
    static const std::pair<E, const char*> kNombres[] = {
        {E::RunNoEncontrada, "RunNoEncontrada"}, {E::AnteriorAlRegistro, "AnteriorAlRegistro"},
        {E::NoEsLaUltima, "NoEsLaUltima"},       {E::SinDatosDelCierre, "SinDatosDelCierre"},
        {E::BoletosTomados, "BoletosTomados"},   {E::ServicioTomado, "ServicioTomado"},
    };
    for (const auto& [estado, nombre] : kNombres) {
        if (estado == e)
            return QString::fromLatin1(nombre);
    }
    // States without a name in the table are journalled as Aprobacion followed by their number.
    return QStringLiteral("Aprobacion%1").arg(int(e));
}

class Oficina {
public:
    // The random generator is seeded from the options, so offices given the same seed draw the
    // same choices as long as the database answers the same way; hoy_ holds the local date only
    // until Preparar replaces it with the server's.
    Oficina(Sesion& s, const Opciones& o, diario::Escritor& d)
        : s_(s), o_(o), d_(d), azar_(o.semilla), hoy_(QDate::currentDate())
    {
    }

    qint64 pasos() const { return n_; }

    // The lists every action needs; false when they cannot be read.
    bool Preparar()
    {
        // Each list is read through Leer, so these reads are journalled calls too and count toward
        // the run's steps.
        const auto servicios = Leer(QStringLiteral("ListarServicios"), [&] { return servicios::ListarServicios(s_); });
        const auto formas =
            Leer(QStringLiteral("ListarFormularios"), [&] { return formularios::ListarFormularios(s_, 0); });
        const auto hoy = Leer(QStringLiteral("FechaServidor"), [&] { return s_.FechaServidor(); });
        if (!servicios || !formas || !hoy)
            return false;
        servicios_ = servicios->Reg;
        for (const FormularioReg& f : formas->Reg)
            formulas_ << f.formulario;
        hoy_ = *hoy;
        // Without services or formulas no action could pick its subject, so the office does not
        // start.
        return !servicios_.isEmpty() && !formulas_.isEmpty();
    }

    // One action of a clerk: the reads it needs, then its write.
    void Accion()
    {
        struct Peso {
            int estres, caida;
            void (Oficina::*accion)();
        };
        // Each action has one weight for the stress run and one for the crash run, and each set
        // sums to 100, so a draw of 0-99 falls into exactly one. Example: a draw of 40 in the
        // stress run passes Carga (40-14=26) and Asigna (26-22=4) and stops at Rinde (4-30<0). In
        // the crash run only Carga, Asigna, Rinde and Desasigna have weight.
        static const Peso kPesos[] = {
            {14, 20, &Oficina::Carga},   {22, 35, &Oficina::Asigna}, {30, 40, &Oficina::Rinde},
            {6, 5, &Oficina::Desasigna}, {5, 0, &Oficina::Baja},     {4, 0, &Oficina::Corrige},
            {3, 0, &Oficina::Anula},     {16, 0, &Oficina::Lee},
        };
        int dado = Azar(0, 99);
        for (const Peso& p : kPesos) {
            dado -= o_.caida ? p.caida : p.estres;
            if (dado < 0) {
                (this->*p.accion)();
                return;
            }
        }
    }

private:
    // Both bounds are included: bounded excludes its upper bound, hence the +1.
    int Azar(int desde, int hasta) { return static_cast<int>(azar_.bounded(desde, hasta + 1)); }

    // Mostly one of the first rows, as clerks take the lowest ranges: offices meet on the same rows.
    int Fila(qsizetype filas)
    {
        const int n = static_cast<int>(filas);
        // Three draws in four (0-3 above 0) take one of the first three rows, or fewer when the
        // list is shorter; the rest take any row. The list must not be empty.
        return Azar(0, 3) > 0 ? Azar(0, std::min(n, 3) - 1) : Azar(0, n - 1);
    }

    // Preparar guarantees at least one formula.
    QString Formula() { return formulas_[Azar(0, static_cast<int>(formulas_.size()) - 1)]; }

    // Runs one call, journalled, again after each database error up to kIntentos times. hacer
    // returns why it was refused, empty when done; read gives back what it read.
    template <class F> auto Llamar(const QString& tipo, const QStringList& datos, F hacer)
        -> std::optional<decltype(hacer())>
    {
        // The number is taken once, before the first attempt, so every retry belongs to the same
        // journal entry, and the R line reports intento-1 retries.
        const qint64 n = ++n_;
        d_.Intento(n, tipo, datos);
        for (int intento = 1;; ++intento) {
            try {
                auto r = hacer();
                // A QString result marks a write: empty means done, anything else is the refusal's
                // reason.
                if constexpr (std::is_same_v<decltype(r), QString>)
                    d_.Resultado(n, r.isEmpty() ? QStringLiteral("hecho") : QStringLiteral("rechazado"), r,
                                 intento - 1);
                else if constexpr (std::is_same_v<decltype(r), anulacion::Resultado>)
                    // Done, it names the tickets taken back from stock, which the ledger rows show.
                    d_.Resultado(n, r.hecha() ? QStringLiteral("hecho") : QStringLiteral("rechazado"),
                                 r.hecha() ? QStringLiteral("%1 %2").arg(r.desde).arg(r.hasta) : Motivo(r.estado),
                                 intento - 1);
                else
                    d_.Resultado(n, QStringLiteral("hecho"), {}, intento - 1);
                return r;
            } catch (const ConexionPerdida& e) {
                // The operation tells whether its write was stored before the link went: stored, the
                // clerk does not repeat it; not stored, the clerk presses the button again.
                if (e.escritura() == ConexionPerdida::Escritura::Guardada) {
                    // Only writes returning QString accept a write stored before the cut as done,
                    // returned as an empty reason so that Escribir sees success; other call types
                    // with a stored write fall through to the error below.
                    if constexpr (std::is_same_v<decltype(hacer()), QString>) {
                        d_.Resultado(n, QStringLiteral("hecho"), QString::fromLatin1(kGuardadaTrasCorte), intento - 1);
                        return QString();
                    }
                }
                // A write whose fate is unknown, one already stored, or a cut on the last attempt
                // ends as error with no result; any other cut is retried at once, without the
                // pause an ErrorBD gets.
                if (e.escritura() == ConexionPerdida::Escritura::Incierta
                    || e.escritura() == ConexionPerdida::Escritura::Guardada || intento == kIntentos) {
                    d_.Resultado(n, QStringLiteral("error"), PrimeraLinea(e.texto()), intento - 1);
                    return std::nullopt;
                }
            } catch (const ErrorBD& e) {
                if (intento == kIntentos) {
                    d_.Resultado(n, QStringLiteral("error"), PrimeraLinea(e.texto()), intento - 1);
                    return std::nullopt;
                }
                // The pause grows with each attempt: 5-40 ms after the first, 15-120 ms after the
                // third.
                QThread::msleep(static_cast<unsigned long>(Azar(5, 40) * intento));
            }
        }
    }

    template <class F> auto Leer(const QString& nombre, F leer) -> std::optional<decltype(leer())>
    {
        // Every read is journalled with tipo lee and its name as the only datum, which
        // FilasEsperadas turns into no rows.
        return Llamar(QStringLiteral("lee"), {nombre}, leer);
    }

    bool Escribir(const QString& tipo, const QStringList& datos, const std::function<QString()>& hacer)
    {
        const auto r = Llamar(tipo, datos, hacer);
        // True only for a done call; refused and failed calls both give false.
        return r && r->isEmpty();
    }

    // A delivery as the loading screen cuts it, each range stored by itself.
    void Carga()
    {
        const QString f = Formula();
        // The start is always the first ticket of a booklet within the window: with B tickets per
        // booklet, a draw of 2 gives 1+2B.
        const qint64 ini = 1 + stock::BoletosPorLibreco * Azar(0, o_.ventana - 1);
        // One delivery in four is a short range of 2 to 49 tickets; the rest cover one to three
        // whole booklets.
        const qint64 fin = Azar(0, 3) == 0 ? ini + Azar(1, 48) : ini + stock::BoletosPorLibreco * Azar(1, 3) - 1;
        // Each range is its own journalled call, so one delivery can end partly stored when some
        // of its ranges are refused as Superpuesto.
        for (const stock::Rango& r : stock::CortarEnLibrecos(f.toInt(), ini, fin).rangos) {
            Escribir(QStringLiteral("carga"), {f, N(r.desde), N(r.hasta)}, [&] {
                return stock::GuardarRango(s_, r.desde, r.hasta, f) ? QString() : QStringLiteral("Superpuesto");
            });
        }
    }

    void Asigna()
    {
        const QString f = Formula();
        QVector<ServicioReg> delFormulario;
        for (const ServicioReg& v : servicios_) {
            if (v.Formula == f)
                delFormulario.append(v);
        }
        const auto libres = Leer(QStringLiteral("ListarRangosLibresFormula"),
                                 [&] { return librecos::ListarRangosLibresFormula(s_, f); });
        if (delFormulario.isEmpty() || !libres || libres->Reg.isEmpty())
            return;
        QVector<librecos::RangoElegido> rangos;
        // Two ranges one time in five, and only when more than one range is free.
        const int cuantos = libres->Reg.size() > 1 && Azar(0, 4) == 0 ? 2 : 1;
        while (rangos.size() < cuantos) {
            const LibrecoReg& l = libres->Reg[Fila(libres->Reg.size())];
            const librecos::RangoElegido r{l.PID, l.Desde.toInt(), l.Hasta.toInt()};
            // The second range must belong to a booklet other than the first; drawing repeats
            // until it does.
            if (rangos.isEmpty() || rangos[0].pid != r.pid)
                rangos.append(r);
        }
        const ServicioReg& v = delFormulario[Azar(0, static_cast<int>(delFormulario.size()) - 1)];
        librecos::DatosAsignacion d{hoy_.addDays(Azar(-3, 3)),
                                    v.Horario,
                                    v.Origen,
                                    v.Destino,
                                    v.Numero,
                                    static_cast<qint16>(f.toInt()),
                                    *librecos::NumeroSerie(N(Azar(1, 999999)))};
        // The journalled data are service, series, then one pid-first-last triple per range, the
        // layout FilasEsperadas expects for asigna.
        QStringList datos{N(d.servicio), N(d.nrSerie)};
        for (const librecos::RangoElegido& r : rangos)
            datos << N(r.pid) << N(r.desde) << N(r.hasta);
        Escribir(QStringLiteral("asigna"), datos, [&] {
            // The one-range call reports success as true, the several-range call as a result that
            // tests false.
            const bool hecho = rangos.size() == 1 ? librecos::AsignarLibreco(s_, d, rangos[0])
                                                  : !librecos::AsignarLibrecos(s_, d, rangos);
            return hecho ? QString() : QStringLiteral("NoLibre");
        });
    }

    // A booklet from the lists of assigned (tipo 0) or partly settled (tipo 1) booklets.
    std::optional<LibrecoReg> Libreco(qint16 tipo)
    {
        const auto lista =
            Leer(QStringLiteral("ListarLibrecos %1").arg(tipo), [&] { return librecos::ListarLibrecos(s_, tipo); });
        if (!lista || lista->Reg.isEmpty())
            return std::nullopt;
        return lista->Reg[Fila(lista->Reg.size())];
    }

    // A settlement as the screen makes it: the booklet found by its first unsettled ticket, then
    // one run sold or voided, finishing the booklet or not, or the rest returned unsold.
    void Rinde()
    {
        // Half the time the booklet comes from the assigned list, half the time from the partly
        // settled one.
        const auto visto = Libreco(static_cast<qint16>(Azar(0, 1)));
        if (!visto)
            return;
        const auto hallado = Leer(QStringLiteral("BuscarLibreco"),
                                  [&] { return rendicion::BuscarLibreco(s_, visto->Desde.toInt(), 0); });
        if (!hallado || hallado->PID == 0)
            return;
        RendicionReg reg;
        // The found booklet fills the settlement's booklet part; the fields below are those the
        // clerk types.
        static_cast<LibrecoReg&>(reg) = *hallado;
        reg.FechaAux = FechaCorta(hoy_);
        reg.NroBoleto = hallado->Desde.toInt();
        reg.Interno = N(Azar(1, 999));
        reg.Conductor1 = N(Azar(1, 9999));
        reg.Conductor2 = Azar(0, 1) ? N(Azar(1, 9999)) : QString();
        const qint64 hasta = hallado->Hasta.toLongLong();
        // The tickets left from the first unsettled one to the booklet's end: first 121 and end
        // 150 leave 30.
        const qint64 quedan = hasta - reg.NroBoleto + 1;
        const int dado = Azar(0, 19);
        // One draw of 0-19 decides: 0-3, or nothing left, return the rest unsold as N; 4-15 sell
        // as V; 16-19 void as A.
        if (quedan <= 0 || dado < 4) {
            reg.Codigo = QStringLiteral("N");
        } else {
            // The count is 1 up to what remains, capped at a booklet's size, except that draw 15
            // asks for one ticket more than remain: with 30 left it asks for 31.
            reg.Codigo = dado < 16 ? QStringLiteral("V") : QStringLiteral("A");
            // Now and then a run past the booklet's end, which is refused.
            reg.Cantidad = static_cast<qint16>(
                dado == 15 ? std::min<qint64>(quedan + 1, stock::BoletosPorLibreco)
                           : Azar(1, static_cast<int>(std::min<qint64>(quedan, stock::BoletosPorLibreco))));
            // One settlement in four asks to finish the booklet.
            reg.Desasignar = Azar(0, 3) == 0;
        }
        // No series is journalled as "-", which FilasEsperadas reads as -1.
        const QString serie = reg.NrSerie.isEmpty() ? QStringLiteral("-") : N(reg.NrSerie.toLongLong());
        // For N the count is journalled as 0, since the expected N row runs to the booklet's end
        // whatever the count.
        Escribir(QStringLiteral("rinde"),
                 {N(reg.PID), N(reg.NroBoleto), reg.Codigo, N(reg.Codigo == QLatin1String("N") ? 0 : reg.Cantidad),
                  N(reg.Desasignar ? 1 : 0), N(hasta), serie},
                 [&] { return Motivo(rendicion::GuardarRendicion(s_, reg)); });
    }

    void Desasigna()
    {
        // Only assigned booklets (list 0) are offered for unassigning.
        const auto l = Libreco(0);
        if (!l)
            return;
        librecos::LibrecoVisto v{l->PID, l->Desde.toInt(), l->Hasta.toInt(), std::nullopt};
        if (!l->NrSerie.isEmpty())
            v.nrSerie = l->NrSerie.toInt();
        // The journal order pid, first, last, series is what FilasEsperadas reads for desasigna,
        // with "-" for no series.
        Escribir(QStringLiteral("desasigna"),
                 {N(v.pid), N(v.desde), N(v.hasta), v.nrSerie ? N(*v.nrSerie) : QStringLiteral("-")}, [&] {
                     switch (librecos::DesasignarLibreco(s_, v)) {
                         case librecos::Desasignacion::Hecha:
                             return QString();
                         case librecos::Desasignacion::ConBoletosRendidos:
                             return QStringLiteral("ConBoletosRendidos");
                         case librecos::Desasignacion::NoEncontrado:
                             break;
                     }
                     return QStringLiteral("NoEncontrado");
                 });
    }

    void Baja()
    {
        const auto libres =
            Leer(QStringLiteral("ListarRangosLibres"), [&] { return librecos::ListarRangosLibres(s_); });
        if (!libres || libres->Reg.isEmpty())
            return;
        // Unlike Fila, this picks every free range with equal chance.
        const LibrecoReg& l = libres->Reg[Azar(0, static_cast<int>(libres->Reg.size()) - 1)];
        const librecos::RangoElegido r{l.PID, l.Desde.toInt(), l.Hasta.toInt()};
        Escribir(QStringLiteral("baja"), {N(r.pid), N(r.desde), N(r.hasta)},
                 [&] { return librecos::BorrarRango(s_, r) ? QString() : QStringLiteral("NoLibre"); });
    }

    void Corrige()
    {
        const auto l = Libreco(static_cast<qint16>(Azar(0, 1)));
        if (!l || l->NrSerie.isEmpty())
            return;
        const qint32 serie = l->NrSerie.toInt();
        const qint64 valor = Azar(1, 9999);
        const auto campo = static_cast<qint16>(Azar(0, 2));
        // Only booklet and series of these four data reach the expected ledger row; field and
        // value do not.
        Escribir(QStringLiteral("corrige"), {N(l->PID), N(serie), N(campo), N(valor)}, [&] {
            return rendicion::ActualizarDatoLibreco(s_, valor, campo, serie, l->PID) == rendicion::Correccion::Hecha
                       ? QString()
                       : QStringLiteral("SinLibreco");
        });
    }

    // A clerk undoes a run found by a ticket: the last run of a partly settled booklet, or the run
    // of any ticket, which is often not the last of its booklet. A supervisor approves.
    void Anula()
    {
        qint32 boleto = 0;
        if (Azar(0, 1) == 0) {
            const auto l = Libreco(1);
            if (!l)
                return;
            // The ticket just before the first unsettled one is the last ticket of the booklet's
            // last run.
            boleto = l->Desde.toInt() - 1;
        } else {
            // Otherwise any ticket number in the window, made whole with the formula; its run may
            // sit anywhere in its booklet.
            boleto = *stock::NumeroCompleto(Formula().toInt(), Azar(1, o_.ventana * stock::BoletosPorLibreco));
        }
        const auto run = Leer(QStringLiteral("RunDelBoleto"), [&] { return rendicion::RunDelBoleto(s_, boleto); });
        // The outer empty value is a failed read, the inner one a ticket with no run; either ends
        // the action.
        if (!run || !*run)
            return;
        const rendicion::RunRendido r = **run;
        const anulacion::Pedido pedido{QStringLiteral("Prueba de carga"), Supervisor(), ClaveSupervisor()};
        // Called directly rather than through Escribir because Anular returns a Resultado, which
        // Llamar journals with the range taken back from stock when done.
        Llamar(QStringLiteral("anula"),
               {N(r.desde), N(r.cantidad), r.codigo, r.nrSerie ? N(*r.nrSerie) : QStringLiteral("-")},
               [&] { return anulacion::Anular(s_, r, pedido); });
    }

    // One of the lists and look-ups the screens show.
    void Lee()
    {
        const QString f = Formula();
        const qint32 boleto = *stock::NumeroCompleto(f.toInt(), Azar(1, o_.ventana * stock::BoletosPorLibreco));
        const QDate dia = hoy_.addDays(Azar(-3, 3));
        ListaLibrecos lista;
        const ventas::Filtro filtro{f, {}, {}, {}};
        // Sixteen reads, each equally likely; their results are discarded.
        const std::pair<const char*, std::function<void()>> lecturas[] = {
            {"ListarRangosLibres", [&] { librecos::ListarRangosLibres(s_); }},
            {"ListarLibrecos 0", [&] { librecos::ListarLibrecos(s_, 0); }},
            {"ListarLibrecos 1", [&] { librecos::ListarLibrecos(s_, 1); }},
            {"BuscarLibreco 0", [&] { rendicion::BuscarLibreco(s_, boleto, 0); }},
            {"BuscarLibreco 1", [&] { rendicion::BuscarLibreco(s_, boleto, 1); }},
            {"ListarLibrecosPendientes", [&] { rendicion::ListarLibrecosPendientes(s_, dia); }},
            {"CantidadBoletos",
             [&] {
                 // The span is drawn when the read runs, so a retry draws it anew.
                 ventas::CantidadBoletos(s_, dia, static_cast<qint16>(Azar(1, 4)), QStringLiteral("V"), filtro, lista);
             }},
            {"VentasDelMes", [&] { ventas::VentasDelMes(s_, dia, 4, QStringLiteral("V"), filtro, lista); }},
            {"Listar",
             [&] {
                 libro::Listar(s_, {dia, dia, {}, std::nullopt});
             }},
            {"HistoriaBoleto", [&] { libro::HistoriaBoleto(s_, N(boleto)); }},
            {"Conciliar", [&] { conciliacion::Conciliar(s_, f.toInt()); }},
            {"ListarServicios", [&] { servicios::ListarServicios(s_); }},
            {"ListarServiciosDelDia", [&] { servicios::ListarServiciosDelDia(s_, 1, dia, 1); }},
            {"ListarFormularios", [&] { formularios::ListarFormularios(s_, -1); }},
            {"ListarSectores", [&] { sectores::ListarSectores(s_); }},
            {"ListarUsuarios", [&] { usuarios::ListarUsuarios(s_); }},
        };
        const auto& l = lecturas[Azar(0, static_cast<int>(std::size(lecturas)) - 1)];
        // The lambda returns true so that Llamar has a value to return and journals the read as
        // done.
        Leer(QString::fromLatin1(l.first), [&] {
            l.second();
            return true;
        });
    }

    Sesion& s_;
    // o_ and d_ are references: the options and the journal writer must outlive the office.
    const Opciones& o_;
    diario::Escritor& d_;
    QRandomGenerator azar_;
    QDate hoy_;
    // Counts every journalled call, reads included; the run stops on this count.
    qint64 n_ = 0;
    QVector<ServicioReg> servicios_;
    QStringList formulas_;
};

}  // namespace

QString ArchivoDiario(const QString& carpeta, int id)
{
    return QDir(carpeta).filePath(QStringLiteral("diario-%1.txt").arg(id));
}

QString Usuario(int id)
{
    return QStringLiteral("oficina%1").arg(id);
}

QString Supervisor()
{
    return QStringLiteral("supervisor");
}

QString ClaveSupervisor()
{
    return QStringLiteral("clave-de-prueba-supervisor");
}

int Ejecutar(const Opciones& o)
{
    const auto config = config::Leer(QDir(o.carpeta).filePath(QStringLiteral("config.ini")));
    if (!config) {
        std::fprintf(stderr, "oficina %d: config.ini ilegible\n", o.id);
        // Exit code 2 means the office could not start; 3 means an exception ended it after
        // starting.
        return 2;
    }
    Sesion s(*config, o.carpeta);
    if (!s.AbrirConexion(QStringLiteral("bd/librecos.db"))) {
        std::fprintf(stderr, "oficina %d: %s\n", o.id, qPrintable(s.ErrorConexion()));
        return 2;
    }
    // The session's user is the name that comprobacion::Diario takes to pick this office's ledger
    // rows.
    s.estado.UsuarioActual = Usuario(o.id);
    s.estado.SectorActual = QStringLiteral("Oficina %1").arg(o.id);
    // The journal is opened for appending, so an office restarted with the same id continues the
    // same file.
    diario::Escritor d(ArchivoDiario(o.carpeta, o.id));
    if (!d.abierto())
        return 2;
    try {
        Oficina of(s, o, d);
        if (!of.Preparar())
            return 2;
        if (o.caida) {
            // In the crash run a ready line is printed and flushed once preparation is done,
            // before any write.
            std::printf("listo\n");
            std::fflush(stdout);
        }
        // The loop counts journalled calls, not actions, so one action may carry the count a few
        // calls past o.pasos.
        while (of.pasos() < o.pasos)
            of.Accion();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "oficina %d: %s\n", o.id, e.what());
        return 3;
    }
    return 0;
}

}  // namespace oficina
