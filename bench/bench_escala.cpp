#include "BaseDePrueba.h"
#include "Generador.h"
#include "Listas.h"
#include "LlenarGrilla.h"
#include "Relevo.h"
#include "codec/Contrasenas.h"
#include "controls/Grilla.h"
#include "data/Conciliacion.h"
#include "data/Fechas.h"
#include "data/Librecos.h"
#include "data/Libro.h"
#include "data/Rendicion.h"
#include "data/Servicios.h"
#include "data/Stock.h"
#include "data/Usuarios.h"
#include "data/Ventas.h"
#include "database/Esquema.h"
#include "database/Forma.h"
#include "report/HojaAlarma.h"
#include "startup/ConfigConexion.h"
#include "startup/Consulta.h"
#include "startup/Memoria.h"
#include "startup/Sesion.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace {

// What an operation is held against.
enum class Clase { Lectura, Escritura, Mes, Conciliacion, ConciliacionTotal, Ingreso, Base };

struct Medida {
    QString nombre;
    Clase clase;
    QVector<double> ms;
    double Percentil(double p) const
    {
        QVector<double> v = ms;
        std::sort(v.begin(), v.end());
        // Nearest rank.
        const auto i = qsizetype(std::ceil(p * double(v.size()))) - 1;
        return v.isEmpty() ? 0 : v[std::clamp<qsizetype>(i, 0, v.size() - 1)];
    }
    double Mediana() const { return Percentil(0.5); }
};

// Runs f once unmeasured, then n times measured; f gets the iteration number.
// f(0) warms up, f(1) to f(n) are timed; preparar runs before each, untimed.
Medida Medir(const QString& nombre, Clase clase, int n, const std::function<void(int)>& f,
             const std::function<void()>& preparar = {})
{
    Medida m{nombre, clase, {}};
    if (preparar)
        preparar();
    f(0);
    for (int i = 1; i <= n; ++i) {
        if (preparar)
            preparar();
        QElapsedTimer t;
        t.start();
        f(i);
        m.ms.append(double(t.nsecsElapsed()) / 1e6);
    }
    return m;
}

struct Opciones {
    QString orden = QStringLiteral("todo");
    QString carpeta;
    generador::Tamano tamano;
    int repeticiones = 30;
    QString librecos;  // the program whose start is timed
    int retardo = 25;  // ms each way through the relay
    QVector<int> oficinas{4, 20};
    int segundos = 10;    // how long the offices write at once
    qint64 filas = 0;     // "exportar": rows exported at most, 0 for all
    bool entera = false;  // "exportar": the sheet held whole, as before
};

std::optional<Opciones> LeerOpciones(const QStringList& a)
{
    Opciones o;
    if (a.size() > 1)
        o.orden = a[1];
    for (int i = 2; i + 1 < a.size(); i += 2) {
        const QString& k = a[i];
        const QString& v = a[i + 1];
        if (k == QLatin1String("--carpeta"))
            o.carpeta = v;
        else if (k == QLatin1String("--dias"))
            o.tamano.dias = v.toInt();
        else if (k == QLatin1String("--servicios"))
            o.tamano.servicios = v.toInt();
        else if (k == QLatin1String("--semilla"))
            o.tamano.semilla = v.toUInt();
        else if (k == QLatin1String("--repeticiones"))
            o.repeticiones = v.toInt();
        else if (k == QLatin1String("--librecos"))
            o.librecos = v;
        else if (k == QLatin1String("--retardo"))
            o.retardo = v.toInt();
        else if (k == QLatin1String("--filas"))
            o.filas = v.toLongLong();
        else if (k == QLatin1String("--entera"))
            o.entera = v == QLatin1String("1");
        else if (k == QLatin1String("--segundos"))
            o.segundos = v.toInt();
        else if (k == QLatin1String("--oficinas")) {
            o.oficinas.clear();
            for (const QString& x : v.split(QLatin1Char(','), Qt::SkipEmptyParts))
                o.oficinas.append(x.toInt());
        } else
            return std::nullopt;
    }
    if (o.carpeta.isEmpty() || o.tamano.dias < 1 || o.tamano.servicios < 1 || o.repeticiones < 1 || o.retardo < 0
        || o.segundos < 1
        || !QStringList{"generar", "medir", "todo", "distancia", "listas", "lecturas", "exportar"}.contains(o.orden))
        return std::nullopt;
    return o;
}

// The engine as the data tests choose it: LIBRECOS_TEST_MOTOR and LIBRECOS_PG; SQLite keeps its
// file in the folder given.
std::unique_ptr<Sesion> Abrir(const QString& carpeta, bool nueva)
{
    ConfigConexion c;
    if (BaseDePrueba::EsPostgres()) {
        const auto servidor = BaseDePrueba::ServidorPostgres();
        if (!servidor)
            return nullptr;
        c = *servidor;
    } else {
        c.Tipo = 1;
        QDir(carpeta).mkpath(QStringLiteral("bd"));
        const QString archivo = QDir(carpeta).filePath(QStringLiteral("bd/librecos.db"));
        if (nueva) {
            for (const char* resto : {"", "-wal", "-shm"})
                QFile::remove(archivo + QLatin1String(resto));
        }
        QFile f(archivo);
        if (!f.exists())
            f.open(QIODevice::WriteOnly);
    }
    auto s = std::make_unique<Sesion>(c, carpeta);
    if (!s->AbrirConexion(QStringLiteral("bd/librecos.db"))) {
        std::fprintf(stderr, "%s\n", qPrintable(s->ErrorConexion()));
        return nullptr;
    }
    return s;
}

qint64 Numero(const Sesion& s, const QString& sql, const QVariantList& v = {})
{
    const auto r = Escalar(s, sql, v);
    return r ? r->toLongLong() : 0;
}

// Samples read from the database before the clock runs: existing runs, settlements, booklets.
struct Muestras {
    QDate hoy;
    qint64 runs = 0;
    qint64 datos = 0;
    qint32 primeraFormula = 0;
    qint32 ultimaFormula = 0;
    QVector<qint32> abiertos;  // first unsettled ticket of open booklets
};

