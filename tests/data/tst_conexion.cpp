#include "BaseDePrueba.h"
#include "Prueba.h"
#include "Relevo.h"
#include "data/Conciliacion.h"
#include "data/Libro.h"
#include "data/Rendicion.h"
#include "data/Stock.h"
#include "startup/Consulta.h"

#include <QTest>

#include <functional>
#include <set>

using Escritura = ConexionPerdida::Escritura;

namespace {

const QDate kViaje(2026, 3, 5);
constexpr qint32 kStock = 20000001;  // the booklets delivered for the assignments
constexpr int kLibrecos = 100;

qint64 UltimoMovimiento(Sesion& s)
{
    return Escalar(s, QStringLiteral("SELECT MAX(PID) FROM Movimientos"))->toLongLong();
}

// The first free booklet, as the list shows it.
librecos::RangoElegido PrimeroLibre(Sesion& s)
{
    const LibrecoReg r = librecos::ListarRangosLibres(s).Reg.value(0);
    return {r.PID, r.Desde.toInt(), r.Desde.toInt() + 49};
}

// Hands the first free booklet to the test trip of day k; returns its first ticket.
qint32 Asignar(Sesion& s, int k)
{
    const librecos::RangoElegido r = PrimeroLibre(s);
    if (!librecos::AsignarLibreco(s, ViajeDePrueba(kViaje.addDays(k), 9000000 + k), r))
        return 0;
    return r.desde;
}

// The booklet handed out from its first ticket desde, as the list of booklets shows it.
librecos::LibrecoVisto Visto(Sesion& s, qint32 desde)
{
    Consulta c(s, QStringLiteral("SELECT PID, HASTA, NRSERIE FROM Librecos WHERE DESDE = ?"), {desde});
    if (!c.Siguiente())
        return {};
    return {c.Valor(0).toInt(), desde, c.Valor(1).toInt(), c.Valor(2).toInt()};
}

// The bus of the booklet corrected, as the settlement screen does it.
bool Corregir(Sesion& s, const librecos::LibrecoVisto& l)
{
    return rendicion::ActualizarDatoLibreco(s, 44, 0, l.nrSerie.value_or(0), l.pid) == rendicion::Correccion::Hecha;
}

// The run as the settlement screen hands it over, from the booklet whose first unsettled ticket is nro.
RendicionReg RunDe(Sesion& s, const QString& codigo, qint32 nro, int cantidad, bool desasignar)
{
    RendicionReg r;
    static_cast<LibrecoReg&>(r) = rendicion::BuscarLibreco(s, nro, 0);
    r.FechaAux = QStringLiteral("16/03/2026");
    r.Codigo = codigo;
    r.NroBoleto = nro;
    r.Cantidad = static_cast<qint16>(cantidad);
    r.Desasignar = desasignar;
    return r;
}

rendicion::Rendicion Liquidar(Sesion& s, const QString& codigo, qint32 nro, int cantidad, bool desasignar)
{
    return rendicion::GuardarRendicion(s, RunDe(s, codigo, nro, cantidad, desasignar));
}

// A link of the office through a relay of its own, beside the fixture's link.
struct Lejana {
    explicit Lejana(const BaseDePrueba& b)
        : relevo(b.config().Ip, quint16(b.config().Puerto.toInt())), sesion(b.OtraSesion(relevo.puerto()))
    {
    }
    Relevo relevo;
    std::unique_ptr<Sesion> sesion;
};

// A write of the office: prepares what it needs on the fixture's own link, then runs on the link
// under test; true when the operation says it stored its data.
struct Operacion {
    std::function<qint32(Sesion& fija, int k)> preparar;
    std::function<bool(Sesion& enlace, int k, qint32 dato)> hacer;
};

Operacion Elegir(const QString& nombre)
{
    if (nombre == "carga")
        return {[](Sesion&, int k) { return 30000001 + 100 * k; },
                [](Sesion& s, int, qint32 desde) { return bool(stock::GuardarRango(s, desde, desde + 99, "12")); }};
    if (nombre == "asignación")
        return {[](Sesion&, int) { return 0; }, [](Sesion& s, int k, qint32) { return Asignar(s, k) != 0; }};
    if (nombre == "desasignación")
        return {[](Sesion& s, int k) { return Asignar(s, k); },
                [](Sesion& s, int, qint32 desde) {
                    return librecos::DesasignarLibreco(s, Visto(s, desde)) == librecos::Desasignacion::Hecha;
                }};
    if (nombre == "corrección")
        return {[](Sesion& s, int k) { return Asignar(s, k); },
                [](Sesion& s, int, qint32 desde) { return Corregir(s, Visto(s, desde)); }};
    if (nombre == "baja de rango")
        return {[](Sesion&, int) { return 0; },
                [](Sesion& s, int, qint32) { return librecos::BorrarRango(s, PrimeroLibre(s)); }};
    const bool cierra = nombre == "rendición que cierra";
    return {[](Sesion& s, int k) { return Asignar(s, k); },
            [cierra](Sesion& s, int, qint32 nro) {
                return Liquidar(s, "V", nro, cierra ? 50 : 10, false) == rendicion::Rendicion::Guardada;
            }};
}

// The booklets delivered for the assignments, stored on the fixture's own link by ana, who is
// logged in there and on the distant link too; false when it could not be done.
bool Preparar(BaseDePrueba& b, Lejana& lejana)
{
    Sesion& fija = b.sesion();
    fija.estado.UsuarioActual = "ana";
    for (int i = 0; i < kLibrecos; ++i) {
        if (!stock::GuardarRango(fija, kStock + 50 * i, kStock + 50 * i + 49, "12"))
            return false;
    }
    if (!lejana.sesion)
        return false;
    lejana.sesion->estado.UsuarioActual = "ana";
    return true;
}

}  // namespace

