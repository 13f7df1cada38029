#include "BaseDePrueba.h"
#include "Comprobacion.h"
#include "Diario.h"
#include "Oficina.h"
#include "data/Formularios.h"
#include "data/Libro.h"
#include "data/Rutas.h"
#include "data/Sectores.h"
#include "data/Servicios.h"
#include "data/Stock.h"
#include "data/Usuarios.h"
#include "database/Servidor.h"
#include "startup/Consulta.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>

#include <cstdio>
#include <memory>

// Several offices on one database at once, and an office killed in the middle of its work.
//   librecos-estres [--oficinas K] [--pasos N] [--caidas M] [--cortes C] [--rol-oficina] [--semilla S]
//   (defaults 8, 700, 100, 0, off, 1)
// starts K processes of itself, each making N calls of the data operations (seeded random mix),
// checks the database and every office's journal against it, then M times starts an office that
// assigns and settles and kills it with SIGKILL at a random moment, checking the database after
// each. On a server, C times more an office has its server session ended under it (as an
// administrator or a restart would) while it works on; it must carry on by itself, and the
// database, the ledger's chain and its journal must hold after each. --rol-oficina prepares the
// server's two logins first and runs the offices as the offices' login; the ledger is then shown
// to refuse changes from that login and from the tables' owner. LIBRECOS_TEST_MOTOR and
// LIBRECOS_PG choose the engine as for the data tests. Exit status 0 when everything holds, 1 on
// any fault, 77 when the engine is not available here.