Muestras LeerMuestras(const Sesion& s)
{
    Muestras m;
    m.hoy = Escalar(s, QStringLiteral("SELECT MAX(FECHA) FROM ServiciosAsig"))->toDate().addDays(-1);
    m.runs = Numero(s, QStringLiteral("SELECT MAX(PID) FROM BoletosUtilizados"));
    m.datos = Numero(s, QStringLiteral("SELECT MAX(Pid) FROM DatosLibrecos"));
    m.primeraFormula = qint32(Numero(s, QStringLiteral("SELECT MIN(Formula) FROM Movimientos")));
    m.ultimaFormula = qint32(Numero(s, QStringLiteral("SELECT MAX(Formula) FROM Movimientos")));
    Consulta c(s, QStringLiteral("SELECT DESDE FROM Librecos ORDER BY PID"));
    while (c.Siguiente())
        m.abiertos.append(c.Valor(0).toInt());
    return m;
}

// A settled run's ticket: the n-th run's first ticket plus a step inside it.
qint32 TicketRendido(const Sesion& s, qint64 run, int paso)
{
    Consulta c(s, QStringLiteral("SELECT NroBoleto, Cantidad FROM BoletosUtilizados WHERE PID = ?"), {run});
    if (!c.Siguiente())
        return 0;
    const int cantidad = std::max(1, c.Valor(1).toInt());
    return c.Valor(0).toInt() + paso % cantidad;
}

struct Liquidacion {
    QDate fecha;
    ventas::Filtro filtro;
};

Liquidacion LeerLiquidacion(const Sesion& s, qint64 pid)
{
    Consulta c(s, QStringLiteral("SELECT Fecha, FORMULA, Hora, Origen, Destino FROM DatosLibrecos WHERE Pid = ?"),
               {pid});
    Liquidacion l;
    if (c.Siguiente()) {
        l.fecha = c.Valor(0).toDate();
        l.filtro = {c.Valor(1).toString(), c.Valor(2).toString(), c.Valor(3).toString(), c.Valor(4).toString()};
    }
    return l;
}

// A write the bench times must have been made: a refused one takes a fraction of the time and
// would pass for a fast write.
void Hecho(bool hecho, const char* que)
{
    if (!hecho)
        throw ErrorBD(QStringLiteral("the bench's %1 was refused").arg(QLatin1String(que)));
}

RendicionReg RunDe(const Sesion& s, qint32 primero, qint16 cantidad, bool finaliza, const QDate& hoy)
{
    RendicionReg r;
    static_cast<LibrecoReg&>(r) = rendicion::BuscarLibreco(s, primero, 0);
    r.FechaAux = FechaCorta(hoy);
    r.Codigo = QStringLiteral("V");
    r.NroBoleto = primero;
    r.Cantidad = cantidad;
    r.Desasignar = finaliza;
    return r;
}

// The statements as they were first written: each query sent twice (once to see whether there
// is a row, once to read it), keys found by walking every row, a month read one day at a time,
// and no secondary index: the indexed columns are wrapped in expressions the engines cannot look
// up (unary plus on SQLite, "+ 0" on PostgreSQL).
class Ingenuo {
public:
    explicit Ingenuo(Sesion& s) : s_(s), pg_(s.dialecto().motor() == Dialecto::Motor::PostgreSQL) {}

    QString Sin(const QString& columna, bool fecha = false) const
    {
        if (!pg_)
            return QStringLiteral("+") + columna;
        return fecha ? QStringLiteral("(") + columna + QStringLiteral(" + 0)") : columna + QStringLiteral(" + 0");
    }

    int Dos(const QString& sql, const QVariantList& v) const
    {
        int filas = 0;
        for (int vez = 0; vez < 2; ++vez) {
            Consulta c(s_, sql, v);
            filas = 0;
            while (c.Siguiente())
                ++filas;
        }
        return filas;
    }

    qint64 Clave(const QString& tabla, const QString& columna) const
    {
        qint64 mayor = 0;
        for (int vez = 0; vez < 2; ++vez) {
            Consulta c(s_, QStringLiteral("SELECT %1 FROM %2").arg(columna, tabla));
            while (c.Siguiente())
                mayor = std::max(mayor, c.Valor(0).toLongLong());
        }
        return mayor + 1;
    }

    void BuscarRun(qint32 nro) const
    {
        Dos(QStringLiteral(
                "SELECT DatosLibrecos.Pid, Fecha, Hora, Origen, Destino, FORMULA, NroInterno, conductor1, "
                "conductor2, NrSerie, NroBoleto, Cantidad, Codigo, fechacarga FROM BoletosUtilizados, "
                "DatosLibrecos WHERE %1 <= ? AND BoletosUtilizados.NroBoleto + BoletosUtilizados.Cantidad - 1 >= ? "
                "AND DatosLibrecos.Pid = BoletosUtilizados.Numero")
                .arg(Sin(QStringLiteral("BoletosUtilizados.NroBoleto"))),
            {nro, nro});
    }

    void RunsDelMes(const QDate& fecha, const ventas::Filtro& f) const
    {
        const QDate primero(fecha.year(), fecha.month(), 1);
        for (QDate d = primero; d.month() == primero.month(); d = d.addDays(1))
            Dos(QStringLiteral(
                    "SELECT DatosLibrecos.Fecha, BoletosUtilizados.Cantidad, DatosLibrecos.FORMULA "
                    "FROM BoletosUtilizados, DatosLibrecos WHERE BoletosUtilizados.Codigo = ? "
                    "AND DatosLibrecos.Pid = %1 AND %2 = ? AND DatosLibrecos.Hora = ? "
                    "AND DatosLibrecos.Origen = ? AND DatosLibrecos.Destino = ? ORDER BY BoletosUtilizados.PID")
                    .arg(Sin(QStringLiteral("BoletosUtilizados.Numero")),
                         Sin(QStringLiteral("DatosLibrecos.Fecha"), true)),
                {QStringLiteral("V"), d, f.hora, f.origen, f.destino});
    }

