/*
 * Tests the librecos functions on free ticket ranges (BOLETOS) and on booklets made from them
 * (Librecos, linked to services through ServiciosAsig). It covers listing and paging free ranges,
 * parsing serial numbers, assigning, unassigning, deleting, and listing booklets by settlement
 * state. Rango loads a free range with the fixed load date, Servicio builds one fixed assignment,
 * and Contar and Pids are lookup helpers. Several tests change rows between what an office saw and
 * what it saves, to show the functions check the seen values rather than keys alone.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Librecos.h"
#include "startup/Consulta.h"

#include <QTest>
#include <QThread>

using namespace librecos;

namespace {

// kCarga is stored as BOLETOS.Fecha for every range made by Rango. kViaje is the travel date of
// Servicio and ends up in ServiciosAsig.FECHA.
const QDate kCarga(2026, 1, 10);
const QDate kViaje(2026, 12, 5);

void Rango(BaseDePrueba& b, int pid, int desde, int hasta, const QString& formula = "1234", int asignado = 0)
{
    // Asignado 0 and NroLibreco 0 mark a range as free. Assigning sets Asignado to 1 and
    // NroLibreco to the booklet key.
    b.Sql("INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) VALUES (?, ?, ?, ?, ?, ?, 0)",
          {pid, desde, hasta, formula, asignado, kCarga});
}

DatosAsignacion Servicio()
{
    DatosAsignacion d;
    d.fecha = kViaje;
    d.hora = "08:30";
    d.origen = "Norte";
    d.destino = "Sur";
    d.servicio = 17;
    d.formula = 1234;
    // The same number NumeroSerie produces for the text "000042".
    d.nrSerie = 9000042;
    return d;
}

int Contar(Sesion& s, const QString& tabla)
{
    // The result is dereferenced without a check, which relies on COUNT always returning one row.
    return Escalar(s, "SELECT COUNT(*) FROM " + tabla)->toInt();
}

QList<int> Pids(const ListaLibrecos& l)
{
    QList<int> p;
    for (const LibrecoReg& r : l.Reg)
        p << r.PID;
    return p;
}

}  // namespace

class TstLibrecos : public QObject {
    Q_OBJECT

private slots:
    void rangosLibres_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QList<int>>("pids");
        // The setup loads ranges 2 (first ticket 12002001), 7 (1001), 3 (900, form 555) and 9
        // (assigned). Lists are ordered by first ticket, so 7 comes before 2. The assigned range 9
        // is never listed.
        QTest::newRow("one form, by first ticket") << "1234" << QList<int>{7, 2};
        QTest::newRow("other form") << "555" << QList<int>{3};
        QTest::newRow("form without stock") << "999" << QList<int>{};
        // A null formula selects ListarRangosLibres across all forms. The same null value is then
        // passed to the paging and streaming calls.
        QTest::newRow("every form") << QString() << QList<int>{3, 7, 2};
    }

    void rangosLibres()
    {
        QFETCH(QString, formula);
        QFETCH(QList<int>, pids);
        BASE_DE_PRUEBA(b);
        Rango(b, 2, 12002001, 12002050);
        Rango(b, 7, 1001, 1050);
        Rango(b, 3, 900, 949, "555");
        Rango(b, 9, 500, 549, "1234", 1);

        const ListaLibrecos l =
            formula.isNull() ? ListarRangosLibres(b.sesion()) : ListarRangosLibresFormula(b.sesion(), formula);
        QCOMPARE(Pids(l), pids);
        // The count is the number of ranges; -1 when there is none.
        QCOMPARE(l.Cantidad, pids.isEmpty() ? -1 : qint32(pids.size()));
        if (!pids.isEmpty()) {
            QCOMPARE(l.Reg[0].Formula, formula);
            // The load date is formatted day first, as dd/MM/yyyy.
            QCOMPARE(l.Reg[0].FechaAux, QString("10/01/2026"));
            // Desde and Hasta are text; 1050 - 1001 = 49 means the range holds 50 tickets.
            QCOMPARE(l.Reg[0].Hasta.toInt() - l.Reg[0].Desde.toInt(), 49);
        }

        // A page at a time, the same ranges: first tickets after one, ranges between two.
        QList<qint64> desdes;
        for (const LibrecoReg& r : l.Reg)
            desdes << r.Desde.toLongLong();
        // ClavesRangosLibres(session, formula, after, limit) returns the first tickets greater
        // than after, at most limit of them. After 0 gives all of them, after the first value
        // gives the rest, and a limit of 1 gives only the first.
        QCOMPARE(QList<qint64>(ClavesRangosLibres(b.sesion(), formula, 0, 10)), desdes);
        QCOMPARE(QList<qint64>(ClavesRangosLibres(b.sesion(), formula, desdes.value(0), 10)), desdes.mid(1));
        QCOMPARE(QList<qint64>(ClavesRangosLibres(b.sesion(), formula, 0, 1)), desdes.mid(0, 1));
        // The cells read straight from the statement, keyed by first ticket: the list's, the whole
        // list or a page of it.
        const auto leidas = [&](std::optional<std::pair<qint64, qint64>> entre) {
            QList<qint64> claves;
            QVector<QStringList> celdas;
            // LeerRangosLibres hands each row's first ticket and cells to the callback. The
            // optional pair bounds the first ticket inclusively: first..last returns every row,
            // last..last only the final one.
            LeerRangosLibres(
                b.sesion(), formula, true,
                [&](qint64 desde, QStringList&& fila) {
                    claves << desde;
                    celdas << fila;
                },
                entre);
            return std::pair(claves, celdas);
        };
        QVector<QStringList> celdas, cortas;
        for (const LibrecoReg& r : l.Reg) {
            // CeldasDeRango builds a row's cells from a record, with the bool choosing the long or
            // short form. The streamed cells must match these exactly.
            celdas << CeldasDeRango(r.PID, r.Desde, r.Hasta, r.FechaAux, true);
            cortas << CeldasDeRango(r.PID, r.Desde, r.Hasta, r.FechaAux, false);
        }
        QCOMPARE(leidas(std::nullopt), std::pair(desdes, celdas));
        // CeldasRangosLibres returns the same short cells without their keys.
        QCOMPARE(CeldasRangosLibres(b.sesion(), formula, false), cortas);
        if (!desdes.isEmpty()) {
            QCOMPARE(leidas(std::pair(desdes.first(), desdes.last())), std::pair(desdes, celdas));
            QCOMPARE(leidas(std::pair(desdes.last(), desdes.last())),
                     std::pair(desdes.mid(desdes.size() - 1), celdas.mid(celdas.size() - 1)));
        }
    }

    // Loading dates that repeat, change and go missing from one range to the next: each row's cells
    // are those of its own record.
    void celdasConFechasQueCambian()
    {
        BASE_DE_PRUEBA(b);
        // A null QVariant of type QDate binds NULL for Fecha.
        const QVariant sinFecha(QMetaType::fromType<QDate>());
        const QVariantList fechas{kCarga, kCarga, sinFecha, kCarga, kViaje, sinFecha, sinFecha, kViaje};
        for (int i = 0; i < fechas.size(); ++i)
            b.Sql(
                "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) "
                "VALUES (?, ?, ?, '12', 0, ?, 0)",
                {i + 1, 1000 + 10 * i, 1004 + 10 * i, fechas[i]});
        QVector<QStringList> esperadas;
        for (const LibrecoReg& r : ListarRangosLibres(b.sesion()).Reg)
            esperadas << CeldasDeRango(r.PID, r.Desde, r.Hasta, r.FechaAux, true);
        QCOMPARE(esperadas.size(), fechas.size());
        // Range 3 (index 2) has no load date, so its date cell is empty rather than repeating the
        // previous row's date.
        QCOMPARE(esperadas[2][3], QString());
        QCOMPARE(CeldasRangosLibres(b.sesion(), QString(), true), esperadas);
    }

    void numeroSerie_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("numero");  // -1: refused
        // A 9 is put in front of the digits: "000042" gives 9000042 and "12345678" gives
        // 912345678. Nine digits would give 9123456789, which is beyond 32 bits, so the text is
        // refused.
        QTest::newRow("six digits") << "000042" << qint64(9000042);
        QTest::newRow("eight digits") << "12345678" << qint64(912345678);
        QTest::newRow("nine digits pass 32 bits") << "123456789" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("letters") << "12a" << qint64(-1);
        QTest::newRow("sign") << "-42" << qint64(-1);
    }

    void numeroSerie()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, numero);
        const auto n = NumeroSerie(texto);
        // An empty result from NumeroSerie is mapped to -1 so all rows compare in one column.
        QCOMPARE(n ? qint64(*n) : qint64(-1), numero);
    }

    void asignarDosRangos()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Rango(b, 7, 1001, 1050);
        Rango(b, 8, 1051, 1100);
        Rango(b, 9, 1101, 1150);
        // An existing booklet with key 4 makes the new booklets take 5 and 6, continuing after the
        // highest key.
        b.Sql("INSERT INTO Librecos (PID, FECHA, DESDE, HASTA) VALUES (4, ?, 1, 2)", {kCarga});

        // AsignarLibrecos returns an empty result on success. Otherwise it returns the rejected
        // range, as rangoQueYaNoEstaLibre reads it.
        QVERIFY(!AsignarLibrecos(s, Servicio(), {{7, 1001, 1050}, {8, 1051, 1100}}));

        // Librecos.FECHA holds the server's date at assignment, while ServiciosAsig.FECHA holds
        // the travel date.
        const QDate hoy = s.FechaServidor();
        Consulta l(s,
                   "SELECT PID, FECHA, HORA, ORIGEN, DESTINO, DESDE, HASTA, FORMULA, NRSERIE FROM Librecos "
                   "WHERE PID > 4 ORDER BY PID");
        const QList<QList<int>> esperados{{5, 1001, 1050}, {6, 1051, 1100}};
        for (const QList<int>& e : esperados) {
            QVERIFY(l.Siguiente());
            QCOMPARE(l.Valor(0).toInt(), e[0]);
            QCOMPARE(l.Valor(1).toDate(), hoy);
            QCOMPARE(l.Valor(2).toString(), QString("08:30"));
            QCOMPARE(l.Valor(3).toString(), QString("Norte"));
            QCOMPARE(l.Valor(4).toString(), QString("Sur"));
            QCOMPARE(l.Valor(5).toInt(), e[1]);
            QCOMPARE(l.Valor(6).toInt(), e[2]);
            QCOMPARE(l.Valor(7).toInt(), 1234);
            QCOMPARE(l.Valor(8).toInt(), 9000042);
        }
        QVERIFY(!l.Siguiente());

        Consulta a(s, "SELECT PID, FECHA, NroServicio, Asignado, NroAsignacion FROM ServiciosAsig ORDER BY PID");
        // Each ServiciosAsig row links a booklet key (Asignado) to the BOLETOS range it came from
        // (NroAsignacion).
        for (const QList<int>& e : QList<QList<int>>{{1, 5, 7}, {2, 6, 8}}) {
            QVERIFY(a.Siguiente());
            QCOMPARE(a.Valor(0).toInt(), e[0]);
            QCOMPARE(a.Valor(1).toDate(), kViaje);
            QCOMPARE(a.Valor(2).toInt(), 17);
            QCOMPARE(a.Valor(3).toInt(), e[1]);
            QCOMPARE(a.Valor(4).toInt(), e[2]);
        }
        QVERIFY(!a.Siguiente());

        // Both ranges now point at their booklets, leaving 9 as the only free 1234 range.
        QCOMPARE(Escalar(s, "SELECT NroLibreco FROM BOLETOS WHERE PID = 7 AND Asignado = 1")->toInt(), 5);
        QCOMPARE(Escalar(s, "SELECT NroLibreco FROM BOLETOS WHERE PID = 8 AND Asignado = 1")->toInt(), 6);
        QCOMPARE(Pids(ListarRangosLibresFormula(s, "1234")), QList<int>{9});
        // The service is now assigned on the travel date.
        QCOMPARE(
            Escalar(s, "SELECT COUNT(*) FROM ServiciosAsig WHERE FECHA = ? AND NroServicio = 17", {kViaje})->toInt(),
            2);
    }

    // A range that is no longer the free range the office chose stops the whole save.
    void rangoQueYaNoEstaLibre_data()
    {
        QTest::addColumn<QString>("cambio");
        // Each row changes range 8 after the office has seen it as free, from 1051 to 1100.
        QTest::newRow("assigned by another office") << "UPDATE BOLETOS SET Asignado = 1, NroLibreco = 3 WHERE PID = 8";
        QTest::newRow("deleted") << "DELETE FROM BOLETOS WHERE PID = 8";
        QTest::newRow("bounds changed") << "UPDATE BOLETOS SET Desde = 1060 WHERE PID = 8";
    }

    void rangoQueYaNoEstaLibre()
    {
        QFETCH(QString, cambio);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Rango(b, 7, 1001, 1050);
        Rango(b, 8, 1051, 1100);
        b.Sql(cambio);

        const auto rechazado = AsignarLibrecos(s, Servicio(), {{7, 1001, 1050}, {8, 1051, 1100}});
        // The rejection names range 8. Range 7 was handled first, yet no booklet or assignment row
        // remains and 7 is still free, so the whole save was undone.
        QVERIFY(rechazado);
        QCOMPARE(rechazado->pid, 8);
        QCOMPARE(Contar(s, "Librecos"), 0);
        QCOMPARE(Contar(s, "ServiciosAsig"), 0);
        QCOMPARE(Escalar(s, "SELECT Asignado FROM BOLETOS WHERE PID = 7")->toInt(), 0);
    }

    // Two offices assign the same range at once: the second waits for the first and then finds
    // the range taken, so one range gives exactly one booklet.
    void dosOficinasElMismoRango()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Rango(b, 7, 1001, 1050);
        bool segunda = true;
        QString error;
        {
            // t1 keeps the first assignment uncommitted while OtraOficina runs the same assignment
            // on its own session. That session must block until Confirmar and then find the range
            // taken. The sleep gives it time to reach the lock; without it the second call could
            // run after the commit and the wait would go untested.
            Transaccion t1(s);
            QVERIFY(AsignarLibreco(s, Servicio(), {7, 1001, 1050}));
            OtraOficina otra(b, [&](Sesion& s2) { segunda = AsignarLibreco(s2, Servicio(), {7, 1001, 1050}); });
            QThread::msleep(200);  // lets the other office reach the lock
            t1.Confirmar();
            error = otra.Esperar();
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!segunda);
        QCOMPARE(Contar(s, "Librecos"), 1);
        QCOMPARE(Contar(s, "ServiciosAsig"), 1);
        // The single booklet gets key 1.
        QCOMPARE(Escalar(s, "SELECT NroLibreco FROM BOLETOS WHERE PID = 7")->toInt(), 1);
    }

    void borrarRango_data()
    {
        QTest::addColumn<int>("asignado");
        QTest::addColumn<int>("pid");
        QTest::addColumn<int>("desdeGuardado");
        QTest::addColumn<bool>("borrado");
        QTest::newRow("free range") << 0 << 7 << 1001 << true;
        QTest::newRow("assigned range stays") << 1 << 7 << 1001 << false;
        QTest::newRow("unknown range") << 0 << 99 << 1001 << false;
        // Another office deleted the range seen and its key went to the next range it loaded.
        QTest::newRow("key given to a newer range") << 0 << 7 << 2001 << false;
    }

    void borrarRango()
    {
        QFETCH(int, asignado);
        QFETCH(int, pid);
        QFETCH(int, desdeGuardado);
        QFETCH(bool, borrado);
        BASE_DE_PRUEBA(b);
        Rango(b, 7, desdeGuardado, desdeGuardado + 49, "1234", asignado);
        Rango(b, 8, 1051, 1100);
        // BorrarRango takes {pid, desde, hasta} as seen. It deletes only when that pid is still
        // free with those bounds; the count shows whether range 7 went.
        QCOMPARE(BorrarRango(b.sesion(), {pid, 1001, 1050}), borrado);
        QCOMPARE(Contar(b.sesion(), "BOLETOS"), borrado ? 1 : 2);
    }

    void desasignarSoloElLibrecoVisto()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Rango(b, 7, 1001, 1050);
        Rango(b, 8, 1051, 1100);
        QVERIFY(AsignarLibreco(s, Servicio(), {7, 1001, 1050}));
        // The fields are the booklet key, the first and last tickets, and the serial number, as
        // the office saw them.
        const LibrecoVisto visto{1, 1001, 1050, 9000042};
        // Meanwhile another office unassigns booklet 1 and assigns range 8, which gets key 1 again.
        QCOMPARE(DesasignarLibreco(s, visto), Desasignacion::Hecha);
        // The booklet table is empty again, so range 8's booklet reuses key 1.
        QVERIFY(AsignarLibreco(s, Servicio(), {8, 1051, 1100}));

        // Key 1 now holds bounds 1051..1100, so the old view is not found. The same key and bounds
        // with another serial is not found either; only the full match in the last call succeeds.
        QCOMPARE(DesasignarLibreco(s, visto), Desasignacion::NoEncontrado);
        QCOMPARE(DesasignarLibreco(s, {1, 1051, 1100, 9000043}), Desasignacion::NoEncontrado);
        QCOMPARE(Escalar(s, "SELECT NroLibreco FROM BOLETOS WHERE PID = 8 AND Asignado = 1")->toInt(), 1);
        QCOMPARE(Contar(s, "ServiciosAsig"), 1);
        QCOMPARE(DesasignarLibreco(s, {1, 1051, 1100, 9000042}), Desasignacion::Hecha);
    }

    void listaDeMasDe32767Rangos()
    {
        BASE_DE_PRUEBA(b);
        // A recursive query loads 40000 free ranges of 50 tickets each. The count must reach
        // 40000, above 32767, in both listing functions.
        b.Sql(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
            "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) "
            "SELECT i, 10000000 + i * 50, 10000049 + i * 50, '10', 0, ?, 0 FROM n",
            {kCarga});
        QCOMPARE(ListarRangosLibres(b.sesion()).Cantidad, 40000);
        QCOMPARE(ListarRangosLibresFormula(b.sesion(), "10").Cantidad, 40000);
    }

    void desasignarDevuelveElRangoEntero()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Rango(b, 7, 1001, 1050);
        Rango(b, 8, 1051, 1100);
        QVERIFY(!AsignarLibrecos(s, Servicio(), {{7, 1001, 1050}, {8, 1051, 1100}}));
        // A second assignment row for booklet 1, on another service. Unassigning must remove it as
        // well, which the check for no Asignado = 1 row confirms.
        b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (3, ?, 18, 1, 7)",
              {kViaje});

        // The range goes back to free with its full original bounds and NroLibreco 0.
        QCOMPARE(DesasignarLibreco(s, {1, 1001, 1050, 9000042}), Desasignacion::Hecha);
        QCOMPARE(Escalar(s,
                         "SELECT COUNT(*) FROM BOLETOS WHERE PID = 7 AND Asignado = 0 AND NroLibreco = 0 "
                         "AND Desde = 1001 AND Hasta = 1050")
                     ->toInt(),
                 1);
        QCOMPARE(Pids(ListarRangosLibresFormula(s, "1234")), QList<int>{7});
        QVERIFY(!Escalar(s, "SELECT PID FROM Librecos WHERE PID = 1"));
        QVERIFY(!Escalar(s, "SELECT PID FROM ServiciosAsig WHERE Asignado = 1"));
        // The other booklet is untouched.
        QCOMPARE(Contar(s, "Librecos"), 1);
        QCOMPARE(Escalar(s, "SELECT Asignado FROM BOLETOS WHERE PID = 8")->toInt(), 1);
        // A second unassign of the same booklet finds nothing.
        QCOMPARE(DesasignarLibreco(s, {1, 1001, 1050, 9000042}), Desasignacion::NoEncontrado);
    }

    void desasignarConBoletosRendidosNoCambiaNada()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Rango(b, 7, 1001, 1050);
        QVERIFY(AsignarLibreco(s, Servicio(), {7, 1001, 1050}));
        // Ten tickets sold: the booklet's first unsettled ticket moved on and the run is stored.
        b.Sql("UPDATE Librecos SET DESDE = 1011 WHERE PID = 1");
        b.Sql(
            "INSERT INTO DatosLibrecos (Pid, Fecha, Hora, Origen, Destino, FORMULA, NrSerie) "
            "VALUES (1, ?, '08:30', 'Norte', 'Sur', '1234', 9000042)",
            {kViaje});
        b.Sql(
            "INSERT INTO BoletosUtilizados (PID, Numero, NroBoleto, Codigo, Cantidad, fechacarga) "
            "VALUES (1, 1, 1001, 'V', 10, ?)",
            {kViaje});

        // Whether the office saw the booklet before or after the run was settled.
        QCOMPARE(DesasignarLibreco(s, {1, 1001, 1050, 9000042}), Desasignacion::ConBoletosRendidos);
        // Either first ticket is refused the same way, and no row is removed.
        QCOMPARE(DesasignarLibreco(s, {1, 1011, 1050, 9000042}), Desasignacion::ConBoletosRendidos);
        QCOMPARE(Contar(s, "Librecos"), 1);
        QCOMPARE(Contar(s, "ServiciosAsig"), 1);
        QCOMPARE(Escalar(s, "SELECT NroLibreco FROM BOLETOS WHERE PID = 7 AND Asignado = 1")->toInt(), 1);
    }

    void listarLibrecos()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        // 0 lists booklets with nothing settled and 1 those partly settled. With no booklets both
        // report -1.
        QCOMPARE(ListarLibrecos(s, 0).Cantidad, -1);
        QCOMPARE(ListarLibrecos(s, 1).Cantidad, -1);
        Rango(b, 7, 1001, 1050);
        Rango(b, 8, 1051, 1100);
        QVERIFY(!AsignarLibrecos(s, Servicio(), {{7, 1001, 1050}, {8, 1051, 1100}}));
        b.Sql("UPDATE Librecos SET FECHA = ? WHERE PID IN (1, 2)", {kCarga});
        // Booklet 1 has a second assignment row, on an earlier date; booklet 2 is partly settled.
        b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (3, ?, 18, 1, 7)",
              {kViaje.addDays(-1)});
        // Moving DESDE past the booklet's first ticket marks booklet 2 as partly settled, so it
        // leaves list 0 for list 1.
        b.Sql("UPDATE Librecos SET DESDE = 1061, nrointerno = 44, conductor1 = 301 WHERE PID = 2");

        const ListaLibrecos sinUsar = ListarLibrecos(s, 0);
        QCOMPARE(sinUsar.Cantidad, 1);  // index of the last row
        // Booklet 1 appears once for each of its ServiciosAsig rows, the earlier travel date
        // first. Fecha holds that row's date, and FechaAux the booklet's own date.
        QCOMPARE(Pids(sinUsar), (QList<int>{1, 1}));
        QCOMPARE(sinUsar.Reg[0].Fecha, QString("04/12/2026"));
        QCOMPARE(sinUsar.Reg[1].Fecha, QString("05/12/2026"));
        const LibrecoReg& r = sinUsar.Reg[1];
        QCOMPARE(r.FechaAux, QString("10/01/2026"));
        // Interno and Conductor1 are empty text when unset.
        QCOMPARE(
            (QStringList{r.Hora, r.Origen, r.Destino, r.Formula, r.Desde, r.Hasta, r.Interno, r.Conductor1, r.NrSerie}),
            (QStringList{"08:30", "Norte", "Sur", "1234", "1001", "1050", "", "", "9000042"}));

        const ListaLibrecos rendidos = ListarLibrecos(s, 1);
        QCOMPARE(rendidos.Cantidad, 0);
        // Cantidad is 0 because it is the index of the single row.
        QCOMPARE(rendidos.Reg[0].PID, 2);
        QCOMPARE(rendidos.Reg[0].Fecha, QString("10/01/2026"));
        QCOMPARE(rendidos.Reg[0].Desde, QString("1061"));
        QCOMPARE(rendidos.Reg[0].Interno, QString("44"));
        QCOMPARE(rendidos.Reg[0].Conductor1, QString("301"));
        QCOMPARE(rendidos.Reg[0].NrSerie, QString("9000042"));
    }
};

PRUEBA_GUILESS_MAIN(TstLibrecos)
#include "tst_librecos.moc"
