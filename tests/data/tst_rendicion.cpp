/*
 * Exercises ticket-booklet settlement against a fresh database per test. GuardarRendicion records
 * a run of tickets. BuscarLibreco finds a booklet by its first unsettled ticket (mode 0) or a
 * recorded run (mode 1). ActualizarDatoLibreco corrects a bus or driver number, and
 * ListarLibrecosPendientes lists old unsettled booklets. Each test seeds rows with raw SQL, mostly
 * through Libreco, calls one function, then checks the tables with COUNT queries through Contar
 * and compares lookups field by field through Campos, where kVacio means not found.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Rendicion.h"
#include "startup/Consulta.h"

#include <QTest>
#include <QThread>

using namespace rendicion;

// Needed so Rendicion and Correccion can be QTest data columns read back with QFETCH.
Q_DECLARE_METATYPE(Rendicion)
Q_DECLARE_METATYPE(Correccion)

namespace {

// Booklet date, stored in Librecos.FECHA and the stock row; BuscarLibreco mode 0 returns it as
// FechaAux ("10/01/2026").
const QDate kAsignado(2026, 1, 10);
// Travel date of service 17; Run sends it as "05/03/2026", and DatosLibrecos must store it as this
// date.
const QDate kViaje(2026, 3, 5);
// Recording date that Run sends in FechaAux as "16/03/2026"; it must come back as fechacarga.
const QDate kCarga(2026, 3, 16);
// The booklet holds 50 tickets, kPrimero to kUltimo inclusive.
constexpr int kPrimero = 12000101;
constexpr int kUltimo = 12000150;

// Booklet 1, serial 42, on stock row 7 (12000101-12000150), assigned to service 17 on kViaje.
void Libreco(BaseDePrueba& b, int desde = kPrimero)
{
    // Stock row 7 stays assigned (Asignado 1) to booklet 1 while the booklet is in use.
    b.Sql(
        "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) VALUES (7, ?, ?, '12', 1, ?, 1)",
        {kPrimero, kUltimo, kAsignado});
    // desde lets a test start the booklet part-way, e.g. 12000111 after a run of 10 from kPrimero,
    // leaving 40 tickets.
    b.Sql(
        "INSERT INTO Librecos (PID, FECHA, HORA, ORIGEN, DESTINO, DESDE, HASTA, FORMULA, NRSERIE, nrointerno, "
        "conductor1) VALUES (1, ?, '08:30', 'Norte', 'Sur', ?, ?, 12, 42, 44, 301)",
        {kAsignado, desde, kUltimo});
    // Without this assignment row, mode 0 lookups and settlements do not find the booklet.
    b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (1, ?, 17, 1, 7)",
          {kViaje});
}

// The booklet as the settlement screen shows it, and one run of it.
RendicionReg Run(const QString& codigo, int nro, int cantidad, bool desasignar)
{
    // Fields mirror the Libreco fixture; Desde follows nro, so a run always claims to start at the
    // booklet's first ticket.
    RendicionReg r;
    r.PID = 1;
    r.Formula = "12";
    r.Desde = QString::number(nro);
    r.Hasta = QString::number(kUltimo);
    r.Fecha = "05/03/2026";
    r.Hora = "08:30";
    r.Origen = "Norte";
    r.Destino = "Sur";
    r.Interno = "44";
    r.Conductor1 = "301";
    // Serial padded to seven digits, as lookups return it; stored as the number 42.
    r.NrSerie = "0000042";
    // FechaAux must be dd/MM/yyyy; the ISO form is refused in datoIlegible.
    r.FechaAux = "16/03/2026";
    r.Codigo = codigo;
    r.NroBoleto = nro;
    r.Cantidad = static_cast<qint16>(cantidad);
    r.Desasignar = desasignar;
    return r;
}

// sql is the text after FROM: a table name, optionally with a WHERE clause bound to valores.
int Contar(Sesion& s, const QString& sql, const QVariantList& valores = {})
{
    return Escalar(s, "SELECT COUNT(*) FROM " + sql, valores)->toInt();
}

// Flattens a record in a fixed order so one QCOMPARE checks every field and names the difference.
QStringList Campos(const LibrecoReg& r)
{
    return {QString::number(r.PID),
            r.Formula,
            r.Desde,
            r.Hasta,
            r.Fecha,
            r.Hora,
            r.Origen,
            r.Destino,
            r.Interno,
            r.Conductor1,
            r.Conductor2,
            r.FechaAux,
            r.Estado,
            r.NrSerie,
            QString::number(r.CantBoletos)};
}

// A default record's fields, e.g. PID "0" and CantBoletos "0": what a lookup that finds nothing
// must return.
const QStringList kVacio = Campos(LibrecoReg());

// A refused settlement leaves every table as the fixture of Libreco(b, 12000111) made it.
void NadaGuardado(Sesion& s)
{
    // No run recorded in either table.
    QCOMPARE(Contar(s, "DatosLibrecos"), 0);
    QCOMPARE(Contar(s, "BoletosUtilizados"), 0);
    // The booklet row still starts at 12000111.
    QCOMPARE(Contar(s, "Librecos WHERE DESDE <> 12000111"), 0);
    // The stock row still starts at kPrimero and stays assigned to booklet 1.
    QCOMPARE(Contar(s, "BOLETOS WHERE Asignado <> 1 OR Desde <> ? OR NroLibreco <> 1", {kPrimero}), 0);
}

}  // namespace

class TstRendicion : public QObject {
    Q_OBJECT

private slots:
    void guardar_data()
    {
        QTest::addColumn<bool>("previo");  // a run "V" of 10 from 12000101 is recorded first
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("nro");
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<bool>("desasignar");
        QTest::addColumn<int>("desdeLibreco");  // 0: the booklet and its assignment are gone
        QTest::addColumn<int>("desdeStock");    // 0: the stock row is gone
        QTest::addColumn<int>("guardada");      // Cantidad stored with the run
        QTest::addColumn<int>("clave");         // key of the new DatosLibrecos and BoletosUtilizados rows
        // 12000101 + 10 = 12000111 becomes the booklet's first ticket; the stock row keeps its own
        // Desde.
        QTest::newRow("V 10, booklet stays")
            << false << "V" << kPrimero << 10 << false << 12000111 << kPrimero << 10 << 1;
        // After the earlier run, 12000111 + 40 - 1 = 12000150 is the last ticket, so booklet,
        // assignment and stock row all go.
        QTest::newRow("A 40 to the last ticket") << true << "A" << 12000111 << 40 << true << 0 << 0 << 40 << 2;
        // 12000111 + 39 = 12000150 is left unused, so the stock row is cut to start there and
        // unassigned.
        QTest::newRow("V 39, last ticket back to stock")
            << true << "V" << 12000111 << 39 << true << 0 << 12000150 << 39 << 2;
        // "N" returns every remaining ticket to stock from 12000111 and stores Cantidad 0, even
        // though 7 was sent.
        QTest::newRow("N returns the rest") << true << "N" << 12000111 << 7 << true << 0 << 12000111 << 0 << 2;
        // Reaching the last ticket ends the booklet even with desasignar false.
        QTest::newRow("V to the last ticket finishes unasked")
            << true << "V" << 12000111 << 40 << false << 0 << 0 << 40 << 2;
        QTest::newRow("A of the whole booklet finishes unasked")
            << false << "A" << kPrimero << 50 << false << 0 << 0 << 50 << 1;
        QTest::newRow("N finishes the booklet unasked")
            << false << "N" << kPrimero << 1 << false << 0 << kPrimero << 0 << 1;
    }

    void guardar()
    {
        QFETCH(bool, previo);
        QFETCH(QString, codigo);
        QFETCH(int, nro);
        QFETCH(int, cantidad);
        QFETCH(bool, desasignar);
        QFETCH(int, desdeLibreco);
        QFETCH(int, desdeStock);
        QFETCH(int, guardada);
        QFETCH(int, clave);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Libreco(b);
        if (previo)
            QCOMPARE(GuardarRendicion(s, Run("V", kPrimero, 10, false)), Rendicion::Guardada);

        // The run under test, recorded after the optional earlier run.
        QCOMPARE(GuardarRendicion(s, Run(codigo, nro, cantidad, desasignar)), Rendicion::Guardada);

        // desdeLibreco of 0 also makes the DESDE = 0 count below expect zero rows.
        const bool queda = desdeLibreco != 0;
        QCOMPARE(Contar(s, "Librecos WHERE DESDE = ?", {desdeLibreco}), queda ? 1 : 0);
        QCOMPARE(Contar(s, "Librecos"), queda ? 1 : 0);
        QCOMPARE(Contar(s, "ServiciosAsig"), queda ? 1 : 0);
        QCOMPARE(Contar(s, "BOLETOS"), desdeStock ? 1 : 0);
        // The stock row stays assigned to booklet 1 (Asignado and NroLibreco 1) only while the
        // booklet stays; once tickets go back to stock both become 0.
        if (desdeStock)
            QCOMPARE(Contar(s, "BOLETOS WHERE PID = 7 AND Desde = ? AND Hasta = ? AND Asignado = ? AND NroLibreco = ?",
                            {desdeStock, kUltimo, queda ? 1 : 0, queda ? 1 : 0}),
                     1);

        // Keys run on from 1 in both tables, one pair per run.
        QCOMPARE(Contar(s, "DatosLibrecos"), clave);
        QCOMPARE(Contar(s, "BoletosUtilizados"), clave);
        // The run's header row, keyed by clave.
        Consulta d(s,
                   "SELECT Fecha, Hora, Origen, Destino, FORMULA, NroInterno, conductor1, conductor2, NrSerie "
                   "FROM DatosLibrecos WHERE Pid = ?",
                   {clave});
        QVERIFY(d.Siguiente());
        QCOMPARE(d.Valor(0).toDate(), kViaje);
        // NrSerie was sent as "0000042" and reads back as 42; the FORMULA column holds "12".
        QCOMPARE(
            (QStringList{d.Valor(1).toString(), d.Valor(2).toString(), d.Valor(3).toString(), d.Valor(4).toString(),
                         d.Valor(5).toString(), d.Valor(6).toString(), d.Valor(8).toString()}),
            (QStringList{"08:30", "Norte", "Sur", "12", "44", "301", "42"}));
        // Conductor2 is left empty by Run and must be stored as NULL.
        QVERIFY(d.Valor(7).isNull());
        d.Cerrar();
        // Numero repeats the key, and NroBoleto is the run's first ticket.
        Consulta u(s, "SELECT Numero, NroBoleto, Codigo, Cantidad, fechacarga FROM BoletosUtilizados WHERE PID = ?",
                   {clave});
        QVERIFY(u.Siguiente());
        QCOMPARE(u.Valor(0).toInt(), clave);
        QCOMPARE(u.Valor(1).toInt(), nro);
        QCOMPARE(u.Valor(2).toString(), codigo);
        QCOMPARE(u.Valor(3).toInt(), guardada);
        QCOMPARE(u.Valor(4).toDate(), kCarga);
        u.Cerrar();

        // The lookups follow: the booklet by its new first ticket only while it stays, the run by
        // its last ticket unless it is an empty "N".
        QCOMPARE(BuscarLibreco(s, nro, 0).PID, 0);
        // E.g. V of 10 from 12000101 finds booklet 1 at 12000111; a finished booklet is found
        // nowhere.
        QCOMPARE(BuscarLibreco(s, nro + guardada, 0).PID, queda ? 1 : 0);
        // The run's last ticket is nro + Cantidad - 1, e.g. 12000110 for V of 10; for "N"
        // (Cantidad 0) this probes nro and must find nothing.
        QCOMPARE(BuscarLibreco(s, nro + qMax(guardada, 1) - 1, 1).PID, guardada ? clave : 0);
    }

    // The run must be the one the office saw on the booklet as it is now; otherwise nothing moves.
    void rechazada_data()
    {
        // Raw SQL run after the fixture, or empty for none.
        QTest::addColumn<QString>("cambio");  // applied to the fixture first
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("nro");
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<bool>("desasignar");
        QTest::addColumn<Rendicion>("resultado");
        // The fixture starts the booklet at 12000111, so kPrimero no longer opens it.
        QTest::newRow("already settled run") << ""
                                             << "V" << kPrimero << 10 << false << Rendicion::NoEsPrimerBoleto;
        QTest::newRow("ticket inside the booklet") << ""
                                                   << "V" << 12000120 << 5 << false << Rendicion::NoEsPrimerBoleto;
        // 12000111 + 41 - 1 = 12000151 lies past 12000150.
        QTest::newRow("past the last ticket") << ""
                                              << "V" << 12000111 << 41 << true << Rendicion::PasaDelFinal;
        QTest::newRow("booklet gone") << "DELETE FROM Librecos"
                                      << "V" << 12000111 << 1 << false << Rendicion::LibrecoNoEncontrado;
        // The booklet keeps its key but no longer carries the run's serial 42.
        QTest::newRow("key now another booklet's") << "UPDATE Librecos SET NRSERIE = 9000043"
                                                   << "V" << 12000111 << 1 << false << Rendicion::LibrecoNoEncontrado;
        // Freeing the rest needs the stock row.
        QTest::newRow("no stock row to free") << "DELETE FROM BOLETOS"
                                              << "A" << 12000111 << 1 << true << Rendicion::SinStock;
        // "N" needs the stock row even with no ticket and desasignar false.
        QTest::newRow("N without stock row") << "DELETE FROM BOLETOS"
                                             << "N" << 12000111 << 0 << false << Rendicion::SinStock;
        QTest::newRow("unknown code") << ""
                                      << "X" << 12000111 << 1 << false << Rendicion::DatosInvalidos;
        QTest::newRow("run of no ticket") << ""
                                          << "V" << 12000111 << 0 << false << Rendicion::DatosInvalidos;
        // 51 is refused as bad data, whereas 41 gave PasaDelFinal, so this check comes first.
        QTest::newRow("run of 51") << ""
                                   << "A" << 12000111 << 51 << false << Rendicion::DatosInvalidos;
    }

    void rechazada()
    {
        QFETCH(QString, cambio);
        QFETCH(QString, codigo);
        QFETCH(int, nro);
        QFETCH(int, cantidad);
        QFETCH(bool, desasignar);
        QFETCH(Rendicion, resultado);
        BASE_DE_PRUEBA(b);
        // Booklet already moved on to 12000111, the state NadaGuardado checks.
        Libreco(b, 12000111);
        if (!cambio.isEmpty())
            b.Sql(cambio);
        QCOMPARE(GuardarRendicion(b.sesion(), Run(codigo, nro, cantidad, desasignar)), resultado);
        NadaGuardado(b.sesion());
        // The assignment survives every refusal.
        QCOMPARE(Contar(b.sesion(), "ServiciosAsig"), 1);
    }

    void datoIlegible_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("valor");
        QTest::newRow("travel date") << "Fecha"
                                     << "31/02/2026";
        QTest::newRow("no travel date") << "Fecha"
                                        << "";
        QTest::newRow("recording date") << "FechaAux"
                                        << "2026-03-16";
        QTest::newRow("bus number") << "Interno"
                                    << "4a";
        // 2147483648 is one above the largest 32-bit signed value.
        QTest::newRow("driver past 32 bits") << "Conductor1"
                                             << "2147483648";
        QTest::newRow("serial") << "NrSerie"
                                << "x";
    }

    void datoIlegible()
    {
        QFETCH(QString, campo);
        QFETCH(QString, valor);
        // Pointers to members let each data row pick which field of the run to spoil.
        const QMap<QString, QString LibrecoReg::*> campos{{"Fecha", &LibrecoReg::Fecha},
                                                          {"FechaAux", &LibrecoReg::FechaAux},
                                                          {"Interno", &LibrecoReg::Interno},
                                                          {"Conductor1", &LibrecoReg::Conductor1},
                                                          {"NrSerie", &LibrecoReg::NrSerie}};
        BASE_DE_PRUEBA(b);
        Libreco(b, 12000111);
        // Each row changes only one field of this run; every row's key is in campos.
        RendicionReg r = Run("N", 12000111, 0, true);
        r.*campos.value(campo) = valor;
        QCOMPARE(GuardarRendicion(b.sesion(), r), Rendicion::DatosInvalidos);
        NadaGuardado(b.sesion());
    }

    // A statement that fails after the booklet moved on takes the whole run back with it.
    void fallaAMitad()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Libreco(b);
        // With the run table gone, the save fails partway after earlier statements have run.
        b.Sql("DROP TABLE BoletosUtilizados");
        // V of 50 from kPrimero would finish the booklet, so its removal and the stock release
        // must also be undone.
        QVERIFY_THROWS_EXCEPTION(ErrorBD, GuardarRendicion(s, Run("V", kPrimero, 50, true)));
        // Booklet, assignment and stock assignment are back as seeded, and no header row remains.
        QCOMPARE(Contar(s, "Librecos WHERE DESDE = ?", {kPrimero}), 1);
        QCOMPARE(Contar(s, "DatosLibrecos"), 0);
        QCOMPARE(Contar(s, "ServiciosAsig"), 1);
        QCOMPARE(Contar(s, "BOLETOS WHERE Asignado = 1"), 1);
    }

    // Two offices settle the same run at once: the second waits for the first, then finds the
    // booklet moved on (or gone) and records nothing.
    void dosOficinasMismoRun_data()
    {
        QTest::addColumn<bool>("desasignar");
        QTest::addColumn<Rendicion>("segunda");
        QTest::newRow("booklet stays") << false << Rendicion::NoEsPrimerBoleto;
        QTest::newRow("booklet finished") << true << Rendicion::LibrecoNoEncontrado;
    }

    void dosOficinasMismoRun()
    {
        QFETCH(bool, desasignar);
        QFETCH(Rendicion, segunda);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Libreco(b);
        const RendicionReg run = Run("V", kPrimero, 10, desasignar);
        // Set from the other thread; read only after Esperar.
        Rendicion otraRendicion = Rendicion::Guardada;
        QString error;
        {
            // Holds the first office's transaction open so the second must wait for its locks.
            Transaccion t1(s);
            QCOMPARE(GuardarRendicion(s, run), Rendicion::Guardada);
            // Runs the same save on a second session of the same database.
            OtraOficina otra(b, [&](Sesion& s2) { otraRendicion = GuardarRendicion(s2, run); });
            QThread::msleep(200);  // lets the other office reach the lock
            // Committing releases the other office, which must now see the booklet as moved on.
            t1.Confirmar();
            // Returns the other office's error text, empty when it finished cleanly.
            error = otra.Esperar();
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(otraRendicion, segunda);
        QCOMPARE(Contar(s, "BoletosUtilizados"), 1);
        QCOMPARE(Contar(s, "DatosLibrecos"), 1);
        // With desasignar, the 40 remaining tickets go back to stock and the booklet row is
        // removed.
        QCOMPARE(Contar(s, "Librecos WHERE DESDE = 12000111"), desasignar ? 0 : 1);
    }

    void buscarPorPrimerBoleto_data()
    {
        QTest::addColumn<int>("desde");  // the booklet's first unsettled ticket
        QTest::addColumn<bool>("asignado");
        QTest::addColumn<int>("nro");
        QTest::addColumn<bool>("encontrado");
        // Mode 0 matches only the booklet's current first ticket.
        QTest::newRow("first ticket") << kPrimero << true << kPrimero << true;
        QTest::newRow("ticket inside") << kPrimero << true << 12000102 << false;
        QTest::newRow("first ticket after a run of 10") << 12000111 << true << 12000111 << true;
        QTest::newRow("start of the settled run") << 12000111 << true << kPrimero << false;
        // The booklet is shown only with its assigned service.
        QTest::newRow("booklet without its service") << kPrimero << false << kPrimero << false;
        // Left with no ticket by an earlier version: its first ticket is the next booklet's.
        QTest::newRow("booklet with no ticket left") << 12000151 << true << 12000151 << false;
    }

    void buscarPorPrimerBoleto()
    {
        QFETCH(int, desde);
        QFETCH(bool, asignado);
        QFETCH(int, nro);
        QFETCH(bool, encontrado);
        BASE_DE_PRUEBA(b);
        Libreco(b, desde);
        if (!asignado)
            b.Sql("DELETE FROM ServiciosAsig");
        // Fecha is the service's travel date, FechaAux the booklet date, Estado empty, the serial
        // padded to seven digits.
        const QStringList esperado{
            "1",   "12", QString::number(desde), "12000150", "05/03/2026", "08:30", "Norte", "Sur", "44",
            "301", "",   "10/01/2026",           "",         "0000042",    "0"};
        QCOMPARE(Campos(BuscarLibreco(b.sesion(), nro, 0)), encontrado ? esperado : kVacio);
    }

    void buscarRunRendido_data()
    {
        QTest::addColumn<int>("nro");
        QTest::addColumn<QStringList>("run");  // PID, Desde, Hasta, Estado; empty: not found
        // Mode 1 finds run 1 by its first ticket and by its last ticket, 12000101 + 10 - 1 =
        // 12000110.
        QTest::newRow("first ticket of a run") << kPrimero << QStringList{"1", "12000101", "12000110", "Vendido"};
        QTest::newRow("last ticket of a run") << 12000110 << QStringList{"1", "12000101", "12000110", "Vendido"};
        // A run of 0 tickets covers no ticket, so nothing is found.
        QTest::newRow("ticket after it, where an empty N run starts") << 12000111 << QStringList{};
        QTest::newRow("ticket before any run") << 12000100 << QStringList{};
        // 12000201 + 50 - 1 = 12000250.
        QTest::newRow("last ticket of a run of 50") << 12000250 << QStringList{"3", "12000201", "12000250", "Anulado"};
        QTest::newRow("ticket after a run of 50") << 12000251 << QStringList{};
        // Codes other than V and A come back unchanged in Estado.
        QTest::newRow("other code as stored") << 12000301 << QStringList{"4", "12000301", "12000301", "X"};
    }

    void buscarRunRendido()
    {
        QFETCH(int, nro);
        QFETCH(QStringList, run);
        BASE_DE_PRUEBA(b);
        // Each entry is key, first ticket, code and count; the key serves as PID and Numero.
        const QList<QVariantList> runs{
            {1, kPrimero, "V", 10}, {2, 12000111, "N", 0}, {3, 12000201, "A", 50}, {4, 12000301, "X", 1}};
        for (const QVariantList& r : runs) {
            b.Sql(
                "INSERT INTO DatosLibrecos (Pid, Fecha, Hora, Origen, Destino, FORMULA, NroInterno, conductor1, "
                "NrSerie) "
                "VALUES (?, ?, '08:30', 'Norte', 'Sur', '12', 44, 301, 42)",
                {r[0], kViaje});
            b.Sql(
                "INSERT INTO BoletosUtilizados (PID, Numero, NroBoleto, Codigo, Cantidad, fechacarga) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                {r[0], r[0], r[1], r[2], r[3], kCarga});
        }
        // Hasta is the run's last ticket and FechaAux its recording date.
        const QStringList esperado =
            run.isEmpty() ? kVacio
                          : QStringList{run[0], "12",  run[1], run[2],       "05/03/2026", "08:30", "Norte", "Sur",
                                        "44",   "301", "",     "16/03/2026", run[3],       "42",    "0"};
        QCOMPARE(Campos(BuscarLibreco(b.sesion(), nro, 1)), esperado);
    }

    // A failing database is an error the screen shows, never a ticket "not found".
    void errorDeBase_data()
    {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QString>("tabla");
        QTest::newRow("assigned booklet") << 0 << "ServiciosAsig";
        QTest::newRow("settled run") << 1 << "BoletosUtilizados";
    }

    void errorDeBase()
    {
        QFETCH(int, modo);
        QFETCH(QString, tabla);
        BASE_DE_PRUEBA(b);
        Libreco(b);
        // Each mode reads the dropped table, so a lookup must throw instead of returning kVacio.
        b.Sql("DROP TABLE " + tabla);
        // Mode 0 reads ServiciosAsig and mode 1 reads BoletosUtilizados.
        QVERIFY_THROWS_EXCEPTION(ErrorBD, BuscarLibreco(b.sesion(), kPrimero, static_cast<qint16>(modo)));
    }

    void actualizarDato_data()
    {
        // 0 is nrointerno, 1 conductor1, 2 conductor2, matching the columnas order below.
        QTest::addColumn<int>("campo");
        QTest::addColumn<qint64>("valor");
        QTest::addColumn<int>("serie");
        // visto is the PID of the booklet seen, which must still carry the serial.
        QTest::addColumn<int>("visto");
        QTest::addColumn<Correccion>("resultado");
        QTest::newRow("bus") << 0 << qint64(55) << 9000042 << 1 << Correccion::Hecha;
        // The largest 32-bit signed value is accepted.
        QTest::newRow("driver") << 1 << qint64(2147483647) << 9000042 << 2 << Correccion::Hecha;
        QTest::newRow("second driver") << 2 << qint64(302) << 9000042 << 1 << Correccion::Hecha;
        QTest::newRow("past 32 bits") << 0 << qint64(2147483648) << 9000042 << 1 << Correccion::Rechazada;
        QTest::newRow("unknown field") << 3 << qint64(55) << 9000042 << 1 << Correccion::Rechazada;
        // No booklet carries this serial.
        QTest::newRow("unknown serial") << 0 << qint64(55) << 9000044 << 1 << Correccion::SinLibreco;
        // The booklet seen was finished and its key went to a booklet with another serial.
        QTest::newRow("booklet seen gone") << 0 << qint64(55) << 9000042 << 3 << Correccion::SinLibreco;
    }

    void actualizarDato()
    {
        QFETCH(int, campo);
        QFETCH(qint64, valor);
        QFETCH(int, serie);
        QFETCH(int, visto);
        QFETCH(Correccion, resultado);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        // Booklets 1 and 2 share a serial; booklet 3 has another. All three start with no bus or
        // driver.
        for (const QVariantList& l : QList<QVariantList>{{1, 9000042}, {2, 9000042}, {3, 9000043}})
            b.Sql("INSERT INTO Librecos (PID, FECHA, DESDE, HASTA, NRSERIE) VALUES (?, ?, 1, 50, ?)",
                  {l[0], kAsignado, l[1]});

        QCOMPARE(ActualizarDatoLibreco(s, valor, static_cast<qint16>(campo), serie, visto), resultado);

        // Every booklet with the serial changes, and only the field asked for.
        const bool hecha = resultado == Correccion::Hecha;
        const QStringList columnas{"nrointerno", "conductor1", "conductor2"};
        for (int c = 0; c < columnas.size(); ++c) {
            Consulta q(
                s, "SELECT PID, " + columnas[c] + " FROM Librecos WHERE " + columnas[c] + " IS NOT NULL ORDER BY PID");
            // A correction writes valor to booklets 1 and 2 only, in the chosen column; any other
            // result leaves every column NULL.
            for (int pid : (hecha && c == campo) ? QList<int>{1, 2} : QList<int>{}) {
                QVERIFY(q.Siguiente());
                QCOMPARE(q.Valor(0).toInt(), pid);
                QCOMPARE(q.Valor(1).toLongLong(), valor);
            }
            QVERIFY(!q.Siguiente());
        }
    }

    void pendientes_data()
    {
        QTest::addColumn<QDate>("limite");
        QTest::addColumn<QList<int>>("pids");
        QTest::addColumn<int>("cantidad");
        // Server date 15/03/2026: the limit is ten days before.
        QTest::newRow("limit 05/03/2026") << QDate(2026, 3, 5) << QList<int>{1, 3} << 2;
        QTest::newRow("limit 04/03/2026") << QDate(2026, 3, 4) << QList<int>{3} << 1;
        // An empty list reports Cantidad -1, not 0.
        QTest::newRow("nothing that old") << QDate(2026, 1, 31) << QList<int>{} << -1;
    }

    void pendientes()
    {
        QFETCH(QDate, limite);
        QFETCH(QList<int>, pids);
        QFETCH(int, cantidad);
        BASE_DE_PRUEBA(b);
        // Booklet 1 travels on 05/03, 2 on 06/03, 3 on 01/02 and is partly settled; assignment 4
        // has lost its booklet.
        const QList<QVariantList> librecos{
            {1, 12000101, kViaje}, {2, 12000151, QDate(2026, 3, 6)}, {3, 12000211, QDate(2026, 2, 1)}};
        for (const QVariantList& l : librecos) {
            b.Sql("INSERT INTO Librecos (PID, FECHA, DESDE, HASTA) VALUES (?, ?, ?, ?)",
                  {l[0], kAsignado, l[1], l[1].toInt() + 49});
            // Each assignment points at its booklet through Asignado = PID.
            b.Sql(
                "INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (?, ?, 17, ?, 0)",
                {l[0], l[2], l[0]});
        }
        // Assignment 4 points at a booklet that does not exist and must not be listed.
        b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (4, ?, 17, 9, 0)",
              {QDate(2026, 2, 1)});

        ListaLibrecos l = ListarLibrecosPendientes(b.sesion(), limite);
        QCOMPARE(l.Cantidad, cantidad);
        // Sorting by PID makes the comparison independent of the order returned.
        std::sort(l.Reg.begin(), l.Reg.end(), [](const LibrecoReg& x, const LibrecoReg& y) { return x.PID < y.PID; });
        QList<QStringList> filas;
        for (const LibrecoReg& r : l.Reg)
            filas << Campos(r);
        QList<QStringList> esperadas;
        for (int pid : pids) {
            // PIDs 1 to 3 match their positions in librecos.
            const QVariantList& d = librecos[pid - 1];
            // A pending entry fills only PID, Desde, Hasta and FechaAux; every other field stays
            // at its default.
            LibrecoReg r;
            r.PID = pid;
            r.Desde = d[1].toString();
            r.Hasta = QString::number(d[1].toInt() + 49);
            // Here FechaAux carries the travel date, not the booklet date.
            r.FechaAux = d[2].toDate().toString("dd/MM/yyyy");
            esperadas << Campos(r);
        }
        QCOMPARE(filas, esperadas);
    }
};

PRUEBA_GUILESS_MAIN(TstRendicion)
#include "tst_rendicion.moc"