    // A sold run that does not finish the booklet: the first version's reads, the booklet and its
    // service each read twice and the service without its index, and a walk of every table that
    // takes a key; then the rows themselves, written by the settlement the program runs.
    void Rendir(const RendicionReg& r) const
    {
        Transaccion t(s_);
        Dos(QStringLiteral("SELECT DESDE, HASTA, NRSERIE FROM Librecos WHERE PID = ?"), {r.PID});
        Dos(QStringLiteral("SELECT NroServicio, FECHA FROM ServiciosAsig WHERE %1 = ? ORDER BY PID")
                .arg(Sin(QStringLiteral("Asignado"))),
            {r.PID});
        for (const char* tabla : {"DatosLibrecos", "BoletosUtilizados", "Movimientos"})
            Clave(QString::fromLatin1(tabla), QStringLiteral("PID"));
        if (rendicion::GuardarRendicion(s_, r) != rendicion::Rendicion::Guardada)
            throw ErrorBD(QStringLiteral("the baseline's settlement was refused"));
        t.Confirmar();
    }

private:
    Sesion& s_;
    bool pg_;
};

// The processor time the program's runs have used so far, in ms.
double CpuHijos()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

struct Arranque {
    QVector<double> ms;
    // Processor time of each start: what the start costs itself, whatever the neighbours' load
    // adds to the wall-clock time.
    QVector<double> cpu;
};

// From the start of the program to its log-in window, in a folder of its own with the factory
// settings; the program quits as soon as the window is up.
Arranque Arranques(const QString& programa, int veces)
{
    Arranque a;
    QTemporaryDir dir;
    const QString copia = QDir(dir.path()).filePath(QStringLiteral("librecos"));
    if (programa.isEmpty() || !QFile::copy(programa, copia)
        || !config::EscribirFabrica(QDir(dir.path()).filePath(QStringLiteral("config.ini"))))
        return a;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LIBRECOS_SALIR_AL_MOSTRAR"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int i = 0; i <= veces; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        const double cpu = CpuHijos();
        QElapsedTimer t;
        t.start();
        p.start(copia, {});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return {};
        if (i > 0) {
            a.ms.append(double(t.nsecsElapsed()) / 1e6);
            a.cpu.append(CpuHijos() - cpu);
        }
    }
    return a;
}

QString Objetivo(Clase c)
{
    switch (c) {
        case Clase::Lectura:
            return QStringLiteral("≤ 10× read");
        case Clase::Escritura:
            return QStringLiteral("≤ 3× write");
        case Clase::Mes:
            return QStringLiteral("≤ 20× read");
        case Clase::Conciliacion:
            return QStringLiteral("≤ 300 ms");
        case Clase::ConciliacionTotal:
            return QStringLiteral("≤ 5000 ms");
        case Clase::Ingreso:
            return QStringLiteral("apart");
        case Clase::Base:
            return QString();
    }
    return {};
}

// One row read by its key: what every read is compared with.
Medida PisoLectura(const Sesion& s, int n)
{
    const qint64 boletos = Numero(s, QStringLiteral("SELECT MAX(PID) FROM BOLETOS"));
    return Medir(QStringLiteral("read floor (one row by key)"), Clase::Base, n, [&](int i) {
        Escalar(s, QStringLiteral("SELECT Desde FROM BOLETOS WHERE PID = ?"),
                {1 + (i * 7919) % std::max<qint64>(1, boletos)});
    });
}

// The short lists a clerk reads many times a day: services of the day, partly settled booklets,
// the alarm. Each statement's cost rather than its rows is what they measure. They take under a
// millisecond, where the median of a few samples moves with any other work on the machine: they
// are read at least this many times.
constexpr int kRepeticionesCortas = 100;
QVector<Medida> LecturasCortas(const Sesion& s, const Muestras& m, int repeticiones)
{
    const int n = std::max(repeticiones, kRepeticionesCortas);
    return {Medir(QStringLiteral("services of the day"), Clase::Lectura, n,
                  [&](int i) {
                      servicios::ListarServiciosDelDia(s, qint16(1 + i % 10), m.hoy.addDays(1 + i % 2),
                                                       qint16(1 + i % 10 % 3));
                  }),
            Medir(QStringLiteral("list: booklets settled in part"), Clase::Lectura, n,
                  [&](int) { librecos::ListarLibrecos(s, 1); }),
            Medir(QStringLiteral("alarm: overdue booklets"), Clase::Lectura, n,
                  [&](int) { rendicion::ListarLibrecosPendientes(s, m.hoy.addDays(-hoja_alarma::kDiasDeGracia)); }),
            // Every booklet whose trip is past, not only those ten days overdue as the alarm shows
            // them: a list two to three times longer.
            Medir(QStringLiteral("alarm one day after travel"), Clase::Lectura, n,
                  [&](int) { rendicion::ListarLibrecosPendientes(s, m.hoy.addDays(-1)); })};
}

// A database written by an earlier version is brought to this one first, and the time it took said.
void AlDia(Sesion& s)
{
    if (esquema::LeerVersion(s) >= esquema::VersionActual)
        return;
    QElapsedTimer t;
    t.start();
    const esquema::Actualizacion a = esquema::Actualizar(s);
    std::printf("%s (%.1f s)\n", qPrintable(a.mensaje), double(t.elapsed()) / 1000.0);
}

// The short lists alone, between two measures of the floor, on a database already written.
int MedirLecturas(Sesion& s, const Opciones& o)
{
    AlDia(s);
    const int n = o.repeticiones;
    Medida piso = PisoLectura(s, 10 * n);
    const QVector<Medida> cortas = LecturasCortas(s, LeerMuestras(s), n);
    piso.ms += PisoLectura(s, 10 * n).ms;
    const double pl = piso.Mediana();
    std::printf("| Operation | Median ms | P95 ms | × floor | Target | |\n|---|---:|---:|---:|---|---|\n");
    std::printf("| %s | %.4f | %.4f | 1 | | |\n", qPrintable(piso.nombre), pl, piso.Percentil(0.95));
    bool todas = true;
    for (const Medida& x : cortas) {
        const double veces = x.Mediana() / pl;
        todas = todas && veces <= 10;
        std::printf("| %s | %.4f | %.4f | %.1f | %s | %s |\n", qPrintable(x.nombre), x.Mediana(), x.Percentil(0.95),
                    veces, qPrintable(Objetivo(x.clase)), veces <= 10 ? "met" : "MISSED");
    }
    return todas ? 0 : 1;
}