namespace {

constexpr int kSinMotor = 77;

void Imprimir(const QString& t)
{
    std::printf("%s\n", qPrintable(t));
    std::fflush(stdout);
}

bool Informar(const QString& que, const QStringList& faltas)
{
    for (qsizetype i = 0; i < std::min<qsizetype>(faltas.size(), 30); ++i)
        Imprimir(QStringLiteral("  FALLA %1: %2").arg(que, faltas[i]));
    if (faltas.size() > 30)
        Imprimir(QStringLiteral("  ... y %1 fallas más").arg(faltas.size() - 30));
    return faltas.isEmpty();
}

// Sectors, a route, three ticket forms with two services each, and the first deliveries.
void Preparar(Sesion& s)
{
    s.estado.UsuarioActual = QStringLiteral("preparacion");
    Transaccion t(s);
    for (const char* sector : {"Terminal Central", "Boletería Norte"})
        sectores::AgregarSector(s, QString::fromUtf8(sector), 1, 3);
    const qint16 ruta = rutas::AgregarRuta(s, QStringLiteral("COSTA"));
    int i = 0;
    for (const char* f : {"101", "102", "103"}) {
        const QString formula = QString::fromLatin1(f);
        formularios::AgregarFormulario(s, formula, QStringLiteral("Prueba de carga"), 1);
        for (qint16 sector : {1, 2}) {
            servicios::AgregarServicio(s, sector, QStringLiteral("%1:30").arg(6 + i, 2, 10, QLatin1Char('0')),
                                       QStringLiteral("Terminal"), QStringLiteral("Destino %1").arg(i), formula, ruta);
            ++i;
        }
        for (const stock::Rango& r : stock::CortarEnLibrecos(formula.toInt(), 1, 500).rangos)
            stock::GuardarRango(s, r.desde, r.hasta, formula);
    }
    UsuarioReg supervisor;
    supervisor.Nusuario = oficina::Supervisor();
    supervisor.Nombre = QStringLiteral("Supervisor de la prueba");
    supervisor.Nivel = 3;
    supervisor.Contra = oficina::ClaveSupervisor();
    supervisor.PID = usuarios::ProximoPidUsuario(s);
    usuarios::AgregarUsuario(s, supervisor);
    t.Confirmar();
}

// The server's two logins, prepared as the administration tool does; the offices' one for their
// config.ini. The passwords are kept by nobody: the throwaway cluster trusts its loopback.
std::optional<ConfigConexion> RolDeOficina(Sesion& s, const ConfigConexion& c)
{
    const QString dueno = QStringLiteral("librecos_estres_dueno");
    const QString oficinas = QStringLiteral("librecos_estres_oficina");
    const servidor::Revision r = servidor::Revisar(s, dueno, oficinas);
    if (!r.error.isEmpty()) {
        Imprimir(QStringLiteral("  FALLA: ") + r.error);
        return std::nullopt;
    }
    QMap<QString, QString> contras;
    for (const QString& rol : r.aCrear)
        contras[rol] = QString::number(QRandomGenerator::system()->generate64(), 36);
    const servidor::Preparacion hecha = servidor::Preparar(s, dueno, oficinas, contras);
    if (!hecha.ok) {
        Imprimir(QStringLiteral("  FALLA: ") + hecha.mensaje);
        return std::nullopt;
    }
    ConfigConexion o = c;
    o.Usuario = oficinas;
    o.Contra = contras.value(oficinas);
    return o;
}

// The ledger takes no change of its rows, whoever asks: each statement must fail.
QStringList LibroInmutable(const Sesion& s, const QString& quien)
{
    QStringList faltas;
    const qint64 filas = Escalar(s, QStringLiteral("SELECT COUNT(*) FROM Movimientos"))->toLongLong();
    QStringList intentos = {QStringLiteral("UPDATE Movimientos SET PID = PID"),
                            QStringLiteral("DELETE FROM Movimientos")};
    if (s.dialecto().motor() != Dialecto::Motor::SQLite)
        intentos << QStringLiteral("TRUNCATE TABLE Movimientos");
    for (const QString& sql : intentos) {
        try {
            Ejecutar(s, sql);
            faltas << QStringLiteral("%1 pudo cambiar el libro: %2").arg(quien, sql);
        } catch (const ErrorBD&) {
        }
    }
    if (Escalar(s, QStringLiteral("SELECT COUNT(*) FROM Movimientos"))->toLongLong() != filas)
        faltas << QStringLiteral("%1 quitó filas del libro").arg(quien);
    return faltas;
}

// The offices open the database as the program does: from config.ini beside them.
bool EscribirConfig(const QString& carpeta, const ConfigConexion& c)
{
    const QStringList lineas = {
        QStringLiteral("tipo=%1").arg(c.Tipo),
        QStringLiteral("ip=") + c.Ip,
        QStringLiteral("puerto=") + c.Puerto,
        QStringLiteral("motor=") + c.Motor,
        QStringLiteral("base=") + c.Base,
        QStringLiteral("usuario_servidor=") + c.Usuario,
        QStringLiteral("contra_servidor=") + c.Contra,
    };
    QSaveFile f(QDir(carpeta).filePath(QStringLiteral("config.ini")));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write((lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return f.commit();
}

QStringList Argumentos(const oficina::Opciones& o)
{
    QStringList a{QStringLiteral("--oficina"), QString::number(o.id),       QStringLiteral("--semilla"),
                  QString::number(o.semilla),  QStringLiteral("--carpeta"), o.carpeta,
                  QStringLiteral("--pasos"),   QString::number(o.pasos),    QStringLiteral("--ventana"),
                  QString::number(o.ventana)};
    if (o.caida)
        a << QStringLiteral("--caida");
    return a;
}

// The figures of the journals: calls by kind and outcome, refusals by reason, retries.
struct Cifras {
    qint64 llamadas = 0, hechas = 0, rechazadas = 0, fallidas = 0, reintentos = 0, lecturas = 0;
    qint64 guardadasTrasCorte = 0;  // writes the link lost after storing them, journalled done
    // Refused because another office changed first what this one saw: all refusals but the runs
    // the offices make past a booklet's end on purpose.
    qint64 conflictos = 0;
    QMap<QString, qint64> porTipo;
    QMap<QString, qint64> motivos;

    void Sumar(const QVector<diario::Paso>& pasos)
    {
        for (const diario::Paso& p : pasos) {
            ++llamadas;
            lecturas += p.tipo == QLatin1String("lee");
            porTipo[p.tipo + QLatin1Char(' ') + (p.resultado.isEmpty() ? QStringLiteral("en curso") : p.resultado)] +=
                1;
            hechas += p.resultado == QLatin1String("hecho");
            guardadasTrasCorte += p.motivo == QLatin1String(oficina::kGuardadaTrasCorte);
            fallidas += p.resultado == QLatin1String("error");
            reintentos += p.reintentos;
            if (p.resultado == QLatin1String("rechazado")) {
                ++rechazadas;
                conflictos += p.motivo != QLatin1String("PasaDelFinal") && p.motivo != QLatin1String("DatosInvalidos");
                motivos[p.tipo + QLatin1Char(' ') + p.motivo] += 1;
            }
        }
    }

    QString Detalle() const
    {
        QStringList t, m;
        for (auto it = porTipo.begin(); it != porTipo.end(); ++it)
            t << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        for (auto it = motivos.begin(); it != motivos.end(); ++it)
            m << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        return QStringLiteral("  por tipo: %1\n  rechazos: %2")
            .arg(t.join(QStringLiteral(", ")), m.join(QStringLiteral(", ")));
    }
};

class Corrida {
public:
    Corrida(BaseDePrueba& b, quint64 semilla) : b_(b), semilla_(semilla), azar_(semilla) {}

    // K offices at once; true when every check holds.
    bool Oficinas(int k, qint64 pasos)
    {
        std::vector<std::unique_ptr<QProcess>> procesos;
        QElapsedTimer reloj;
        reloj.start();
        for (int i = 1; i <= k; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedChannels);
            p->start(QCoreApplication::applicationFilePath(),
                     Argumentos({b_.carpeta(), i, semilla_ + quint64(i), pasos, Ventana(k, pasos), false}));
            procesos.push_back(std::move(p));
        }
        bool bien = true;
        // Bounded: an office still running after half an hour is stopped and counts as a fault.
        for (auto& p : procesos) {
            if (!p->waitForFinished(static_cast<int>(std::max<qint64>(1000, 1800000 - reloj.elapsed())))) {
                p->kill();
                p->waitForFinished();
                bien = false;
            }
            bien = bien && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        }
        const double segundos = reloj.elapsed() / 1000.0;
        if (!bien)
            Imprimir(QStringLiteral("  FALLA: una oficina terminó mal o no terminó a tiempo"));

        Cifras c;
        QStringList faltas;
        for (int i = 1; i <= k; ++i) {
            const auto pasosDiario = diario::Leer(oficina::ArchivoDiario(b_.carpeta(), i));
            c.Sumar(pasosDiario);
            faltas += comprobacion::Diario(b_.sesion(), oficina::Usuario(i), pasosDiario);
        }
        Imprimir(QStringLiteral("%1: %2 procesos, %3 llamadas (%4 escrituras, %5 lecturas): %6 hechas, %7 rechazadas "
                                "(%8 porque otra oficina se adelantó), %9 fallidas tras reintentar, %10 reintentos; "
                                "%11 s, %12 llamadas/s")
                     .arg(b_.sesion().dialecto().nombre())
                     .arg(k)
                     .arg(c.llamadas)
                     .arg(c.llamadas - c.lecturas)
                     .arg(c.lecturas)
                     .arg(c.hechas)
                     .arg(c.rechazadas)
                     .arg(c.conflictos)
                     .arg(c.fallidas)
                     .arg(c.reintentos)
                     .arg(segundos, 0, 'f', 1)
                     .arg(c.llamadas / std::max(segundos, 0.001), 0, 'f', 0));
        Imprimir(c.Detalle());
        bien = Informar(QStringLiteral("diario"), faltas) && bien;
        return Comprobar(b_.sesion(), true) && bien;
    }

    // M offices killed at random moments; true when the database holds after every kill.
    bool Caidas(int m, int k, qint64 pasos)
    {
        int presentes = 0, ausentes = 0, entre = 0, solas = 0;
        bool bien = true;
        Cifras c;
        QElapsedTimer reloj;
        reloj.start();
        for (int i = 0; i < m && bien; ++i) {
            const int id = 1000 + i;
            QProcess p;
            // Bounded too: an office the run failed to kill stops by itself within a minute or so.
            const bool listo = Empezar(p, id, 5000, Ventana(k, pasos) + 4 * i);
            // Killed some time after it is connected and working: up to a few dozen calls.
            if (listo)
                QThread::msleep(static_cast<unsigned long>(azar_.bounded(0, 400)));
            p.kill();
            p.waitForFinished(30000);
            if (!listo || p.exitStatus() != QProcess::CrashExit) {
                ++solas;
                bien = false;
                Imprimir(QStringLiteral("  FALLA: la oficina %1 no llegó a trabajar o terminó sola").arg(id));
            }
            const auto pasosDiario = diario::Leer(oficina::ArchivoDiario(b_.carpeta(), id));
            c.Sumar(pasosDiario);
            // The database opens anew after every kill.
            Sesion s(b_.config(), b_.carpeta());
            if (!s.AbrirConexion(QStringLiteral("bd/librecos.db"))) {
                Imprimir(QStringLiteral("  FALLA: la base no abre tras la caída %1: %2").arg(i).arg(s.ErrorConexion()));
                return false;
            }
            comprobacion::EnVuelo v = comprobacion::EnVuelo::Ninguna;
            const QStringList faltas =
                comprobacion::Integridad(s) + comprobacion::Diario(s, oficina::Usuario(id), pasosDiario, true, &v);
            bien = Informar(QStringLiteral("caída %1").arg(i), faltas) && Comprobar(s, false) && bien;
            presentes += v == comprobacion::EnVuelo::Presente;
            ausentes += v == comprobacion::EnVuelo::Ausente;
            entre += v == comprobacion::EnVuelo::Ninguna;
        }
        Imprimir(QStringLiteral("%1: %2 procesos muertos con SIGKILL en %3 s; llamada en curso al morir: %4 entera en "
                                "la base, %5 sin rastro, %6 entre dos llamadas; %7 llamadas (%8 hechas, %9 reintentos)")
                     .arg(b_.sesion().dialecto().nombre())
                     .arg(m)
                     .arg(reloj.elapsed() / 1000.0, 0, 'f', 1)
                     .arg(presentes)
                     .arg(ausentes)
                     .arg(entre)
                     .arg(c.llamadas)
                     .arg(c.hechas)
                     .arg(c.reintentos));
        return bien && solas == 0;
    }

    // C offices, one at a time, each with its server session ended under it a few times at random
    // moments, mostly while a statement of it runs; each must finish its calls by itself, and the
    // database and its journal hold after each.
    bool Cortes(int cortes, int k, qint64 pasos)
    {
        int enCurso = 0, quietas = 0, total = 0;
        bool bien = true;
        Cifras c;
        QElapsedTimer reloj;
        reloj.start();
        for (int i = 0; i < cortes && bien; ++i) {
            const int id = 2000 + i;
            QProcess p;
            const bool listo = Empezar(p, id, 40, Ventana(k, pasos) + 4 * i);
            const int veces = static_cast<int>(azar_.bounded(1, 4));
            for (int j = 0; listo && j < veces && p.state() == QProcess::Running; ++j) {
                QThread::msleep(static_cast<unsigned long>(azar_.bounded(20, 120)));
                const std::optional<bool> activa = Cortar();
                total += activa.has_value();
                enCurso += activa.value_or(false);
                quietas += activa.has_value() && !*activa;
            }
            const bool termino = p.waitForFinished(120000);
            if (!termino) {
                p.kill();
                p.waitForFinished();
            }
            if (!listo || !termino || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
                bien = false;
                Imprimir(QStringLiteral("  FALLA: la oficina %1 no siguió sola tras el corte (salida %2)")
                             .arg(id)
                             .arg(p.exitCode()));
            }
            const auto pasosDiario = diario::Leer(oficina::ArchivoDiario(b_.carpeta(), id));
            c.Sumar(pasosDiario);
            const QStringList faltas = comprobacion::Diario(b_.sesion(), oficina::Usuario(id), pasosDiario);
            bien = Informar(QStringLiteral("corte %1").arg(i), faltas) && Comprobar(b_.sesion(), false) && bien;
        }
        Imprimir(QStringLiteral("%1: %2 oficinas con su sesión del servidor cortada %3 veces en %4 s (%5 con una "
                                "sentencia en curso, %6 entre dos); %7 llamadas (%8 hechas, %9 guardadas justo "
                                "antes del corte, %10 fallidas tras reintentar, %11 reintentos)")
                     .arg(b_.sesion().dialecto().nombre())
                     .arg(cortes)
                     .arg(total)
                     .arg(reloj.elapsed() / 1000.0, 0, 'f', 1)
                     .arg(enCurso)
                     .arg(quietas)
                     .arg(c.llamadas)
                     .arg(c.hechas)
                     .arg(c.guardadasTrasCorte)
                     .arg(c.fallidas)
                     .arg(c.reintentos));
        return bien;
    }

private:
    // Starts office id with the mix of the fault runs; true once it is connected and working.
    bool Empezar(QProcess& p, int id, qint64 pasos, int ventana)
    {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(),
                Argumentos({b_.carpeta(), id, semilla_ + quint64(id), pasos, ventana, true}));
        bool listo = false;
        while (!listo && p.waitForReadyRead(30000))
            listo = p.readAllStandardOutput().contains("listo");
        return listo;
    }

    // Ends the office's server session, waiting a little for it to be in the middle of a
    // statement or a transaction; whether it was, or nullopt when the office had no session.
    std::optional<bool> Cortar()
    {
        const QString sql = QStringLiteral(
            "SELECT pid, state FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
            "pg_backend_pid() AND application_name = 'librecos' ORDER BY state = 'idle'");
        for (int espera = 0; espera < 200; ++espera) {
            Consulta q(b_.sesion(), sql);
            if (!q.Siguiente())
                return std::nullopt;
            const bool activa = q.Valor(1).toString() != QLatin1String("idle");
            if (activa || espera == 199) {
                const qint64 pid = q.Valor(0).toLongLong();
                q.Cerrar();
                Escalar(b_.sesion(), QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
                return activa;
            }
            q.Cerrar();
            QThread::usleep(500);
        }
        return std::nullopt;
    }

    // Deliveries are drawn from a pool a few times larger than the loads the run makes, so that
    // offices meet on the same deliveries.
    static int Ventana(int k, qint64 pasos) { return static_cast<int>(20 + k * pasos / 20); }

    bool Comprobar(const Sesion& s, bool mostrar)
    {
        QStringList resumen;
        const QStringList faltas = comprobacion::Base(s, &resumen);
        if (mostrar) {
            for (const QString& r : resumen)
                Imprimir(QStringLiteral("  ") + r);
            Imprimir(QStringLiteral("  claves repetidas, rangos en dos librecos, vínculos, libro contra tablas, "
                                    "conciliación: %1")
                         .arg(faltas.isEmpty() ? QStringLiteral("sin fallas")
                                               : QString::number(faltas.size()) + QStringLiteral(" fallas")));
        }
        return Informar(QStringLiteral("base"), faltas);
    }

    BaseDePrueba& b_;
    quint64 semilla_;
    QRandomGenerator azar_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    const QCommandLineOption oficinas(QStringLiteral("oficinas"), QStringLiteral("offices at once"),
                                      QStringLiteral("K"), QStringLiteral("8"));
    const QCommandLineOption pasos(QStringLiteral("pasos"), QStringLiteral("calls per office"), QStringLiteral("N"),
                                   QStringLiteral("700"));
    const QCommandLineOption caidas(QStringLiteral("caidas"), QStringLiteral("offices killed"), QStringLiteral("M"),
                                    QStringLiteral("100"));
    const QCommandLineOption cortes(QStringLiteral("cortes"), QStringLiteral("offices whose server session is ended"),
                                    QStringLiteral("C"), QStringLiteral("0"));
    const QCommandLineOption rolOficina(QStringLiteral("rol-oficina"),
                                        QStringLiteral("run the offices as the offices' login of the server"));
    const QCommandLineOption semilla(QStringLiteral("semilla"), QStringLiteral("seed"), QStringLiteral("S"),
                                     QStringLiteral("1"));
    // An office's own options, given by the run that starts it.
    const QCommandLineOption oficina(QStringLiteral("oficina"), QString(), QStringLiteral("I"));
    const QCommandLineOption carpeta(QStringLiteral("carpeta"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption ventana(QStringLiteral("ventana"), QString(), QStringLiteral("B"));
    const QCommandLineOption caida(QStringLiteral("caida"));
    p.addOptions({oficinas, pasos, caidas, cortes, rolOficina, semilla, oficina, carpeta, ventana, caida});
    p.process(app);

    if (p.isSet(oficina)) {
        return oficina::Ejecutar({p.value(carpeta), p.value(oficina).toInt(), p.value(semilla).toULongLong(),
                                  p.value(pasos).toLongLong(), p.value(ventana).toInt(), p.isSet(caida)});
    }

    BaseDePrueba b;
    if (!b.lista()) {
        Imprimir(b.motivo());
        return b.motivo().startsWith(QLatin1String("skip:")) ? kSinMotor : 1;
    }
    try {
        Preparar(b.sesion());
        const bool servidor = b.sesion().dialecto().motor() != Dialecto::Motor::SQLite;
        std::optional<ConfigConexion> config = b.config();
        if (p.isSet(rolOficina) && servidor)
            config = RolDeOficina(b.sesion(), b.config());
        if (!config || !EscribirConfig(b.carpeta(), *config)) {
            Imprimir(QStringLiteral("no se pudo escribir config.ini"));
            return 1;
        }
        Corrida c(b, p.value(semilla).toULongLong());
        const int k = p.value(oficinas).toInt();
        const qint64 n = p.value(pasos).toLongLong();
        const bool oficinasBien = c.Oficinas(k, n);
        bool caidasBien = c.Caidas(p.value(caidas).toInt(), k, n);
        if (servidor && p.value(cortes).toInt() > 0)
            caidasBien = c.Cortes(p.value(cortes).toInt(), k, n) && caidasBien;
        caidasBien =
            Informar(QStringLiteral("libro"), LibroInmutable(b.sesion(), QStringLiteral("el dueño"))) && caidasBien;
        if (p.isSet(rolOficina) && servidor) {
            Sesion comoOficina(*config, b.carpeta());
            caidasBien = comoOficina.AbrirConexion(QStringLiteral("bd/librecos.db"))
                         && Informar(QStringLiteral("libro"), LibroInmutable(comoOficina, QStringLiteral("la oficina")))
                         && caidasBien;
        }
        Imprimir(oficinasBien && caidasBien ? QStringLiteral("0 boletos perdidos, 0 duplicados: todo cuadra")
                                            : QStringLiteral("HAY FALLAS"));
        return oficinasBien && caidasBien ? 0 : 1;
    } catch (const ErrorBD& e) {
        Imprimir(e.texto());
        return 1;
    }
}