class TestConexion : public QObject {
    Q_OBJECT

private slots:
    void corteEnCadaMensaje_data();
    void corteEnCadaMensaje();
    void dosViajesPorEscritura_data();
    void dosViajesPorEscritura();
    void historiaEnUnViaje();
    void terminadaEntreAcciones();
    void enlaceDeIngreso();
    void servidorDetenido();
    void discoLlenoOSoloLectura_data();
    void discoLlenoOSoloLectura();
    void estadosDeEnlace_data();
    void estadosDeEnlace();
};

// The link is cut after each message the program sends in turn, from the first one of the write to
// past its commit. Each time the write is stored whole or not at all, the message says which, and
// the next action works on a new link by itself.
void TestConexion::corteEnCadaMensaje_data()
{
    QTest::addColumn<QString>("operacion");
    // Whether some cut leaves the write unsaved: a write sends its reads in one message, made good on
    // a new link when cut, and its writes with the COMMIT in the next, found saved.
    QTest::addColumn<bool>("noGuardada");
    QTest::newRow("carga") << "carga" << false;
    QTest::newRow("asignación") << "asignación" << false;
    QTest::newRow("desasignación") << "desasignación" << false;
    QTest::newRow("baja de rango") << "baja de rango" << false;
    QTest::newRow("corrección") << "corrección" << false;
    QTest::newRow("rendición") << "rendición" << false;
    QTest::newRow("rendición que cierra") << "rendición que cierra" << false;
}

void TestConexion::corteEnCadaMensaje()
{
    QFETCH(QString, operacion);
    QFETCH(bool, noGuardada);
    BASE_DE_PRUEBA(b);
    if (!BaseDePrueba::EsPostgres())
        QSKIP("the link to a server");
    Lejana lejana(b);
    QVERIFY(Preparar(b, lejana));
    Relevo& relevo = lejana.relevo;
    Sesion& fija = b.sesion();
    Sesion& enlace = *lejana.sesion;

    const Operacion op = Elegir(operacion);
    std::set<Escritura> vistas;
    for (int k = 1;; ++k) {
        QVERIFY2(k < 400, "the write never ends");
        const qint32 dato = op.preparar(fija, k);
        const qint64 antes = UltimoMovimiento(fija);
        relevo.CortarTras(k);
        std::optional<Escritura> perdida;
        bool hecha = false;
        try {
            hecha = op.hacer(enlace, k, dato);
        } catch (const ConexionPerdida& e) {
            perdida = e.escritura();
            QVERIFY(e.texto().startsWith("Se perdió la conexión con el servidor. "));
        }
        const bool guardada = UltimoMovimiento(fija) > antes;
        if (!relevo.Cortado()) {
            QVERIFY(hecha && guardada && !perdida);
            break;
        }
        if (perdida) {
            vistas.insert(*perdida);
            QCOMPARE(guardada, *perdida == Escritura::Guardada);
            QVERIFY2(*perdida != Escritura::Incierta, "the server was there to ask");
        } else {
            // Cut before the write began or after it ended: it went through on a new link.
            QVERIFY2(
                hecha && guardada,
                qPrintable(
                    QStringLiteral("corte tras el mensaje %1: hecha %2, guardada %3").arg(k).arg(hecha).arg(guardada)));
        }
        QVERIFY2(conciliacion::Conciliar(fija).cuadra(), qPrintable(QString::number(k)));
        // The next action connects again by itself.
        QVERIFY(!librecos::ListarRangosLibres(enlace).Reg.isEmpty());
    }
    QCOMPARE(vistas.count(Escritura::NoGuardada) > 0, noGuardada);
    QVERIFY(vistas.count(Escritura::Guardada));
    QCOMPARE(libro::Verificar(fija).estado, libro::Verificacion::Estado::Integra);
}