int Medir(Sesion& s, const Opciones& o)
{
    AlDia(s);
    const Muestras m = LeerMuestras(s);
    std::mt19937 azar(o.tamano.semilla);
    const auto run = [&] { return std::uniform_int_distribution<qint64>(1, std::max<qint64>(1, m.runs))(azar); };
    const auto dato = [&] { return std::uniform_int_distribution<qint64>(1, std::max<qint64>(1, m.datos))(azar); };
    const int n = o.repeticiones;
    QVector<Medida> l;
    const qint64 usuario = Numero(s, QStringLiteral("SELECT PID FROM Usuarios WHERE Nusuario = ?"),
                                  {QString::fromLatin1(generador::Usuario)});
    const auto pisoEscritura = [&](int i) {
        Transaccion t(s);
        if (Ejecutar(s, QStringLiteral("UPDATE Usuarios SET Nombre = ? WHERE PID = ?"),
                     {QStringLiteral("Banco de pruebas %1").arg(i), usuario})
            != 1)
            throw ErrorBD(QStringLiteral("the write floor changed no row"));
        t.Confirmar();
    };
    // The floors are measured before and after the operations, and their samples pooled.
    Medida lectura = PisoLectura(s, 10 * n);
    Medida escritura =
        Medir(QStringLiteral("write floor (one row by key, durable commit)"), Clase::Base, 2 * n, pisoEscritura);

    l << Medir(QStringLiteral("log-in check (argon2id)"), Clase::Ingreso, std::min(n, 5), [&](int) {
        usuarios::ValidarUsuario(s, QString::fromLatin1(generador::Usuario), QString::fromLatin1(generador::Clave));
    });
    const QVector<Medida> cortas = LecturasCortas(s, m, n);
    l << cortas[0];
    const int formulas = m.ultimaFormula - m.primeraFormula + 1;
    l << Medir(QStringLiteral("free ranges of a form"), Clase::Lectura, n, [&](int i) {
        librecos::ListarRangosLibresFormula(s, QString::number(m.primeraFormula + (i * 7) % formulas));
    });
    // Stock loaded on a form past every form in use, one booklet after another.
    const qint32 nueva = (m.ultimaFormula + 1) * 1000000;
    l << Medir(QStringLiteral("stock loading (one range)"), Clase::Escritura, n, [&](int i) {
        const qint32 desde = nueva + i * stock::BoletosPorLibreco + 1;
        Hecho(bool(stock::GuardarRango(s, desde, desde + stock::BoletosPorLibreco - 1,
                                       QString::number(m.ultimaFormula + 1))),
              "stock loading");
    });
    // The newest free ranges are assigned to the service of the day after tomorrow. Each must hold
    // both runs below: an earlier run of the bench leaves ranges of 20 tickets in stock.
    QVector<librecos::RangoElegido> rangos;
    {
        Consulta c(s,
                   QStringLiteral("SELECT PID, Desde, Hasta FROM BOLETOS WHERE Asignado = 0 AND Desde < ? "
                                  "AND Hasta - Desde + 1 >= 30 ORDER BY PID DESC LIMIT %1")
                       .arg(n + 4),
                   {nueva});
        while (c.Siguiente())
            rangos.append({c.Valor(0).toInt(), c.Valor(1).toInt(), c.Valor(2).toInt()});
    }
    Hecho(rangos.size() == n + 4, "choice of free ranges");
    l << Medir(QStringLiteral("assignment"), Clase::Escritura, n, [&](int i) {
        librecos::DatosAsignacion d;
        d.fecha = m.hoy.addDays(2);
        d.hora = QStringLiteral("23:00");
        d.origen = QStringLiteral("RETIRO");
        d.destino = QStringLiteral("TANDIL");
        d.servicio = qint16(1 + i % 300);
        d.formula = qint16(rangos[i].desde / 1000000);
        d.nrSerie = 99000000 + i;
        Hecho(librecos::AsignarLibreco(s, d, rangos[i]), "assignment");
    });
    l << Medir(QStringLiteral("booklet by its first unsettled ticket"), Clase::Lectura, n, [&](int i) {
        rendicion::BuscarLibreco(s, m.abiertos.isEmpty() ? 0 : m.abiertos[i % m.abiertos.size()], 0);
    });
    QVector<qint32> tickets;
    for (int i = 0; i <= n; ++i)
        tickets.append(TicketRendido(s, run(), i));
    l << Medir(QStringLiteral("settled run holding a ticket"), Clase::Lectura, n,
               [&](int i) { rendicion::BuscarLibreco(s, tickets[i], 1); });
    // The booklets just assigned: one run each that leaves them open, then one that finishes them.
    QVector<RendicionReg> rendir;
    for (int i = 0; i <= n; ++i)
        rendir.append(RunDe(s, rangos[i].desde, 20, false, m.hoy));
    l << Medir(QStringLiteral("settlement of a run"), Clase::Escritura, n, [&](int i) {
        Hecho(rendicion::GuardarRendicion(s, rendir[i]) == rendicion::Rendicion::Guardada, "settlement");
    });
    rendir.clear();
    for (int i = 0; i <= n; ++i)
        rendir.append(RunDe(s, rangos[i].desde + 20, 10, true, m.hoy));
    l << Medir(QStringLiteral("settlement that finishes the booklet"), Clase::Escritura, n, [&](int i) {
        Hecho(rendicion::GuardarRendicion(s, rendir[i]) == rendicion::Rendicion::Guardada, "settlement");
    });
    l << Medir(QStringLiteral("list: untouched booklets"), Clase::Lectura, n,
               [&](int) { librecos::ListarLibrecos(s, 0); });
    l << cortas[1];
    qint64 filasStock = 0;
    l << Medir(QStringLiteral("list: all free stock"), Clase::Lectura, n,
               [&](int) { filasStock = librecos::ListarRangosLibres(s).Reg.size(); });
    l << cortas[2] << cortas[3];
    QVector<Liquidacion> liq;
    for (int i = 0; i <= n; ++i)
        liq.append(LeerLiquidacion(s, dato()));
    struct Venta {
        const char* nombre;
        qint16 modo;
        Clase clase;
    };
    const Venta ventas[] = {{"sales of a day: all forms", 1, Clase::Lectura},
                            {"sales of a day: one form", 3, Clase::Lectura},
                            {"sales of a day: one service", 5, Clase::Lectura},
                            {"sales of a month: all forms", 2, Clase::Mes},
                            {"sales of a month: one form", 4, Clase::Mes},
                            {"sales of a month: one service with its runs", 6, Clase::Mes}};
    for (const Venta& v : ventas)
        l << Medir(QString::fromUtf8(v.nombre), v.clase, n, [&](int i) {
            ListaLibrecos lista;
            ventas::CantidadBoletos(s, liq[i].fecha, v.modo, QStringLiteral("V"), liq[i].filtro, lista);
        });
    l << Medir(QStringLiteral("history of a ticket"), Clase::Lectura, n,
               [&](int i) { libro::HistoriaBoleto(s, QString::number(tickets[i])); });
    bool cuadra = true;
    l << Medir(QStringLiteral("reconciliation of one form"), Clase::Conciliacion, std::min(n, 10), [&](int i) {
        cuadra = conciliacion::Conciliar(s, m.primeraFormula + (i * 7) % formulas).cuadra() && cuadra;
    });
    l << Medir(QStringLiteral("reconciliation of all forms"), Clase::ConciliacionTotal, std::min(n, 5),
               [&](int) { cuadra = conciliacion::Conciliar(s).cuadra() && cuadra; });
    lectura.ms += PisoLectura(s, 10 * n).ms;
    escritura.ms += Medir({}, Clase::Base, 2 * n, pisoEscritura).ms;

    // The baseline: few repetitions, it is slow by design.
    Ingenuo ing(s);
    const int b = 2;
    QVector<Medida> base;
    base << Medir(QStringLiteral("settled run holding a ticket"), Clase::Base, b,
                  [&](int i) { ing.BuscarRun(tickets[i]); });
    base << Medir(QStringLiteral("sales of a month: one service with its runs"), Clase::Base, b,
                  [&](int i) { ing.RunsDelMes(liq[i].fecha, liq[i].filtro); });
    {
        QVector<RendicionReg> r(b + 1);
        for (int i = 0; i <= b; ++i)
            librecos::AsignarLibreco(
                s,
                {m.hoy.addDays(2), QStringLiteral("23:00"), QStringLiteral("RETIRO"), QStringLiteral("TANDIL"), 1,
                 qint16(rangos[n + 1 + i].desde / 1000000), 99100000 + i},
                rangos[n + 1 + i]);
        for (int i = 0; i <= b; ++i)
            r[i] = RunDe(s, rangos[n + 1 + i].desde, 20, false, m.hoy);
        base << Medir(QStringLiteral("settlement of a run"), Clase::Base, b, [&](int i) { ing.Rendir(r[i]); });
    }

    // The grid and the start of the program, offscreen.
    Grilla g;
    const qint64 grilla = LlenarGrilla(g, 100000);
    const Arranque arranque = Arranques(o.librecos, 5);
    QElapsedTimer reloj;
    reloj.start();
    const libro::Verificacion cadena = libro::Verificar(s);
    const qint64 verificar = reloj.elapsed();

    rusage propio{};
    rusage hijos{};
    getrusage(RUSAGE_SELF, &propio);
    getrusage(RUSAGE_CHILDREN, &hijos);

    const double pl = lectura.Mediana();
    const double pe = escritura.Mediana();
    std::printf("\n%s: %lld runs, %lld ledger rows, %lld free ranges; %d repetitions per operation\n",
                qPrintable(s.dialecto().nombre()), static_cast<long long>(m.runs),
                static_cast<long long>(Numero(s, QStringLiteral("SELECT COUNT(*) FROM Movimientos"))),
                static_cast<long long>(filasStock), n);
    std::printf("| Operation | Median ms | P95 ms | × floor | Target | |\n|---|---:|---:|---:|---|---|\n");
    std::printf("| %s | %.3f | %.3f | 1 | | |\n", qPrintable(lectura.nombre), pl, lectura.Percentil(0.95));
    std::printf("| %s | %.3f | %.3f | 1 | | |\n", qPrintable(escritura.nombre), pe, escritura.Percentil(0.95));
    for (const Medida& x : l) {
        const double med = x.Mediana();
        double veces = 0;
        bool ok = true;
        switch (x.clase) {
            case Clase::Lectura:
                veces = med / pl;
                ok = veces <= 10;
                break;
            case Clase::Escritura:
                veces = med / pe;
                ok = veces <= 3;
                break;
            case Clase::Mes:
                veces = med / pl;
                ok = veces <= 20;
                break;
            case Clase::Conciliacion:
            case Clase::ConciliacionTotal:
                veces = med / pl;
                ok = med <= (x.clase == Clase::Conciliacion ? 300 : 5000);
                break;
            case Clase::Ingreso:
                veces = med / pl;
                break;
            case Clase::Base:
                break;
        }
        std::printf("| %s | %.3f | %.3f | %.1f | %s | %s |\n", qPrintable(x.nombre), med, x.Percentil(0.95), veces,
                    qPrintable(Objetivo(x.clase)),
                    x.clase == Clase::Ingreso ? ""
                    : ok                      ? "met"
                                              : "MISSED");
    }
    const auto mediana = [](QVector<double> v) {
        std::sort(v.begin(), v.end());
        return v.isEmpty() ? -1.0 : v[(v.size() - 1) / 2];
    };
    std::printf("| grid filled with 100,000 rows | %lld | | | ≤ 300 ms | %s |\n", static_cast<long long>(grilla),
                grilla <= 300 ? "met" : "MISSED");
    std::printf("| ledger's chain of digests verified (%lld rows) | %lld | | | ≤ 5,000 ms | %s |\n",
                static_cast<long long>(cadena.filas), static_cast<long long>(verificar),
                !cadena.integra()   ? "BROKEN"
                : verificar <= 5000 ? "met"
                                    : "MISSED");
    const double ar = mediana(arranque.ms);
    std::printf("| start to the log-in window (processor time %.1f ms) | %.1f | | | ≤ 100 ms | %s |\n",
                mediana(arranque.cpu), ar,
                ar < 0      ? "not measured"
                : ar <= 100 ? "met"
                            : "MISSED");
    const bool listas = MedirListas(s);
    std::printf(
        "\nBaseline (median of %d; each query sent twice, keys found by walking every row, one statement "
        "per day, no secondary index):\n| Operation | Baseline ms | Now ms | Gain |\n|---|---:|---:|---:|\n",
        b);
    for (const Medida& x : base) {
        const auto actual = std::find_if(l.cbegin(), l.cend(), [&](const Medida& y) { return y.nombre == x.nombre; });
        std::printf("| %s | %.1f | %.3f | %.0f× |\n", qPrintable(x.nombre), x.Mediana(), actual->Mediana(),
                    x.Mediana() / actual->Mediana());
    }
    std::printf("\nPeak memory: benchmark %ld MB, program at start %ld MB. Whole reconciliation: %s\n",
                propio.ru_maxrss / 1024, hijos.ru_maxrss / 1024, cuadra ? "balances" : "DOES NOT BALANCE");
    std::fflush(stdout);
    std::printf("Long lists: %s\n", listas ? "every target met" : "a target MISSED");
    return cuadra && cadena.integra() ? 0 : 1;
}

