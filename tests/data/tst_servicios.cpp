/*
 * Checks the service queries and writes in servicios: weekday column names, a route's list for a
 * day, listing and adding services, reading line keys, and the days a service does not run.
 * Fixture seeds five services on route 1, and LineasDeLog reads logsalida.txt so tests can check
 * what each call logged. The day and route lists report Cantidad as the last index, -1 when empty,
 * so callers read Cantidad + 1 entries; ListarServicios reports a count instead.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Servicios.h"
#include "startup/Consulta.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// 2026-12-07 is a Monday.
const QDate kLunes(2026, 12, 7);

// Reads the first cantidad entries of Reg; the caller passes a number of entries, not a last
// index.
QStringList Numeros(const ListaServicios& l, int cantidad)
{
    QStringList n;
    for (int i = 0; i < cantidad; ++i)
        n << QString::number(l.Reg[i].Numero);
    return n;
}

QStringList LineasDeLog(const BaseDePrueba& b)
{
    QFile f(QDir(b.carpeta()).filePath("logsalida.txt"));
    // With no log file yet, the result is an empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lineas;
    for (const QString& l : QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
        lineas << l.section(" - ", 1);
    return lineas;
}

// Route 1 in sector 1: services 1 to 5 (number = key). Service 4 belongs to sector 2,
// service 5 is disabled, service 3 does not run on Mondays.
void Fixture(BaseDePrueba& b)
{
    b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (1, 'NORTE'), (2, 'SUR')");
    const char* ins =
        "INSERT INTO Servicios (PID, codigo, numero, horario, origen, destino, formula, ruta, "
        "Deshabilitado) VALUES (?, ?, ?, ?, 'A', 'B', '1234', 1, ?)";
    // Deshabilitado NULL or 0 counts as enabled; only service 5, with 1, is disabled. Each horario
    // is 5 hours past the number, so service 1 runs at 06:00.
    b.Sql(ins, {1, 1, 1, "06:00", QVariant()});
    b.Sql(ins, {2, 1, 2, "07:00", 0});
    b.Sql(ins, {3, 1, 3, "08:00", QVariant()});
    b.Sql(ins, {4, 2, 4, "09:00", QVariant()});
    b.Sql(ins, {5, 1, 5, "10:00", 1});
    // A 1 in a day column marks a day the service does not run, here Monday for service 3.
    b.Sql("INSERT INTO HabilitServ (IDServ, Lun) VALUES (3, 1)");
}

}  // namespace

class TstServicios : public QObject {
    Q_OBJECT

private slots:
    void columnaDia_data()
    {
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<QString>("columna");
        const char* nombres[] = {"lun", "mar", "mie", "jue", "vie", "sab", "dom"};
        for (int k = 0; k < 7; ++k)
            QTest::newRow(nombres[k]) << kLunes.addDays(k) << QString(nombres[k]);
        // An invalid date maps to an empty string.
        QTest::newRow("invalid date") << QDate() << QString();
    }
    void columnaDia()
    {
        QFETCH(QDate, fecha);
        QFETCH(QString, columna);
        QCOMPARE(servicios::ColumnaDia(fecha), columna);
    }

    // Once the route has assignments, the day's list keeps only the sector's enabled services
    // that run that weekday and have no booklet on that very date.
    void serviciosDelDia_data()
    {
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<int>("sector");
        QTest::addColumn<QStringList>("numeros");
        QTest::newRow("monday: 2 assigned that day, 3 does not run") << kLunes << 1 << QStringList{"1"};
        QTest::newRow("tuesday: 2 assigned on another date") << kLunes.addDays(1) << 1 << QStringList{"1", "2", "3"};
        QTest::newRow("the other sector's service") << kLunes.addDays(1) << 2 << QStringList{"4"};
        QTest::newRow("sector without services") << kLunes << 9 << QStringList{};
    }
    void serviciosDelDia()
    {
        QFETCH(QDate, fecha);
        QFETCH(int, sector);
        QFETCH(QStringList, numeros);
        BASE_DE_PRUEBA(b);
        Fixture(b);
        // Service 2 is assigned on Monday on route 1, which makes the route's day list the
        // filtered one.
        b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio) VALUES (1, ?, 2)", {kLunes});
        const ListaServicios l = servicios::ListarServiciosDelDia(b.sesion(), 1, fecha, static_cast<qint16>(sector));
        // Cantidad is the last index: one service gives 0, none gives -1.
        QCOMPARE(l.Cantidad, numeros.size() - 1);
        QCOMPARE(Numeros(l, l.Cantidad + 1), numeros);
        if (!numeros.isEmpty()) {
            // The first service's horario is its number plus 5 hours, so "1" gives 06:00.
            QCOMPARE(l.Reg[0].Horario, QString("%1:00").arg(numeros[0].toInt() + 5, 2, 10, QChar('0')));
            QCOMPARE(l.Reg[0].Formula, QString("1234"));
        }
        // The count of the route's assignments is logged whether or not a service is left.
        const QString dia = servicios::ColumnaDia(fecha);
        // The last three lines: the number of assignments (1), the weekday column and the result.
        QCOMPARE(LineasDeLog(b).mid(LineasDeLog(b).size() - 3),
                 (QStringList{"1 registros en total.", "Cargando servicios del día: " + dia,
                              numeros.isEmpty() ? QString("No se han encontrado servicios")
                                                : QString("Se han cargado %1 servicios").arg(numeros.size())}));
    }

    // A stray assignment without a service number must not hide every service of the day.
    void asignacionSinNumeroNoVaciaLaLista()
    {
        BASE_DE_PRUEBA(b);
        Fixture(b);
        // The second assignment has no service number; service 2 is still left out, since it is
        // assigned that day.
        b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio) VALUES (1, ?, 2), (2, ?, NULL)", {kLunes, kLunes});
        const ListaServicios l = servicios::ListarServiciosDelDia(b.sesion(), 1, kLunes, 1);
        QCOMPARE(Numeros(l, l.Cantidad + 1), QStringList{"1"});
    }

    // Never assigned: every enabled service of the route, whatever the sector or weekday.
    void rutaNuncaAsignadaListaTodos()
    {
        BASE_DE_PRUEBA(b);
        Fixture(b);
        const ListaServicios l = servicios::ListarServiciosDelDia(b.sesion(), 1, kLunes, 1);
        // Service 3 appears though it does not run on Mondays, and service 4 though it is sector
        // 2's; only the disabled 5 is left out.
        QCOMPARE(Numeros(l, l.Cantidad + 1), (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(LineasDeLog(b), (QStringList{"Servicios no encontrados, cargando desde 'todos los servicios'",
                                              "Se han encontrado 4 servicios"}));
        // Route 2 has no services: -1, with its own log line.
        QCOMPARE(servicios::ListarServiciosDelDia(b.sesion(), 2, kLunes, 1).Cantidad, -1);
        QCOMPARE(LineasDeLog(b).last(), QString("No se han encontrado servicios sin fechas"));
    }

    void listarServiciosIncluyeDeshabilitados()
    {
        BASE_DE_PRUEBA(b);
        // An empty table gives 0 here, unlike the -1 of the day list, because this Cantidad is a
        // count.
        QCOMPARE(servicios::ListarServicios(b.sesion()).Cantidad, 0);
        Fixture(b);
        const ListaServicios l = servicios::ListarServicios(b.sesion());
        QCOMPARE(l.Cantidad, 5);
        QCOMPARE(Numeros(l, l.Cantidad), (QStringList{"1", "2", "3", "4", "5"}));
        // Reg[3] is service 4, with codigo 2.
        QCOMPARE(l.Reg[3].Codigo, 2);
    }

    void agregarServicioUsaSuClaveComoNumero()
    {
        BASE_DE_PRUEBA(b);
        // The first key is 1 and the number equals it; the apostrophe in O'Higgins is stored as
        // typed.
        QCOMPARE(servicios::AgregarServicio(b.sesion(), 1, "06:00", "O'Higgins", "B", "1234", 1), 1);
        b.Sql("INSERT INTO Servicios (PID, numero) VALUES (7, 7)");
        // After a row with key 7, the new key and its number are both 8.
        QCOMPARE(servicios::AgregarServicio(b.sesion(), 2, "07:00", "A", "B", "1234", 3), 8);
        const ListaServicios l = servicios::ListarServicios(b.sesion());
        QCOMPARE(l.Reg[0].Origen, QString("O'Higgins"));
        QCOMPARE(l.Reg[2].PID, 8);
        QCOMPARE(l.Reg[2].Numero, 8);
        QCOMPARE(l.Reg[2].Codigo, 2);
        // A new service starts with Deshabilitado NULL and the route given, here 3.
        QVERIFY(Escalar(b.sesion(), "SELECT PID FROM Servicios WHERE PID = 8 AND Deshabilitado IS NULL AND ruta = 3"));
    }

    void agregarServicioMasAllaDelLimite()
    {
        BASE_DE_PRUEBA(b);
        // 32767 is the largest qint16, so the next key has no room: ErrorBD and nothing added.
        b.Sql("INSERT INTO Servicios (PID, numero) VALUES (32767, 1)");
        QVERIFY_THROWS_EXCEPTION(ErrorBD, servicios::AgregarServicio(b.sesion(), 1, "06:00", "A", "B", "1", 1));
        QCOMPARE(servicios::ListarServicios(b.sesion()).Cantidad, 1);
    }

    void listarRutas()
    {
        BASE_DE_PRUEBA(b);
        QVERIFY(servicios::ListarRutas(b.sesion()).isEmpty());
        b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (12, 'MAR # 2'), (5, 'NORTE')");
        QCOMPARE(servicios::ListarRutas(b.sesion()), (QStringList{"005- NORTE", "012- MAR # 2"}));
    }

    void claveDeLinea_data()
    {
        QTest::addColumn<QString>("linea");
        QTest::addColumn<int>("clave");
        QTest::newRow("route") << "005- NORTE" << 5;
        QTest::newRow("sector") << "003 TERMINAL" << 3;
        QTest::newRow("four digits") << "1200- OESTE" << 1200;
        QTest::newRow("letters") << "abc- X" << -1;
        QTest::newRow("empty") << "" << -1;
        // Above 32767 the key does not fit a qint16.
        QTest::newRow("past 32767") << "40000- X" << -1;
        // A leading sign is refused rather than read as -12.
        QTest::newRow("sign") << "-12- X" << -1;
    }
    void claveDeLinea()
    {
        QFETCH(QString, linea);
        QFETCH(int, clave);
        QCOMPARE(servicios::ClaveDeLinea(linea), clave);
    }

    // Tuesday and Friday ticked: one row with Mar and Vie, nothing else, and one log line per day.
    void modificarDias()
    {
        BASE_DE_PRUEBA(b);
        Fixture(b);
        // Service 2 starts with Monday and Sunday marked; the call below clears both.
        b.Sql("INSERT INTO HabilitServ (IDServ, Lun, Dom) VALUES (2, 1, 1)");
        // Days run from Monday at index 0, so Tuesday and Friday are 1 and 4, as the log lines
        // show.
        servicios::ModificarDiasServicio(b.sesion(), 2, {false, true, false, false, true, false, false}, false);
        QCOMPARE(Escalar(b.sesion(), "SELECT count(*) FROM HabilitServ WHERE IDServ = 2")->toInt(), 1);
        QVERIFY(Escalar(b.sesion(),
                        "SELECT IDServ FROM HabilitServ WHERE IDServ = 2 AND Mar = 1 AND Vie = 1 AND "
                        "Lun IS NULL AND Mie IS NULL AND Jue IS NULL AND Sab IS NULL AND Dom IS NULL"));
        const DiasServicio d = servicios::LeerDiasServicio(b.sesion(), 2);
        QCOMPARE(d.Dia, (std::array<qint16, 7>{0, 1, 0, 0, 1, 0, 0}));
        QCOMPARE(LineasDeLog(b), (QStringList{"Deshabilitando servicio 2 para el dia 1 de la semana",
                                              "Deshabilitando servicio 2 para el dia 4 de la semana"}));
        // Deshabilitado stays 0 after the call.
        QCOMPARE(Escalar(b.sesion(), "SELECT Deshabilitado FROM Servicios WHERE PID = 2")->toInt(), 0);
    }

    void modificarDiasDeshabilitaYHabilita()
    {
        BASE_DE_PRUEBA(b);
        Fixture(b);
        std::array<bool, 7> todos;
        todos.fill(true);
        // With every day ticked and true passed, service 1 drops out of ListarServiciosRuta.
        servicios::ModificarDiasServicio(b.sesion(), 1, todos, true);
        QCOMPARE(servicios::LeerDiasServicio(b.sesion(), 1).Dia, (std::array<qint16, 7>{1, 1, 1, 1, 1, 1, 1}));
        QCOMPARE(servicios::ListarServiciosRuta(b.sesion(), 1).Cantidad, 2);  // 2, 3 and 4 remain

        // Nothing ticked removes the service's HabilitServ row instead of storing a row of NULLs.
        servicios::ModificarDiasServicio(b.sesion(), 1, {}, false);
        QVERIFY(!Escalar(b.sesion(), "SELECT IDServ FROM HabilitServ WHERE IDServ = 1"));
        QCOMPARE(servicios::LeerDiasServicio(b.sesion(), 1).Dia, (std::array<qint16, 7>{}));
        // Cantidad 3 means four services, 1 to 4 again, with the disabled 5 still out.
        QCOMPARE(servicios::ListarServiciosRuta(b.sesion(), 1).Cantidad, 3);
    }

    void diaFueraDeRangoNoEscribe()
    {
        BASE_DE_PRUEBA(b);
        // Day 7 is past Sunday's index 6: ErrorBD and no row written.
        QVERIFY_THROWS_EXCEPTION(ErrorBD, servicios::MarcarDiaSinServicio(b.sesion(), 1, 7));
        QVERIFY(!Escalar(b.sesion(), "SELECT IDServ FROM HabilitServ"));
    }
};

PRUEBA_GUILESS_MAIN(TstServicios)
#include "tst_servicios.moc"
