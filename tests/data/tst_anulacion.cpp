/*
 * Tests anulacion::Anular, which undoes a settled run of a booklet once a different user with
 * enough level approves it with a reason. Oficina builds the common start: four users and two
 * delivered ranges, the first assigned as a booklet to service 17. Foto snapshots every row of the
 * tables a settlement touches. A successful reversal must restore the snapshot taken before the
 * run; a refused one must leave the snapshot taken just before the attempt unchanged. Cases cover
 * the reasons a reversal is refused, the approval checks, a reason kept as typed, and two sessions
 * undoing the same run concurrently.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Anulacion.h"
#include "data/Conciliacion.h"
#include "data/Libro.h"
#include "data/Rendicion.h"
#include "data/Stock.h"
#include "data/Usuarios.h"
#include "startup/Consulta.h"

#include <QTest>
#include <QThread>

using anulacion::Estado;

// Registering the enum lets it serve as a column type in QTest data tables.
Q_DECLARE_METATYPE(Estado)

namespace {

const QDate kViaje(2026, 3, 5);
// The first range spans 50 tickets, so a run of 50 from kPrimero uses the whole booklet.
constexpr qint32 kPrimero = 12000101;
constexpr qint32 kUltimo = 12000150;
constexpr qint32 kSerie = 9000042;

void Usuario(Sesion& s, const QString& nombre, qint16 nivel)
{
    UsuarioReg u;
    u.Nusuario = nombre;
    u.Nombre = nombre.toUpper();
    u.Nivel = nivel;
    // The password follows the same pattern Pedido uses, so a request naming any of these users
    // carries that user's password.
    u.Contra = "clave-" + nombre;
    u.PID = usuarios::ProximoPidUsuario(s);
    usuarios::AgregarUsuario(s, u);
}

// Two delivered ranges; the first handed to service 17 on kViaje as booklet of serial kSerie. The
// clerk "ana" (level 2) is at work; "dora" (3) may approve, "beto" (1) and "ciro" (disabled) may not.
void Oficina(BaseDePrueba& b)
{
    Sesion& s = b.sesion();
    s.estado.UsuarioActual = "ana";
    Usuario(s, "ana", 2);
    Usuario(s, "beto", 1);
    // Level 0 is what makes this user disabled in the approval checks.
    Usuario(s, "ciro", 0);
    Usuario(s, "dora", 3);
    QVERIFY(bool(stock::GuardarRango(s, kPrimero, kUltimo, "12")));
    // The second range starts right after the first and stays free until a case assigns it.
    QVERIFY(bool(stock::GuardarRango(s, kUltimo + 1, kUltimo + 50, "12")));
    // Takes the first listed free range and assigns its PID with the kPrimero to kUltimo bounds to
    // serial kSerie.
    const LibrecoReg libre = librecos::ListarRangosLibres(s).Reg.value(0);
    QVERIFY(librecos::AsignarLibreco(s, ViajeDePrueba(kViaje, kSerie), {libre.PID, kPrimero, kUltimo}));
}

// A free range by its bounds, as a list shows it.
librecos::RangoElegido Libre(Sesion& s, qint32 desde)
{
    // Matches a free range by its first ticket, comparing the listed Desde as an integer.
    for (const LibrecoReg& r : librecos::ListarRangosLibres(s).Reg) {
        if (r.Desde.toInt() == desde)
            return {r.PID, desde, r.Hasta.toInt()};
    }
    // A default range comes back when no free range starts at desde.
    return {};
}

// The run that starts at ticket nro, as the query shows it.
rendicion::RunRendido RunEn(Sesion& s, qint32 nro)
{
    // A default RunRendido, with pid 0, comes back when no run starts at nro; anular checks the
    // pid for that reason.
    return rendicion::RunQueEmpieza(s, nro).value_or(rendicion::RunRendido{});
}

// Every row of the tables a settlement touches, for comparing states.
QStringList Foto(Sesion& s)
{
    QStringList filas;
    for (const char* t : {"BOLETOS", "Librecos", "ServiciosAsig", "BoletosUtilizados", "DatosLibrecos",
                          "LibrecosCerrados", "ServiciosAsigCerrados", "VentasDiarias"}) {
        Consulta c(s, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t)));
        while (c.Siguiente()) {
            // Each row is prefixed with its table name and joined with '|', so equal values from
            // different tables stay distinct.
            QStringList v{QLatin1String(t)};
            for (int i = 0; i < c.Columnas(); ++i)
                v << c.Valor(i).toString();
            filas << v.join('|');
        }
    }
    // Sorting makes the comparison independent of the order in which each query returns rows.
    filas.sort();
    return filas;
}

int Contar(Sesion& s, const QString& sql, const QVariantList& valores = {})
{
    // sql is a table name, optionally followed by a WHERE clause whose placeholders take valores.
    return Escalar(s, "SELECT COUNT(*) FROM " + sql, valores)->toInt();
}

anulacion::Pedido Pedido(const QString& usuario = "dora", const QString& motivo = "Código equivocado")
{
    // The password is derived from the user name as Usuario set it, so only an explicit contra can
    // be wrong.
    return {motivo, usuario, "clave-" + usuario};
}

QVector<libro::Movimiento> Anulaciones(Sesion& s)
{
    libro::Filtro f;
    f.operacion = libro::Operacion::RendicionAnulada;
    return libro::Listar(s, f).movimientos;
}

// Each case names a run to undo and what happened after it; the data table pairs it with the
// expected state.
enum class Caso {
    VParcial,
    AQueFinaliza,
    VQueDesasigna,
    NTrasOtraRun,
    PosteriorParcial,
    PosteriorQueFinaliza,
    SobrantesAsignados,
    SobrantesBorrados,
    ServicioTomado,
    AnteriorAlRegistro,
};

}  // namespace

Q_DECLARE_METATYPE(Caso)

// Undoing a settled run: the booklet comes back exactly as it stood before the run, or nothing is
// written and the message names what stands in the way. The balance holds before and after.
class TstAnulacion : public QObject {
    Q_OBJECT

private slots:
    void anular_data()
    {
        QTest::addColumn<Caso>("caso");
        QTest::addColumn<Estado>("esperado");
        QTest::addColumn<int>("anulados");  // ledger rows the reversal writes
        QTest::newRow("V parcial") << Caso::VParcial << Estado::Hecha << 1;
        QTest::newRow("A que usa el último boleto") << Caso::AQueFinaliza << Estado::Hecha << 1;
        // Undoing a run that unassigned the booklet writes two ledger rows, the reversal and the
        // return of the leftover tickets.
        QTest::newRow("V que desasigna: sobrantes vuelven") << Caso::VQueDesasigna << Estado::Hecha << 2;
        QTest::newRow("N tras otra rendición") << Caso::NTrasOtraRun << Estado::Hecha << 1;
        QTest::newRow("hay otra posterior") << Caso::PosteriorParcial << Estado::NoEsLaUltima << 0;
        QTest::newRow("otra posterior finalizó") << Caso::PosteriorQueFinaliza << Estado::NoEsLaUltima << 0;
        QTest::newRow("sobrantes asignados a otro") << Caso::SobrantesAsignados << Estado::BoletosTomados << 0;
        QTest::newRow("sobrantes borrados") << Caso::SobrantesBorrados << Estado::BoletosTomados << 0;
        QTest::newRow("servicio con otro libreco") << Caso::ServicioTomado << Estado::ServicioTomado << 0;
        QTest::newRow("anterior al registro") << Caso::AnteriorAlRegistro << Estado::AnteriorAlRegistro << 0;
    }

    void anular()
    {
        QFETCH(Caso, caso);
        QFETCH(Estado, esperado);
        QFETCH(int, anulados);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Oficina(b);
        // Here a V of 10 is settled before the snapshot, so the run to undo is the N from kPrimero
        // + 10 and the snapshot already holds the V.
        if (caso == Caso::NTrasOtraRun)
            Rendir(s, "V", kPrimero, 10);
        // The state before the run to undo; a successful reversal must return to exactly this.
        const QStringList antes = Foto(s);

        // The run to undo, then what happened after it.
        qint32 desde = kPrimero;
        switch (caso) {
            case Caso::VParcial:
            case Caso::PosteriorParcial:
            case Caso::PosteriorQueFinaliza:
            case Caso::AnteriorAlRegistro:
                Rendir(s, "V", kPrimero, 10);
                break;
            case Caso::AQueFinaliza:
            case Caso::ServicioTomado:
                // A run of 50 from kPrimero uses tickets 12000101 to 12000150, the whole booklet.
                Rendir(s, "A", kPrimero, 50);
                break;
            case Caso::VQueDesasigna:
                // The extra argument settles the run and unassigns the booklet, so its leftover
                // tickets return to free stock.
                Rendir(s, "V", kPrimero, 10, true);
                break;
            case Caso::NTrasOtraRun:
                desde = kPrimero + 10;
                Rendir(s, "N", desde);
                break;
            case Caso::SobrantesAsignados:
            case Caso::SobrantesBorrados:
                Rendir(s, "N", kPrimero);
                break;
        }
        // The run is captured as the query shows it now, before any later event changes the
        // booklet.
        const rendicion::RunRendido run = RunEn(s, desde);
        QVERIFY(run.pid != 0);
        switch (caso) {
            case Caso::PosteriorParcial:
                // A later V from kPrimero + 10 means the run to undo is no longer the booklet's
                // last.
                Rendir(s, "V", kPrimero + 10, 5);
                break;
            case Caso::PosteriorQueFinaliza:
                Rendir(s, "N", kPrimero + 10);
                break;
            case Caso::SobrantesAsignados: {
                auto otro = ViajeDePrueba(kViaje.addDays(1), 9000077);
                // The leftovers of the N run are free again from kPrimero; assigning them
                // elsewhere takes the tickets the reversal would bring back.
                QVERIFY(librecos::AsignarLibreco(s, otro, Libre(s, kPrimero)));
                break;
            }
            case Caso::SobrantesBorrados:
                QVERIFY(librecos::BorrarRango(s, Libre(s, kPrimero)));
                break;
            case Caso::ServicioTomado:
                // The A of 50 finished the booklet; a new booklet assigned to the same trip date
                // takes the service the reversal would need.
                QVERIFY(librecos::AsignarLibreco(s, ViajeDePrueba(kViaje, 9000099), Libre(s, kUltimo + 1)));
                break;
            case Caso::AnteriorAlRegistro:
                // Moving PrimerRun past the run's pid places the run before the ledger's records
                // began.
                b.Sql("UPDATE VersionEsquema SET PrimerRun = ?", {run.pid + 1});
                break;
            default:
                break;
        }
        // A run older than the ledger is outside its balance.
        QCOMPARE(conciliacion::Conciliar(s).cuadra(), caso != Caso::AnteriorAlRegistro);
        // The state just before the attempt; a refused reversal must leave it unchanged.
        const QStringList previo = Foto(s);
        const int anotados = Contar(s, "Movimientos");

        const anulacion::Resultado r = anulacion::Anular(s, run, Pedido());
        QCOMPARE(r.estado, esperado);
        QVERIFY(!anulacion::Mensaje(r).isEmpty());
        // A refused reversal writes nothing: the tables and the ledger row count are both as
        // before.
        if (esperado != Estado::Hecha) {
            QCOMPARE(Foto(s), previo);
            QCOMPARE(Contar(s, "Movimientos"), anotados);
            return;
        }
        // A completed reversal restores exactly the state before the run.
        QCOMPARE(Foto(s), antes);
        QVERIFY(conciliacion::Conciliar(s).cuadra());
        QVERIFY(!rendicion::RunDelBoleto(s, desde));
        QCOMPARE(Contar(s, "Movimientos"), anotados + anulados);
        const QVector<libro::Movimiento> filas = Anulaciones(s);
        QCOMPARE(filas.size(), anulados);
        const libro::Movimiento& m = filas.first();
        QCOMPARE(m.Usuario, QString("ana"));
        QCOMPARE(m.Autoriza, QString("dora"));
        QCOMPARE(m.Motivo, QString("Código equivocado"));
        QCOMPARE(m.Desde, std::optional<qint32>(desde));
        // The reversal of an N run covers up to the booklet's last ticket; other runs cover their
        // own range.
        QCOMPARE(m.Hasta, std::optional<qint32>(run.codigo == "N" ? kUltimo : qint32(run.hasta())));
        QCOMPARE(m.NrSerie, std::optional<qint32>(kSerie));
        QCOMPARE(m.Servicio, std::optional<qint32>(17));
        QCOMPARE(m.FechaViaje, kViaje);
        // The ticket's history shows the settlement, then its reversal.
        const QVector<libro::Movimiento> historia = libro::HistoriaBoleto(s, QString::number(desde)).movimientos;
        QStringList codigos;
        for (const libro::Movimiento& h : historia)
            codigos << h.Codigo;
        // The ticket's history ends with the reversal, and the matching settlement appears before
        // it.
        QCOMPARE(codigos.last(), QString("RENDICION_ANULADA"));
        const qsizetype rendida = codigos.indexOf("RENDICION_" + run.codigo);
        QVERIFY2(rendida >= 0 && rendida < codigos.indexOf("RENDICION_ANULADA"), qPrintable(codigos.join(' ')));
    }

    // Undone from the last run back, one after another, the booklet returns to untouched.
    void anularUnaTrasOtra()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Oficina(b);
        const QStringList entregado = Foto(s);
        Rendir(s, "V", kPrimero, 10);
        Rendir(s, "A", kPrimero + 10, 2);
        Rendir(s, "N", kPrimero + 12);
        // The first run cannot be undone while two later runs exist.
        QCOMPARE(anulacion::Anular(s, RunEn(s, kPrimero), Pedido()).estado, Estado::NoEsLaUltima);
        // Undone newest first: each reversal leaves the previous run as the booklet's last.
        for (qint32 desde : {kPrimero + 12, kPrimero + 10, kPrimero})
            QCOMPARE(anulacion::Anular(s, RunEn(s, desde), Pedido()).estado, Estado::Hecha);
        QCOMPARE(Foto(s), entregado);
        QVERIFY(conciliacion::Conciliar(s).cuadra());
    }

    void aprobacion_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("contra");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<Estado>("esperado");
        QTest::addColumn<bool>("rechazoAnotado");  // a refused log-in row, as for a log-in
        QTest::newRow("sin motivo") << "dora"
                                    << "clave-dora"
                                    << "" << Estado::SinMotivo << false;
        QTest::newRow("motivo en blanco") << "dora"
                                          << "clave-dora"
                                          << "  \t" << Estado::SinMotivo << false;
        QTest::newRow("motivo largo") << "dora"
                                      << "clave-dora" << QString(256, 'x') << Estado::MotivoInvalido << false;
        QTest::newRow("motivo con nulo") << "dora"
                                         << "clave-dora" << QString("a") + QChar(0) + "b" << Estado::MotivoInvalido
                                         << false;
        QTest::newRow("el mismo usuario") << "ana"
                                          << "clave-ana"
                                          << "x" << Estado::MismoUsuario << false;
        // Approvers are matched without regard to case, so ANA is still the clerk at work.
        QTest::newRow("el mismo, en mayúsculas") << "ANA"
                                                 << "clave-ana"
                                                 << "x" << Estado::MismoUsuario << false;
        QTest::newRow("nivel 1") << "beto"
                                 << "clave-beto"
                                 << "x" << Estado::NivelInsuficiente << false;
        QTest::newRow("inhabilitado") << "ciro"
                                      << "clave-ciro"
                                      << "x" << Estado::AutorizanteInhabilitado << true;
        QTest::newRow("clave incorrecta") << "dora"
                                          << "secreta-9"
                                          << "x" << Estado::NoAutorizado << true;
        // An unknown user gives the same state as a wrong password for a real one.
        QTest::newRow("usuario inexistente") << "nadie"
                                             << "secreta-9"
                                             << "x" << Estado::NoAutorizado << true;
    }

    void aprobacion()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, contra);
        QFETCH(QString, motivo);
        QFETCH(Estado, esperado);
        QFETCH(bool, rechazoAnotado);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Oficina(b);
        Rendir(s, "V", kPrimero, 10);
        const QStringList antes = Foto(s);
        const int movimientos = Contar(s, "Movimientos");

        const anulacion::Resultado r = anulacion::Anular(s, RunEn(s, kPrimero), {motivo, usuario, contra});
        QCOMPARE(r.estado, esperado);
        QCOMPARE(Foto(s), antes);
        // A recorded refusal is the only ledger row an unapproved reversal may add.
        QCOMPARE(Contar(s, "Movimientos"), movimientos + (rechazoAnotado ? 1 : 0));
        QCOMPARE(Contar(s, "Movimientos WHERE Operacion = 'INGRESO_RECHAZADO' AND Usuario = ?", {usuario}),
                 rechazoAnotado ? 1 : 0);
        // The password typed is nowhere in the ledger.
        QCOMPARE(Contar(s, "Movimientos WHERE Detalle LIKE ?", {"%" + contra + "%"}), 0);
        // Approving does not switch the session's user.
        QCOMPARE(s.estado.UsuarioActual, QString("ana"));
    }

    // The reason is kept as typed: quotes, accents and characters outside the basic plane.
    void motivoComoSeEscribio()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Oficina(b);
        Rendir(s, "A", kPrimero, 3);
        // Quotes, accents, an emoji outside the basic plane and 200 accented characters test that
        // the reason round-trips unchanged.
        const QString motivo = QString::fromUtf8("Cargó \"V\" por 'A'; ñandú 😀 — O'Brien") + QString(200, u'é');
        QCOMPARE(anulacion::Anular(s, RunEn(s, kPrimero), Pedido("dora", motivo)).estado, Estado::Hecha);
        QCOMPARE(Anulaciones(s).value(0).Motivo, motivo);
        // The full detail text also carries the whole reason.
        QVERIFY(libro::DetalleCompleto(Anulaciones(s).value(0)).contains(motivo));
    }

    // Two offices undo the same run at once: one does, the other finds it gone.
    void dosOficinasALaVez()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Oficina(b);
        Rendir(s, "V", kPrimero, 10);
        const rendicion::RunRendido run = RunEn(s, kPrimero);
        anulacion::Resultado primera, segunda;
        QString error;
        {
            // The first session holds its transaction open while the second session, on another
            // thread, tries the same reversal.
            Transaccion t1(s);
            primera = anulacion::Anular(s, run, Pedido());
            OtraOficina otra(b, [&](Sesion& s2) {
                s2.estado.UsuarioActual = "beto";
                segunda = anulacion::Anular(s2, run, Pedido());
            });
            // The pause gives the second session time to block on the lock before the first
            // commits.
            QThread::msleep(300);  // lets the other office reach the lock
            t1.Confirmar();
            // Esperar waits for the second session to finish and returns its error text, empty
            // when it raised none.
            error = otra.Esperar();
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(primera.estado, Estado::Hecha);
        // After the first commit, the second session no longer finds the run.
        QCOMPARE(segunda.estado, Estado::RunNoEncontrada);
        QCOMPARE(Anulaciones(s).size(), 1);
        // Exactly one booklet starts at kPrimero again, so the reversal was applied once.
        QCOMPARE(Contar(s, "Librecos WHERE DESDE = ?", {kPrimero}), 1);
        QVERIFY(conciliacion::Conciliar(s).cuadra());
    }
};

PRUEBA_GUILESS_MAIN(TstAnulacion)
#include "tst_anulacion.moc"