// The same server reached through a relay that delays each direction: an office across town.
std::unique_ptr<Sesion> PorRelevo(const Relevo& r, const QString& carpeta)
{
    ConfigConexion c = *BaseDePrueba::ServidorPostgres();
    c.Ip = QStringLiteral("127.0.0.1");
    c.Puerto = QString::number(r.puerto());
    auto s = std::make_unique<Sesion>(c, carpeta);
    if (!s->AbrirConexion({}))
        throw ErrorBD(s->ErrorConexion());
    // The database's shape checked as at log-in, which also tells whether the ledger has digests:
    // left to the first write, that catalogue read would go under the write lock.
    if (!forma::ComprobarBase(*s).usable())
        throw ErrorBD(QStringLiteral("the database's shape was refused"));
    s->estado.UsuarioActual = QString::fromLatin1(generador::Usuario);
    return s;
}

// A range loaded on a form of its own, handed to a service and settled in two runs, the second
// finishing the booklet: four writes, with the reads an office makes between them.
int CicloDeOficina(Sesion& s, qint32 formula, int vuelta, const QDate& hoy)
{
    const qint32 desde = formula * 1000000 + vuelta * stock::BoletosPorLibreco + 1;
    const qint32 hasta = desde + stock::BoletosPorLibreco - 1;
    stock::GuardarRango(s, desde, hasta, QString::number(formula));
    const auto pid = Escalar(s, QStringLiteral("SELECT PID FROM BOLETOS WHERE Desde = ? AND Asignado = 0"), {desde});
    if (!pid)
        throw ErrorBD(QStringLiteral("the range just loaded is not free stock"));
    librecos::DatosAsignacion d{hoy.addDays(2),
                                QStringLiteral("23:00"),
                                QStringLiteral("RETIRO"),
                                QStringLiteral("TANDIL"),
                                qint16(1 + vuelta % 10),
                                qint16(formula),
                                90000000 + (formula % 1000) * 10000 + vuelta};
    if (!librecos::AsignarLibreco(s, d, {pid->toInt(), desde, hasta}))
        throw ErrorBD(QStringLiteral("the office's assignment was refused"));
    if (rendicion::GuardarRendicion(s, RunDe(s, desde, 20, false, hoy)) != rendicion::Rendicion::Guardada
        || rendicion::GuardarRendicion(s, RunDe(s, desde + 20, 10, true, hoy)) != rendicion::Rendicion::Guardada)
        throw ErrorBD(QStringLiteral("the office's settlement was refused"));
    return 4;
}