// Every write of an office's day reaches the server in two round trips: its start, the write lock
// and its reads in one message, every write and the COMMIT in the next. The lock is held for one
// round trip, which bounds how many writes a second the offices make together.
void TestConexion::dosViajesPorEscritura_data()
{
    QTest::addColumn<QString>("operacion");
    for (const char* op :
         {"carga", "asignación", "desasignación", "baja de rango", "corrección", "rendición", "rendición que cierra"})
        QTest::newRow(op) << QString::fromUtf8(op);
}

void TestConexion::dosViajesPorEscritura()
{
    QFETCH(QString, operacion);
    BASE_DE_PRUEBA(b);
    if (!BaseDePrueba::EsPostgres())
        QSKIP("round trips to a server");
    Lejana lejana(b);
    QVERIFY(Preparar(b, lejana));
    Relevo& relevo = lejana.relevo;
    Sesion& fija = b.sesion();
    Sesion& enlace = *lejana.sesion;
    // Whether the ledger has digests is learnt at log-in, before an office's first write.
    enlace.LibroConHuellas();
    // What the clerk looked up is read on the fixture's own link: only the write goes through the relay.
    for (int k = 1; k <= 2; ++k) {
        std::function<bool()> escribir;
        if (operacion == "carga") {
            const qint32 desde = 30000001 + 100 * k;
            escribir = [&, desde] { return bool(stock::GuardarRango(enlace, desde, desde + 99, "12")); };
        } else if (operacion == "asignación") {
            const librecos::RangoElegido r = PrimeroLibre(fija);
            escribir = [&, r, k] {
                return librecos::AsignarLibreco(enlace, ViajeDePrueba(kViaje.addDays(k), 9000000 + k), r);
            };
        } else if (operacion == "desasignación") {
            const librecos::LibrecoVisto l = Visto(fija, Asignar(fija, k));
            escribir = [&, l] { return librecos::DesasignarLibreco(enlace, l) == librecos::Desasignacion::Hecha; };
        } else if (operacion == "corrección") {
            const librecos::LibrecoVisto l = Visto(fija, Asignar(fija, k));
            escribir = [&, l] { return Corregir(enlace, l); };
        } else if (operacion == "baja de rango") {
            const librecos::RangoElegido r = PrimeroLibre(fija);
            escribir = [&, r] { return librecos::BorrarRango(enlace, r); };
        } else {
            const RendicionReg r = RunDe(fija, "V", Asignar(fija, k), operacion == "rendición" ? 10 : 50, false);
            escribir = [&, r] { return rendicion::GuardarRendicion(enlace, r) == rendicion::Rendicion::Guardada; };
        }
        const long long antes = relevo.Idas();
        QVERIFY(escribir());
        QCOMPARE(relevo.Idas() - antes, 2LL);
    }
    QCOMPARE(libro::Verificar(fija).estado, libro::Verificacion::Estado::Integra);
}

// A ticket's history looked up from a distant office: its two reads, the booklet-sized rows and
// the long ranges, go to the server in one message, the first time as every time after.
void TestConexion::historiaEnUnViaje()
{
    BASE_DE_PRUEBA(b);
    if (!BaseDePrueba::EsPostgres())
        QSKIP("round trips to a server");
    Lejana lejana(b);
    QVERIFY(Preparar(b, lejana));
    Sesion& fija = b.sesion();
    const qint32 desde = Asignar(fija, 1);
    QCOMPARE(Liquidar(fija, "V", desde, 10, false), rendicion::Rendicion::Guardada);
    QVERIFY(stock::GuardarRango(fija, 30000001, 30000200, "12"));
    const struct {
        qint32 boleto;
        QStringList operaciones;
    } casos[] = {{desde + 3, {"CARGA", "ASIGNACION", "RENDICION_V"}}, {30000150, {"CARGA"}}};
    for (int vez = 0; vez < 2; ++vez) {
        for (const auto& caso : casos) {
            const long long antes = lejana.relevo.Idas();
            const libro::Listado l = libro::HistoriaBoleto(*lejana.sesion, QString::number(caso.boleto));
            QCOMPARE(lejana.relevo.Idas() - antes, 1LL);
            QStringList operaciones;
            for (const libro::Movimiento& m : l.movimientos)
                operaciones << m.Codigo;
            QCOMPARE(operaciones, caso.operaciones);
        }
    }
}