// The ceiling of a write that holds the lock for one round trip only: the lock and the write's
// reads (the ledger's last row) in one message, its row and COMMIT in the next, as a write sent in
// two pipelined messages would; or, with unMensaje, all of it in one message, as when the server
// itself could chain the row to the last one. libpq straight, each office on its own connection;
// the rows go to a table of the benchmark's own, so only the lock is shared with the program.
double Techo(const Relevo& r, int k, int segundos, bool unMensaje)
{
    const ConfigConexion c = *BaseDePrueba::ServidorPostgres();
    const QByteArray puerto = QByteArray::number(r.puerto());
    const QByteArray base = c.Base.toUtf8();
    const QByteArray usuario = c.Usuario.toUtf8();
    const QByteArray clave = c.Contra.toUtf8();
    const char* claves[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* valores[] = {"127.0.0.1",         puerto.constData(), base.constData(),
                             usuario.constData(), clave.constData(),  nullptr};
    const auto conectar = [&] { return PQconnectdbParams(claves, valores, 0); };
    const auto correr = [](PGconn* pg, const char* sql) {
        PGresult* res = PQexec(pg, sql);
        const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK || PQresultStatus(res) == PGRES_TUPLES_OK;
        PQclear(res);
        return ok;
    };
    PGconn* dueno = conectar();
    correr(dueno, "CREATE TABLE IF NOT EXISTS TechoBanco (Oficina INTEGER, Huella VARCHAR(255))");
    std::atomic<int> escrituras{0};
    std::atomic<bool> fallo{false};
    std::vector<std::thread> hilos;
    QElapsedTimer reloj;
    reloj.start();
    for (int j = 0; j < k; ++j)
        hilos.emplace_back([&] {
            PGconn* pg = conectar();
            while (!fallo && reloj.elapsed() < qint64(segundos) * 1000) {
                const bool ok =
                    unMensaje ? correr(pg,
                                       "BEGIN; SELECT pg_advisory_xact_lock(7305); INSERT INTO TechoBanco SELECT PID, "
                                       "Huella FROM Movimientos WHERE PID = (SELECT MAX(PID) FROM Movimientos); COMMIT")
                              : correr(pg,
                                       "BEGIN; SELECT pg_advisory_xact_lock(7305); SELECT PID, Huella FROM "
                                       "Movimientos WHERE PID = (SELECT MAX(PID) FROM Movimientos)")
                                    && correr(pg, "INSERT INTO TechoBanco VALUES (1, 'x'); COMMIT");
                if (!ok)
                    fallo = true;
                else
                    ++escrituras;
            }
            PQfinish(pg);
        });
    for (std::thread& h : hilos)
        h.join();
    const double porSegundo = escrituras / (double(reloj.elapsed()) / 1000.0);
    correr(dueno, "DROP TABLE TechoBanco");
    PQfinish(dueno);
    return fallo ? -1 : porSegundo;
}

// Each clerk action through a relay that delays each direction, counting its round trips (the
// program's turns to speak as the relay sees them); then K offices writing at once through it.
int Distancia(Sesion& s, const Opciones& o)
{
    const Muestras m = LeerMuestras(s);
    const auto servidor = BaseDePrueba::ServidorPostgres();
    Relevo relevo(servidor->Ip, quint16(servidor->Puerto.toInt()), o.retardo);
    QTemporaryDir carpeta;
    auto lejos = PorRelevo(relevo, carpeta.path());
    Sesion& l = *lejos;
    const int n = std::min(o.repeticiones, 5);

    struct Accion {
        Medida medida;
        QVector<long long> idas;
    };
    QVector<Accion> acciones;
    // preparar runs before each repetition, untimed: what happens before the clerk acts.
    const auto medir = [&](const QString& nombre, const std::function<void(int)>& f,
                           const std::function<void()>& preparar = {}) {
        Accion a{{nombre, Clase::Escritura, {}}, {}};
        long long antes = 0;
        a.medida = Medir(
            nombre, Clase::Escritura, n,
            [&](int i) {
                f(i);
                if (i > 0)
                    a.idas.append(relevo.Idas() - antes);
            },
            [&] {
                if (preparar)
                    preparar();
                antes = relevo.Idas();
            });
        acciones.append(a);
    };
    // The log-in window opens the connection while it waits for the clerk.
    const auto esperar = [&] { l.AbrirDeAntemano({}); };
    medir(QStringLiteral("log-in window: the connection opened while it waits"), [&](int) { esperar(); });
    const auto ingreso = [&](const char* clave) {
        return [&, clave](int) {
            if (!l.AbrirParaIngresar({}))
                throw ErrorBD(l.ErrorConexion());
            usuarios::AnticiparIngreso(l, QString::fromLatin1(generador::Usuario));
            if (!forma::ComprobarBase(l).usable())
                throw ErrorBD(QStringLiteral("the database's shape was refused"));
            usuarios::ValidarUsuario(l, QString::fromLatin1(generador::Usuario), QString::fromLatin1(clave));
            l.estado.UsuarioActual = QString::fromLatin1(generador::Usuario);
        };
    };
    medir(QStringLiteral("log-in, wrong password"), ingreso("no-es-la-clave"), esperar);
    medir(QStringLiteral("log-in"), ingreso(generador::Clave), esperar);
    medir(QStringLiteral("services of the day"), [&](int i) {
        servicios::ListarServiciosDelDia(l, qint16(1 + i % 10), m.hoy.addDays(1 + i % 2), qint16(1 + i % 10 % 3));
    });
    const qint32 nueva = (m.ultimaFormula + 1) * 1000000;
    medir(QStringLiteral("stock loading (one range)"), [&](int i) {
        const qint32 desde = nueva + i * stock::BoletosPorLibreco + 1;
        Hecho(bool(stock::GuardarRango(l, desde, desde + stock::BoletosPorLibreco - 1,
                                       QString::number(m.ultimaFormula + 1))),
              "stock loading");
    });
    QVector<librecos::RangoElegido> rangos;
    {
        Consulta c(
            s, QStringLiteral("SELECT PID, Desde, Hasta FROM BOLETOS WHERE Asignado = 0 AND Desde >= ? ORDER BY PID"),
            {nueva});
        while (c.Siguiente())
            rangos.append({c.Valor(0).toInt(), c.Valor(1).toInt(), c.Valor(2).toInt()});
    }
    medir(QStringLiteral("assignment"), [&](int i) {
        Hecho(librecos::AsignarLibreco(
                  l,
                  {m.hoy.addDays(2), QStringLiteral("23:00"), QStringLiteral("RETIRO"), QStringLiteral("TANDIL"),
                   qint16(1 + i % 10), qint16(m.ultimaFormula + 1), 99000000 + i},
                  rangos[i]),
              "assignment");
    });
    medir(QStringLiteral("ticket look-up: booklet by its first ticket"),
          [&](int i) { rendicion::BuscarLibreco(l, rangos[i].desde, 0); });
    QVector<qint32> tickets;
    for (int i = 0; i <= n; ++i)
        tickets.append(TicketRendido(s, 1 + (i * 7919) % std::max<qint64>(1, m.runs), i));
    medir(QStringLiteral("ticket look-up: settled run"), [&](int i) { rendicion::BuscarLibreco(l, tickets[i], 1); });
    QVector<RendicionReg> rendir;
    for (int i = 0; i <= n; ++i)
        rendir.append(RunDe(s, rangos[i].desde, 20, false, m.hoy));
    medir(QStringLiteral("settlement of a run"), [&](int i) {
        Hecho(rendicion::GuardarRendicion(l, rendir[i]) == rendicion::Rendicion::Guardada, "settlement");
    });
    rendir.clear();
    for (int i = 0; i <= n; ++i)
        rendir.append(RunDe(s, rangos[i].desde + 20, 10, true, m.hoy));
    medir(QStringLiteral("settlement that finishes the booklet"), [&](int i) {
        Hecho(rendicion::GuardarRendicion(l, rendir[i]) == rendicion::Rendicion::Guardada, "settlement");
    });
    QVector<Liquidacion> liq;
    for (int i = 0; i <= n; ++i)
        liq.append(LeerLiquidacion(s, 1 + (i * 104729) % std::max<qint64>(1, m.datos)));
    medir(QStringLiteral("sales of a month: one service with its runs"), [&](int i) {
        ListaLibrecos lista;
        ventas::CantidadBoletos(l, liq[i].fecha, 6, QStringLiteral("V"), liq[i].filtro, lista);
    });

    std::printf(
        "\nPostgreSQL through a relay delaying each direction %d ms (%d ms round trip); round trips are "
        "the program's turns to speak as the relay sees them; median of %d\n",
        o.retardo, 2 * o.retardo, n);
    std::printf("| Action | Round trips | Median ms | Target | |\n|---|---:|---:|---|---|\n");
    for (const Accion& a : acciones) {
        const long long idas = *std::max_element(a.idas.cbegin(), a.idas.cend());
        const double ms = a.medida.Mediana();
        std::printf("| %s | %lld | %.0f | ≤ 10, ≤ 500 ms | %s |\n", qPrintable(a.medida.nombre), idas, ms,
                    idas <= 10 && ms <= 500 ? "met" : "MISSED");
    }

    // K offices at once, each on its own connection and its own forms, for a fixed time.
    std::printf(
        "\n| Offices writing at once | Writes | Seconds | Writes/s | Target | |\n|---|---:|---:|---:|---|---|\n");
    qint32 formula = m.ultimaFormula + 2;
    bool todo = true;
    for (const int k : o.oficinas) {
        std::atomic<int> escrituras{0};
        std::atomic<bool> fallo{false};
        std::vector<std::thread> hilos;
        QElapsedTimer reloj;
        reloj.start();
        const qint64 fin = qint64(o.segundos) * 1000;
        for (int j = 0; j < k; ++j, ++formula)
            hilos.emplace_back([&, formula] {
                try {
                    auto oficina = PorRelevo(relevo, carpeta.path());
                    for (int vuelta = 0; reloj.elapsed() < fin; ++vuelta)
                        escrituras += CicloDeOficina(*oficina, formula, vuelta, m.hoy);
                } catch (const ErrorBD& e) {
                    std::fprintf(stderr, "office on form %d: %s\n", formula, qPrintable(e.texto()));
                    fallo = true;
                }
            });
        for (std::thread& h : hilos)
            h.join();
        const double segundos = double(reloj.elapsed()) / 1000.0;
        const double porSegundo = escrituras / segundos;
        std::printf("| %d | %d | %.1f | %.1f | ≥ 50 | %s |\n", k, int(escrituras), segundos, porSegundo,
                    fallo              ? "FAILED"
                    : porSegundo >= 50 ? "met"
                                       : "MISSED");
        todo = todo && !fallo;
    }
    for (const bool unMensaje : {false, true})
        for (const int k : o.oficinas)
            std::printf("| %d, ceiling: %s | | %d | %.1f | | |\n", k,
                        unMensaje ? "each write one message, chained by the server"
                                  : "each write two messages, the lock held one round trip",
                        o.segundos, Techo(relevo, k, o.segundos, unMensaje));
    // The log-in's own work, with no round trip: argon2id at the program's cost, as loaded as the
    // machine is; the log-in rows above include it.
    const QString guardada = Escalar(s, QStringLiteral("SELECT Contra FROM Usuarios WHERE Nusuario = ?"),
                                     {QString::fromLatin1(generador::Usuario)})
                                 ->toString();
    const Medida clave = Medir(QStringLiteral("password check"), Clase::Escritura, n,
                               [&](int) { contrasenas::Verificar(QString::fromLatin1(generador::Clave), guardada); });
    std::printf("\nThe log-in's password check alone (argon2id, no round trip): median %.0f ms\n", clave.Mediana());
    std::printf("Relay: %lld round trips in all\n", relevo.Idas());
    std::fflush(stdout);
    return todo && libro::Verificar(s).integra() ? 0 : 1;
}

}  // namespace

// Ten years of a company's work, and the time the clerks wait at that size:
//   bench_escala generar|medir|todo|listas|lecturas|exportar|distancia --carpeta DIR [--dias 3650]
//                [--servicios 300] [--semilla 1] [--repeticiones 30] [--librecos PATH-TO-librecos] [--retardo 25]
//                [--oficinas 4,20] [--segundos 10] [--filas N] [--entera 1]
// LIBRECOS_TEST_MOTOR and LIBRECOS_PG choose the engine as for the data tests; SQLite keeps its
// file under DIR/bd. "generar" writes the database (replacing it), "medir" times it, "todo" does
// both, "listas" times only the long lists on the database there, "lecturas" only the short ones
// against the read floor, "exportar" exports its whole ledger (--filas rows at most; --entera 1
// holds the sheet whole first, as before) and reports the peak memory. "distancia" writes the
// database on PostgreSQL and runs each clerk action through a relay that delays each direction
// --retardo ms, counting its round trips, then --oficinas offices writing at once through it for
// --segundos each.
// The exit code is 1 when the reconciliation does not balance (or, for "listas" and "lecturas", a
// list's target is missed), 77 when PostgreSQL is asked for and LIBRECOS_PG names no server.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    fechas::ZonaLeidaUnaVez();  // as the program does
    memoria::GuardarLoLiberado();
    QApplication app(argc, argv);
    const auto o = LeerOpciones(app.arguments());
    if (!o) {
        std::fprintf(stderr,
                     "usage: bench_escala generar|medir|todo|listas|lecturas|exportar|distancia --carpeta DIR "
                     "[--dias N] [--servicios N] [--semilla N] [--repeticiones N] [--librecos PROGRAMA] "
                     "[--retardo MS] [--oficinas K,K] [--segundos N] [--filas N] [--entera 1]\n");
        return 2;
    }
    // Without a PostgreSQL server named there is nothing to run on: the test runner skips. The
    // relay stands between the program and a server only.
    if ((BaseDePrueba::EsPostgres() || o->orden == QLatin1String("distancia")) && !BaseDePrueba::ServidorPostgres())
        return 77;
    if (o->orden == QLatin1String("distancia"))
        qputenv("LIBRECOS_TEST_MOTOR", "postgresql");
    const bool generar = o->orden == QLatin1String("generar") || o->orden == QLatin1String("todo")
                         || o->orden == QLatin1String("distancia");
    auto s = Abrir(o->carpeta, generar);
    if (!s)
        return 2;
    try {
        if (o->orden == QLatin1String("listas"))
            return MedirListas(*s) ? 0 : 1;
        if (o->orden == QLatin1String("lecturas"))
            return MedirLecturas(*s, *o);
        if (o->orden == QLatin1String("exportar"))
            return MedirExportacion(*s, o->filas, o->entera) ? 0 : 1;
        if (generar) {
            const generador::Resumen r = generador::Generar(*s, o->tamano);
            std::printf(
                "%s: %lld booklets settled, %lld runs, %lld ledger rows, %lld free ranges, %lld booklets "
                "open, written in %.1f s\n",
                qPrintable(s->dialecto().nombre()), static_cast<long long>(r.librecos), static_cast<long long>(r.runs),
                static_cast<long long>(r.movimientos), static_cast<long long>(r.rangosLibres),
                static_cast<long long>(r.abiertos), double(r.milisegundos) / 1000.0);
            std::fflush(stdout);
        }
        if (o->orden == QLatin1String("distancia"))
            return Distancia(*s, *o);
        if (o->orden != QLatin1String("generar"))
            return Medir(*s, *o);
    } catch (const ErrorBD& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.texto()));
        return 1;
    }
    return 0;
}