// The server ends the program's session (an administrator, a restart) while the clerk reads a
// screen: the next read and the next write go through without a word.
void TestConexion::terminadaEntreAcciones()
{
    BASE_DE_PRUEBA(b);
    if (!BaseDePrueba::EsPostgres())
        QSKIP("the link to a server");
    Sesion& s = b.sesion();
    s.estado.UsuarioActual = "ana";
    const auto otra = b.OtraSesion();
    QVERIFY(otra);
    auto terminar = [&] {
        const qint64 pid = Escalar(s, "SELECT pg_backend_pid()")->toLongLong();
        QVERIFY(Escalar(*otra, "SELECT pg_terminate_backend(?)", {pid})->toBool());
    };
    terminar();
    QVERIFY(librecos::ListarRangosLibres(s).Reg.isEmpty());
    terminar();
    const qint64 antes = UltimoMovimiento(s);
    QVERIFY(bool(stock::GuardarRango(s, kStock, kStock + 49, "12")));
    QCOMPARE(UltimoMovimiento(s), antes + 1);
    QCOMPARE(librecos::ListarRangosLibres(s).Reg.size(), 1);
}

// The log-in window opens the link while it waits: the attempt spends no round trip on it, and
// every attempt uses it until someone logs in. One the server ended meanwhile is opened again.
void TestConexion::enlaceDeIngreso()
{
    BASE_DE_PRUEBA(b);
    if (!BaseDePrueba::EsPostgres())
        QSKIP("the link to a server");
    Lejana lejana(b);
    QVERIFY(lejana.sesion);
    Relevo& relevo = lejana.relevo;
    Sesion& s = *lejana.sesion;
    const auto pid = [&] { return Escalar(s, "SELECT pg_backend_pid()")->toLongLong(); };

    s.AbrirDeAntemano({});
    QVERIFY(EnlaceVivo(s));
    long long idas = relevo.Idas();
    QVERIFY(s.AbrirParaIngresar({}));
    QCOMPARE(relevo.Idas(), idas);
    const qint64 primera = pid();
    QVERIFY(s.AbrirParaIngresar({}));  // a second attempt, after a wrong password
    QCOMPARE(pid(), primera);

    QVERIFY(Escalar(b.sesion(), "SELECT pg_terminate_backend(?)", {primera})->toBool());
    QTRY_VERIFY(!EnlaceVivo(s));
    QVERIFY(s.AbrirParaIngresar({}));
    const qint64 segunda = pid();
    QVERIFY(segunda != primera);

    s.Ingresado();  // the link is the session's now: the next log-in opens its own
    idas = relevo.Idas();
    QVERIFY(s.AbrirParaIngresar({}));
    QVERIFY(relevo.Idas() > idas);
    QVERIFY(pid() != segunda);
}

// The server stops: the action says the link is lost and could not be made again, nothing is
// stored; once the server is back the same action works, without restarting the program.
void TestConexion::servidorDetenido()
{
    BASE_DE_PRUEBA(b);
    if (!BaseDePrueba::EsPostgres())
        QSKIP("the link to a server");
    Lejana lejana(b);
    QVERIFY(lejana.sesion);
    Relevo& relevo = lejana.relevo;
    Sesion& s = *lejana.sesion;
    s.estado.UsuarioActual = "ana";
    const qint64 antes = UltimoMovimiento(b.sesion());

    relevo.Caer();
    for (int intento = 0; intento < 2; ++intento) {
        try {
            stock::GuardarRango(s, kStock, kStock + 49, "12");
            QFAIL("stored with the server down");
        } catch (const ConexionPerdida& e) {
            QCOMPARE(e.escritura(), Escritura::Ninguna);
            QVERIFY2(e.texto().startsWith("Se perdió la conexión con el servidor. No se pudo volver a conectar ("),
                     qPrintable(e.texto()));
        }
    }
    QCOMPARE(UltimoMovimiento(b.sesion()), antes);

    relevo.Levantar();
    QVERIFY(bool(stock::GuardarRango(s, kStock, kStock + 49, "12")));
    QCOMPARE(UltimoMovimiento(b.sesion()), antes + 1);
}

// The local file cannot take the write: the disk is full (the file's page limit stands in for it)
// or the file is read-only. The clerk is told why, the write leaves nothing behind, and once the
// cause is gone the same write goes through.
void TestConexion::discoLlenoOSoloLectura_data()
{
    QTest::addColumn<QString>("impedimento");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("disco lleno") << "PRAGMA max_page_count = %1"
                                 << "No se pudo escribir en la base de datos: no queda lugar en el disco (";
    QTest::newRow("solo lectura") << "PRAGMA query_only = ON"
                                  << "No se pudo escribir en la base de datos: el archivo no admite escritura (";
}

void TestConexion::discoLlenoOSoloLectura()
{
    QFETCH(QString, impedimento);
    QFETCH(QString, mensaje);
    BASE_DE_PRUEBA(b);
    if (BaseDePrueba::EsPostgres())
        QSKIP("the local file");
    Sesion& s = b.sesion();
    s.estado.UsuarioActual = "ana";
    const qint64 paginas = Escalar(s, "PRAGMA page_count")->toLongLong();
    Ejecutar(s, impedimento.contains("%1") ? impedimento.arg(paginas) : impedimento);
    // Ranges go in until the file is full: each one a whole booklet or nothing.
    qint32 desde = kStock;
    QString texto;
    for (; texto.isEmpty() && desde < kStock + 5'000'000; desde += 5000) {
        try {
            stock::GuardarRango(s, desde, desde + 4999, "12");
        } catch (const ErrorBD& e) {
            texto = e.texto();
        }
    }
    QVERIFY2(texto.startsWith(mensaje), qPrintable(texto));
    QVERIFY(texto.endsWith("La operación no se guardó; libere espacio y hágala de nuevo.")
            || texto.contains("La operación no se guardó; pida al administrador"));
    Ejecutar(s, "PRAGMA max_page_count = 1073741823");
    Ejecutar(s, "PRAGMA query_only = OFF");
    QVERIFY(conciliacion::Conciliar(s).cuadra());
    QCOMPARE(libro::Verificar(s).estado, libro::Verificacion::Estado::Integra);
    const qint64 antes = UltimoMovimiento(s);
    QVERIFY(bool(stock::GuardarRango(s, desde, desde + 4999, "12")));
    QCOMPARE(UltimoMovimiento(s), antes + 1);
}

// The drivers name a broken link or an ended session by its SQLSTATE.
void TestConexion::estadosDeEnlace_data()
{
    QTest::addColumn<bool>("odbc");
    QTest::addColumn<QString>("estados");
    QTest::addColumn<bool>("roto");
    QTest::newRow("odbc enlace caído") << true << "08S01" << true;
    QTest::newRow("odbc entre otros") << true << "01000;08S01" << true;
    QTest::newRow("odbc sin conexión") << true << "08003" << true;
    QTest::newRow("odbc tiempo de conexión") << true << "HYT01" << true;
    QTest::newRow("odbc tiempo de consulta") << true << "HYT00" << false;
    QTest::newRow("odbc sintaxis") << true << "42000" << false;
    QTest::newRow("odbc clave repetida") << true << "23000" << false;
    QTest::newRow("odbc ninguno") << true << "" << false;
    QTest::newRow("pg terminada por un administrador") << false << "57P01" << true;
    QTest::newRow("pg servidor caído") << false << "57P02" << true;
    QTest::newRow("pg servidor arrancando") << false << "57P03" << true;
    QTest::newRow("pg enlace caído") << false << "08006" << true;
    QTest::newRow("pg consulta cancelada") << false << "57014" << false;
    QTest::newRow("pg clave repetida") << false << "23505" << false;
    QTest::newRow("pg serialización") << false << "40001" << false;
}

void TestConexion::estadosDeEnlace()
{
    QFETCH(bool, odbc);
    QFETCH(QString, estados);
    QFETCH(bool, roto);
    QCOMPARE(odbc ? EnlaceRotoOdbc(estados) : EnlaceRotoPostgres(estados), roto);
}

PRUEBA_GUILESS_MAIN(TestConexion)
#include "tst_conexion.moc"
