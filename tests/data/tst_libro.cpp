/*
 * Tests the movement ledger: each data-changing operation must append exactly the expected rows,
 * stamped with the session's user and sector and the server's date, and a refused or failed
 * operation must leave every table as it was. Further tests cover login attempts, filtering and
 * paging of the list, ticket history, two sessions loading stock at once, and the digest chain,
 * including how it catches rows that were changed, removed, reordered or left unsealed. Oficina
 * seeds a database with service 17, booklet 3, user "ana" and sector "Terminal". Run builds
 * settlement rows, Corto and Cortos turn ledger rows into short text for comparison, and Estado
 * snapshots row counts and sums. Each test opens its own database with BASE_DE_PRUEBA, so no state
 * carries from one test to the next.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Formularios.h"
#include "data/Librecos.h"
#include "data/Libro.h"
#include "data/Rendicion.h"
#include "data/Rutas.h"
#include "data/Sectores.h"
#include "data/Servicios.h"
#include "data/Stock.h"
#include "data/Usuarios.h"
#include "startup/Consulta.h"

#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <functional>

using Operar = std::function<void(Sesion&)>;
// Both types are registered so QTest::addColumn and QFETCH can carry them; each data row stores an
// Operar lambda, which the test body calls on its own freshly seeded session.
Q_DECLARE_METATYPE(libro::Verificacion::Estado)
Q_DECLARE_METATYPE(Operar)

namespace {

// The travel date for the fixture booklet; Run's Fecha "05/03/2026" is the same day written as
// text.
const QDate kViaje(2026, 3, 5);

// Stock row 7 free (12000101-12000150); stock row 8 (12000151-12000200) is booklet 3, serial
// 9000042, on service 17 for kViaje. The office "ana" works in sector "Terminal".
void Oficina(BaseDePrueba& b)
{
    // Formula '12' here is the value that unaFilaPorEscritura checks on every ledger row that
    // carries a ticket range.
    b.Sql("INSERT INTO Servicios (PID, codigo, numero, formula, ruta) VALUES (17, 1, 17, '12', 1)");
    LibrecoTresDePrueba(b, kViaje);
    b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'ana', 'x', 'Ana', 2)");
    b.Sql("INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES (1, 1, 'Terminal', 1, 0)");
    // Set after the inserts; every ledger row an operation writes must carry these two values in
    // its Usuario and Sector columns.
    b.sesion().estado.UsuarioActual = "ana";
    b.sesion().estado.SectorActual = "Terminal";
}

// The assignment of service 17 on kViaje; the assignment row in unaFilaPorEscritura expects it to
// produce booklet 4 with serial 9000077.
librecos::DatosAsignacion Servicio17()
{
    return ViajeDePrueba(kViaje);
}

// A run of booklet 3 as the settlement screen hands it over.
RendicionReg Run(const QString& codigo, qint32 nro, int cantidad, bool desasignar)
{
    RendicionReg r;
    // Booklet 3 with its serial 9000042, the booklet Oficina places on service 17.
    r.PID = 3;
    r.Formula = "12";
    r.Fecha = "05/03/2026";
    r.NrSerie = "9000042";
    r.FechaAux = "16/03/2026";
    r.Codigo = codigo;
    r.NroBoleto = nro;
    // Cantidad is a qint16; the counts used here, from 0 to 50, fit in it.
    r.Cantidad = static_cast<qint16>(cantidad);
    // With Desasignar set, the expected rows add a CIERRE for the tickets left over. For example,
    // "A" for 10 tickets from 12000151 also closes 12000161-12000200.
    r.Desasignar = desasignar;
    return r;
}

// A ledger row in short: code, tickets, booklet, serial, service.
QString Corto(const libro::Movimiento& m)
{
    // Only the optional fields a row has are appended, so "ASIGNACION 12000101-12000150 L4
    // N9000077 S17" and a bare "USUARIO_ALTA" are both possible. Hasta is read whenever Desde is
    // set, so a row with a start is taken to have an end too.
    QString t = m.Codigo;
    if (m.Desde)
        t += QStringLiteral(" %1-%2").arg(*m.Desde).arg(*m.Hasta);
    if (m.Libreco)
        t += QStringLiteral(" L%1").arg(*m.Libreco);
    if (m.NrSerie)
        t += QStringLiteral(" N%1").arg(*m.NrSerie);
    if (m.Servicio)
        t += QStringLiteral(" S%1").arg(*m.Servicio);
    return t;
}

QVector<libro::Movimiento> Todos(const Sesion& s)
{
    // An empty filter lists every row in ascending key order, as listar checks. Callers take the
    // tail with mid() to see just the rows one operation added.
    return libro::Listar(s, {}).movimientos;
}

QStringList Cortos(const QVector<libro::Movimiento>& l)
{
    QStringList c;
    for (const libro::Movimiento& m : l)
        c << Corto(m);
    return c;
}

// What the tables hold, to tell that an operation changed nothing.
QString Estado(Sesion& s)
{
    // Counts of all six tables, including Movimientos, so that any added or removed row shows up.
    QStringList e;
    for (const QString& t :
         QStringList{"BOLETOS", "Librecos", "ServiciosAsig", "BoletosUtilizados", "Usuarios", "Movimientos"})
        e << t + ":" + Escalar(s, "SELECT COUNT(*) FROM " + t)->toString();
    // The two sums catch changes that leave the counts unchanged, such as a stock row moving its
    // start or its assigned amount.
    e << Escalar(s, "SELECT SUM(Desde + Asignado) FROM BOLETOS")->toString();
    e << Escalar(s, "SELECT SUM(DESDE) FROM Librecos")->toString();
    return e.join(' ');
}

}  // namespace

// The movement ledger: one row per write, inside the write's transaction, and none for a write
// refused or failed.
class TstLibro : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs an operation on the Oficina database with the short forms of the ledger rows
    // it must add, in the order they are written.
    void unaFilaPorEscritura_data()
    {
        QTest::addColumn<Operar>("operar");
        QTest::addColumn<QStringList>("filas");
        using namespace librecos;
        // 12000201-12000250 lies above both stock rows 7 and 8, so the load is accepted.
        QTest::newRow("carga") << Operar([](Sesion& s) { stock::GuardarRango(s, 12000201, 12000250, "12"); })
                               << QStringList{"CARGA 12000201-12000250"};
        QTest::newRow("baja") << Operar([](Sesion& s) {
            // Stock row 7 is free, so it can be removed.
            BorrarRango(s, {7, 12000101, 12000150});
        }) << QStringList{"BAJA 12000101-12000150"};
        QTest::newRow("asignacion") << Operar([](Sesion& s) {
            // The free row 7 becomes a new booklet on service 17. The expected row shows its
            // booklet number 4 and serial 9000077, beside the fixture's booklet 3.
            AsignarLibrecos(s, Servicio17(), {{7, 12000101, 12000150}});
        }) << QStringList{"ASIGNACION 12000101-12000150 L4 N9000077 S17"};
        QTest::newRow("desasignacion") << Operar([](Sesion& s) {
            // Booklet 3 has no tickets settled yet, so it can be taken off the service.
            DesasignarLibreco(s, {3, 12000151, 12000200, 9000042});
        }) << QStringList{"DESASIGNACION 12000151-12000200 L3 N9000042 S17"};
        QTest::newRow("V en parte") << Operar([](Sesion& s) {
            // Ten tickets from the booklet's first ticket give 12000151-12000160. Desasignar is
            // false, so no CIERRE row follows.
            rendicion::GuardarRendicion(s, Run("V", 12000151, 10, false));
        }) << QStringList{"RENDICION_V 12000151-12000160 L3 N9000042 S17"};
        QTest::newRow("A que termina") << Operar([](Sesion& s) {
            // Code A for 10 tickets with Desasignar set gives two rows: the settled run, then a
            // CIERRE for the 40 tickets left.
            rendicion::GuardarRendicion(s, Run("A", 12000151, 10, true));
        }) << QStringList{"RENDICION_A 12000151-12000160 L3 N9000042 S17", "CIERRE 12000161-12000200 L3 N9000042 S17"};
        // Fifty tickets use the whole booklet, so the CIERRE has no ticket range left to show.
        QTest::newRow("V hasta el final")
            << Operar([](Sesion& s) { rendicion::GuardarRendicion(s, Run("V", 12000151, 50, true)); })
            << QStringList{"RENDICION_V 12000151-12000200 L3 N9000042 S17", "CIERRE L3 N9000042 S17"};
        // Code N with zero tickets still records the booklet's full range 12000151-12000200, and
        // it adds no CIERRE row.
        QTest::newRow("N") << Operar([](Sesion& s) { rendicion::GuardarRendicion(s, Run("N", 12000151, 0, true)); })
                           << QStringList{"RENDICION_N 12000151-12000200 L3 N9000042 S17"};
        // The correction names booklet 3 and serial 9000042 but no ticket range.
        QTest::newRow("correccion") << Operar([](Sesion& s) { rendicion::ActualizarDatoLibreco(s, 44, 0, 9000042, 3); })
                                    << QStringList{"CORRECCION L3 N9000042"};
        QTest::newRow("usuario alta") << Operar([](Sesion& s) {
            // The user, form, sector and route operations below carry no ticket, booklet or
            // service fields, so only their code shows.
            usuarios::AgregarUsuario(s, {2, "Beto", "beto", 2, "clave", false, {}});
        }) << QStringList{"USUARIO_ALTA"};
        QTest::newRow("usuario modificacion") << Operar([](Sesion& s) {
            usuarios::ModificarUsuario(s, {1, "Ana", "ana", 1, "", false, {}});
        }) << QStringList{"USUARIO_MODIFICACION"};
        // The name is typed in upper case and still finds "ana"; rechazadaSinFila shows that a
        // name with no match writes nothing.
        QTest::newRow("usuario clave") << Operar([](Sesion& s) { usuarios::CambiarContra(s, "ANA", "otra"); })
                                       << QStringList{"USUARIO_CLAVE"};
        QTest::newRow("formulario alta") << Operar([](Sesion& s) { formularios::AgregarFormulario(s, "15", "", 1); })
                                         << QStringList{"FORMULARIO_ALTA"};
        QTest::newRow("formulario modificacion")
            << Operar([](Sesion& s) { formularios::ModificarFormulario(s, 1, "16", "", 0); })
            << QStringList{"FORMULARIO_MODIFICACION"};
        // The new service gets key 18, the next after the seeded 17.
        QTest::newRow("servicio alta") << Operar([](Sesion& s) {
            servicios::AgregarServicio(s, 1, "10:00", "A", "B", "12", 1);
        }) << QStringList{"SERVICIO_ALTA S18"};
        // Four different service operations below all log the same SERVICIO_MODIFICACION code for
        // service 17.
        QTest::newRow("servicio dias") << Operar([](Sesion& s) {
            servicios::ModificarDiasServicio(s, 17, {true}, false);
        }) << QStringList{"SERVICIO_MODIFICACION S17"};
        QTest::newRow("servicio un dia") << Operar([](Sesion& s) { servicios::MarcarDiaSinServicio(s, 17, 6); })
                                         << QStringList{"SERVICIO_MODIFICACION S17"};
        QTest::newRow("servicio deshabilitado") << Operar([](Sesion& s) { servicios::DeshabilitarServicio(s, 17, 1); })
                                                << QStringList{"SERVICIO_MODIFICACION S17"};
        QTest::newRow("servicio todos los dias") << Operar([](Sesion& s) { servicios::BorrarDiasServicio(s, 17); })
                                                 << QStringList{"SERVICIO_MODIFICACION S17"};
        QTest::newRow("sector alta") << Operar([](Sesion& s) { sectores::AgregarSector(s, "Norte", 1, 2); })
                                     << QStringList{"SECTOR_ALTA"};
        QTest::newRow("sector modificacion")
            << Operar([](Sesion& s) { sectores::ModificarSector(s, 1, "Centro", 1, 2); })
            << QStringList{"SECTOR_MODIFICACION"};
        QTest::newRow("ruta alta") << Operar([](Sesion& s) { rutas::AgregarRuta(s, "COSTA"); })
                                   << QStringList{"RUTA_ALTA"};
    }

    // Runs one operation, then compares the rows it added. Every new row must carry the session's
    // user and sector, the server's date and a non-empty Detalle, and formula 12 when it has a
    // ticket range.
    void unaFilaPorEscritura()
    {
        QFETCH(Operar, operar);
        QFETCH(QStringList, filas);
        BASE_DE_PRUEBA(b);
        Oficina(b);
        Sesion& s = b.sesion();
        const int antes = Todos(s).size();
        operar(s);
        const QVector<libro::Movimiento> nuevos = Todos(s).mid(antes);
        QCOMPARE(Cortos(nuevos), filas);
        // The date comes from the session, not the local clock, because Momento is checked against
        // the server's date.
        const QDate hoy = s.FechaServidor();
        for (const libro::Movimiento& m : nuevos) {
            QCOMPARE(m.Usuario, QString("ana"));
            QCOMPARE(m.Sector, QString("Terminal"));
            QCOMPARE(m.Momento.date(), hoy);
            QVERIFY(!m.Detalle.isEmpty());
            if (m.Desde)
                QCOMPARE(*m.Formula, 12);
        }
    }

    // Each operation is refused by its own rule, and the lambda asserts that refusal. The test
    // body then checks that nothing at all changed.
    void rechazadaSinFila_data()
    {
        QTest::addColumn<Operar>("operar");
        using namespace librecos;
        // 12000141-12000160 overlaps the end of stock row 7 (up to 12000150) and the start of row
        // 8.
        QTest::newRow("carga superpuesta")
            << Operar([](Sesion& s) { QVERIFY(!stock::GuardarRango(s, 12000141, 12000160, "12")); });
        QTest::newRow("baja de un rango asignado") << Operar([](Sesion& s) {
            // Stock row 8 is booklet 3, already on service 17.
            QVERIFY(!BorrarRango(s, {8, 12000151, 12000200}));
        });
        QTest::newRow("asignar un rango asignado") << Operar([](Sesion& s) {
            // Here a true result goes with the refusal, the reverse of GuardarRango and
            // BorrarRango, where false means refused.
            QVERIFY(AsignarLibrecos(s, Servicio17(), {{8, 12000151, 12000200}}));
        });
        QTest::newRow("el segundo rango ya no esta libre") << Operar([](Sesion& s) {
            // The first range is free but the second is not. The whole call is refused, so the
            // unchanged Estado also proves that row 7 was not assigned on its own.
            QVERIFY(AsignarLibrecos(s, Servicio17(), {{7, 12000101, 12000150}, {8, 12000151, 12000200}}));
        });
        QTest::newRow("desasignar con boletos rendidos") << Operar([](Sesion& s) {
            // The range given starts at 12000150 instead of the booklet's 12000151; the call
            // answers ConBoletosRendidos and writes nothing.
            QCOMPARE(DesasignarLibreco(s, {3, 12000150, 12000200, 9000042}), Desasignacion::ConBoletosRendidos);
        });
        QTest::newRow("rendir desde otro boleto") << Operar([](Sesion& s) {
            // The first unsettled ticket is 12000151, so a run from 12000152 is refused.
            QCOMPARE(rendicion::GuardarRendicion(s, Run("V", 12000152, 5, false)),
                     rendicion::Rendicion::NoEsPrimerBoleto);
        });
        QTest::newRow("corregir un libreco ajeno") << Operar([](Sesion& s) {
            // Serial 9000042 belongs to booklet 3, the pair the correction row above uses; paired
            // with 7 it gives SinLibreco.
            QCOMPARE(rendicion::ActualizarDatoLibreco(s, 44, 0, 9000042, 7), rendicion::Correccion::SinLibreco);
        });
        QTest::newRow("clave de un usuario inexistente")
            << Operar([](Sesion& s) { QVERIFY(!usuarios::CambiarContra(s, "nadie", "x")); });
    }

    // The Estado snapshot includes the Movimientos count, so a refused operation that still wrote
    // a ledger row would fail here too.
    void rechazadaSinFila()
    {
        QFETCH(Operar, operar);
        BASE_DE_PRUEBA(b);
        Oficina(b);
        const QString antes = Estado(b.sesion());
        operar(b.sesion());
        QCOMPARE(Estado(b.sesion()), antes);
    }

    // Dropping the named table makes the operation fail partway through. It must throw ErrorBD and
    // undo whatever it had already written.
    void fallidaSinFila_data()
    {
        QTest::addColumn<QString>("tabla");  // dropped before the operation, so that it fails
        QTest::addColumn<Operar>("operar");
        // Without ServiciosAsig the assignment fails, so stock row 7 and the booklet's start must
        // keep their earlier values.
        QTest::newRow("la asignacion no llega a enlazar el servicio") << "ServiciosAsig" << Operar([](Sesion& s) {
            librecos::AsignarLibrecos(s, Servicio17(), {{7, 12000101, 12000150}});
        });
        QTest::newRow("la rendicion no llega a guardar el run")
            << "BoletosUtilizados"
            << Operar([](Sesion& s) { rendicion::GuardarRendicion(s, Run("V", 12000151, 10, false)); });
        // Dropping Movimientos makes the ledger write itself fail. The stock load must then be
        // undone as well, which holds only if the ledger row is written in the same transaction as
        // the change.
        QTest::newRow("la carga no llega al libro")
            << "Movimientos" << Operar([](Sesion& s) { stock::GuardarRango(s, 12000201, 12000250, "12"); });
        QTest::newRow("la baja no llega al libro") << "Movimientos" << Operar([](Sesion& s) {
            librecos::BorrarRango(s, {7, 12000101, 12000150});
        });
    }

    // Each case checks that the data writes were rolled back, and checks the ledger count whenever
    // the ledger can still be read.
    void fallidaSinFila()
    {
        QFETCH(QString, tabla);
        QFETCH(Operar, operar);
        BASE_DE_PRUEBA(b);
        Oficina(b);
        Sesion& s = b.sesion();
        const int movimientos = Todos(s).size();
        // PID is added to the sum so that an added or removed BOLETOS row also moves it, not only
        // a changed Desde or Asignado.
        const QString stock = Escalar(s, "SELECT SUM(Desde + Asignado + PID) FROM BOLETOS")->toString();
        const QString desde = Escalar(s, "SELECT DESDE FROM Librecos")->toString();
        b.Sql("DROP TABLE " + tabla);
        QVERIFY_THROWS_EXCEPTION(ErrorBD, operar(s));
        QCOMPARE(Escalar(s, "SELECT SUM(Desde + Asignado + PID) FROM BOLETOS")->toString(), stock);
        QCOMPARE(Escalar(s, "SELECT DESDE FROM Librecos")->toString(), desde);
        // With Movimientos dropped the ledger cannot be listed, so its count is compared only for
        // the other tables.
        if (tabla != "Movimientos")
            QCOMPARE(Todos(s).size(), movimientos);
    }

    // For each login attempt: the name and password typed, the code and Detalle of the single row
    // it must log, and UsuarioActual afterwards.
    void ingreso_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("contra");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<QString>("actual");
        // The name typed in upper case is accepted. UsuarioActual becomes the stored lower-case
        // name, and Detalle records the user's level.
        QTest::newRow("aceptado") << "ANA"
                                  << "Secreta-1"
                                  << "INGRESO"
                                  << "Nivel 2"
                                  << "ana";
        QTest::newRow("clave incorrecta") << "ana"
                                          << "Secreta-2"
                                          << "INGRESO_RECHAZADO"
                                          << "Clave incorrecta"
                                          << "";
        // The name contains quotes and an OR clause. It must match no user, so the attempt is
        // logged as a nonexistent user.
        QTest::newRow("inexistente") << "Nadie' OR '1'='1"
                                     << "Secreta-1"
                                     << "INGRESO_RECHAZADO"
                                     << "Usuario inexistente"
                                     << "";
        // The right password for a disabled user is still rejected, with its own Detalle.
        QTest::newRow("inhabilitado") << "baja"
                                      << "Secreta-1"
                                      << "INGRESO_RECHAZADO"
                                      << "Usuario inhabilitado"
                                      << "";
    }

    void ingreso()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, contra);
        QFETCH(QString, codigo);
        QFETCH(QString, detalle);
        QFETCH(QString, actual);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        QVERIFY(usuarios::AgregarUsuario(s, {2, "Ana", "ana", 1, "Secreta-1", false, {}}));
        QVERIFY(usuarios::AgregarUsuario(s, {0, "Baja", "baja", 3, "Secreta-1", false, {}}));
        // A prior value is set so the test can see that a rejection leaves UsuarioActual empty and
        // an acceptance replaces it.
        s.estado.UsuarioActual = "quien-estaba";
        // A sector is set, yet the login row must have an empty Sector.
        s.estado.SectorActual = "Terminal";
        const int antes = Todos(s).size();
        usuarios::ValidarUsuario(s, usuario, contra);
        const QVector<libro::Movimiento> nuevos = Todos(s).mid(antes);
        // Each attempt logs exactly one row, whether it is accepted or rejected.
        QCOMPARE(nuevos.size(), 1);
        const libro::Movimiento& m = nuevos.first();
        QCOMPARE(m.Codigo, codigo);
        // Usuario holds the name as typed, so the accepted "ANA" row keeps the upper case.
        QCOMPARE(m.Usuario, usuario);
        QCOMPARE(m.Sector, QString());
        QCOMPARE(m.Detalle, detalle);
        QCOMPARE(s.estado.UsuarioActual, actual);
        // The password typed is in no column of the ledger.
        QCOMPARE(Escalar(s, "SELECT COUNT(*) FROM Movimientos WHERE Detalle LIKE ? OR Usuario LIKE ?",
                         {"%Secreta%", "%Secreta%"})
                     ->toInt(),
                 0);
    }

    // Text typed with a quote, %1 and %3 placeholders, a double quote, a semicolon and a line
    // comment must reach Detalle unchanged. A further QString::arg pass would have filled the
    // placeholders.
    void textoTipeadoTalCual()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        const QString nombre = "O'Brien %1 %3\"; DROP TABLE Movimientos; --";
        usuarios::AgregarUsuario(s, {1, nombre, "obrien", 1, "x", false, {}});
        rutas::AgregarRuta(s, nombre);
        const QVector<libro::Movimiento> l = Todos(s);
        QCOMPARE(l.size(), 3);  // the tables were created, then the two rows
        // The user row's Detalle takes the form "key: Usuario login (name), nivel level", with the
        // name embedded as typed.
        QCOMPARE(l[1].Detalle, "1: Usuario obrien (" + nombre + "), nivel 1");
        QCOMPARE(l[2].Detalle, "1: " + nombre);
        // Longer than a column holds: kept up to its 255 characters, the operation goes through.
        sectores::AgregarSector(s, QString(300, QChar(u'ñ')).left(250), 1, 0);
        // The 250 'ñ' characters plus the text the sector row adds run past the column. The
        // operation still succeeds, and the stored Detalle is cut to 255 characters; each ñ counts
        // as one character here, though it is two bytes in UTF-8.
        QCOMPARE(Todos(s).last().Detalle.size(), 255);
    }

    // Three rows are set up: 1 is ana CARGA at 03-05 10:00, 2 is ana BAJA at 03-06 23:59:59, and 3
    // is beto CARGA at 03-07 00:00. Each case lists the keys the filter must return, in order.
    void listar_data()
    {
        QTest::addColumn<QDate>("desde");
        QTest::addColumn<QDate>("hasta");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("operacion");
        QTest::addColumn<QList<int>>("filas");
        const QDate d5(2026, 3, 5), d6(2026, 3, 6), d7(2026, 3, 7);
        QTest::newRow("sin filtro") << QDate() << QDate() << ""
                                    << "" << QList<int>{1, 2, 3};
        QTest::newRow("desde un dia") << d6 << QDate() << ""
                                      << "" << QList<int>{2, 3};
        // An end date of 03-06 must include row 2, written one second before midnight.
        QTest::newRow("hasta un dia, hasta su ultimo segundo") << QDate() << d6 << ""
                                                               << "" << QList<int>{1, 2};
        QTest::newRow("un solo dia") << d6 << d6 << ""
                                     << "" << QList<int>{2};
        // The filter matches "ana" even when the user is given in upper case.
        QTest::newRow("usuario sin mayusculas") << QDate() << QDate() << "ANA"
                                                << "" << QList<int>{1, 2};
        QTest::newRow("operacion") << QDate() << QDate() << ""
                                   << "CARGA" << QList<int>{1, 3};
        QTest::newRow("todo junto") << d5 << d7 << "beto"
                                    << "CARGA" << QList<int>{3};
        // A start date after the end date returns no rows and sets the error, as checked below.
        QTest::newRow("fechas al reves") << d7 << d5 << ""
                                         << "" << QList<int>{};
    }

    void listar()
    {
        QFETCH(QDate, desde);
        QFETCH(QDate, hasta);
        QFETCH(QString, usuario);
        QFETCH(QString, operacion);
        QFETCH(QList<int>, filas);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        // Called before the DELETE and UPDATE below, which libroSoloAgrega shows are otherwise
        // refused.
        b.LibroEditable();
        // The three rows Anotar writes next are then expected to get keys 1 to 3, which the UPDATE
        // below relies on.
        b.Sql("DELETE FROM Movimientos");
        const struct {
            const char* usuario;
            libro::Operacion op;
            const char* momento;
        } filasLibro[] = {{"ana", libro::Operacion::Carga, "2026-03-05 10:00:00"},
                          {"ana", libro::Operacion::Baja, "2026-03-06 23:59:59"},
                          {"beto", libro::Operacion::Carga, "2026-03-07 00:00:00"}};
        for (const auto& f : filasLibro) {
            s.estado.UsuarioActual = f.usuario;
            libro::Anotar(s, f.op, libro::Boletos(12000001, 12000050));
        }
        // Anotar stamps the time itself, so each row's Momento is rewritten afterwards to the
        // fixed value above.
        for (int pid = 1; pid <= 3; ++pid)
            b.Sql("UPDATE Movimientos SET Momento = ? WHERE PID = ?", {filasLibro[pid - 1].momento, pid});

        // An empty operation code gives no operation filter, which is why "sin filtro" expects all
        // three rows.
        libro::Filtro f{desde, hasta, usuario, libro::DeCodigo(operacion)};
        const libro::Listado l = libro::Listar(s, f);
        // The error is set only when both dates are valid and the start comes after the end.
        QCOMPARE(l.error.isEmpty(), desde <= hasta || !desde.isValid() || !hasta.isValid());
        QList<int> pids;
        for (const libro::Movimiento& m : l.movimientos)
            pids << int(m.PID);
        QCOMPARE(pids, filas);
        // The first row's Momento must read back to the second exactly as it was written.
        if (!l.movimientos.isEmpty())
            QCOMPARE(l.movimientos.first().Momento.toString("yyyy-MM-dd HH:mm:ss"),
                     QString(filasLibro[filas.first() - 1].momento));

        // A page at a time, the same rows: keys after a key, rows after a key, rows between keys.
        const auto claves = [](const QVector<libro::Movimiento>& l) {
            QList<int> c;
            for (const libro::Movimiento& m : l)
                c << int(m.PID);
            return c;
        };
        QList<int> paginadas;
        // Keys after 0, at most 10 of them: all three rows fit in one page.
        for (qint64 k : libro::Claves(s, f, 0, 10))
            paginadas << int(k);
        QCOMPARE(paginadas, filas);
        paginadas.clear();
        // filas.value(0) is 0 for an empty list, so the "fechas al reves" case also asks for keys
        // after 0 and gets none.
        for (qint64 k : libro::Claves(s, f, filas.value(0), 10))
            paginadas << int(k);
        QCOMPARE(paginadas, filas.mid(1));
        // A limit of 1 returns only the first matching row.
        QCOMPARE(claves(libro::ListarDespues(s, f, 0, 1)), filas.mid(0, 1));
        QCOMPARE(claves(libro::ListarDespues(s, f, filas.value(0), 10)), filas.mid(1));
        if (!filas.isEmpty())
            QCOMPARE(claves(libro::ListarEntre(s, f, filas.first(), filas.last())), filas);
    }

    // The ticket number as typed: a letter in place of a digit, empty, negative, one past the
    // largest 32-bit value, the largest itself, and surrounding spaces, which are trimmed.
    void historiaNumeroInvalido_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("valido");
        QTest::newRow("con letras") << "12000l01" << false;
        QTest::newRow("vacio") << "" << false;
        QTest::newRow("negativo") << "-12000101" << false;
        QTest::newRow("pasa de 32 bits") << "2147483648" << false;
        QTest::newRow("el ultimo de 32 bits") << "2147483647" << true;
        QTest::newRow("con blancos alrededor") << " 12000101 " << true;
    }

    void historiaNumeroInvalido()
    {
        QFETCH(QString, numero);
        QFETCH(bool, valido);
        BASE_DE_PRUEBA(b);
        // The load writes one CARGA row covering 12000101-12000150, so only the trimmed "12000101"
        // finds a row. 2147483647 is valid but finds nothing.
        QVERIFY(stock::GuardarRango(b.sesion(), 12000101, 12000150, "12"));
        const libro::Listado l = libro::HistoriaBoleto(b.sesion(), numero);
        QCOMPARE(l.error.isEmpty(), valido);
        QCOMPARE(l.movimientos.size(), numero.trimmed() == "12000101" ? 1 : 0);
    }

    // Ranges of every length around ticket 12000100, written in this order: the history lists those
    // that hold it, in the order written, however far below it they start.
    void historiaDeRangosLargos_data()
    {
        QTest::addColumn<QList<qint64>>("rangos");  // first and last ticket of each
        QTest::addColumn<QList<int>>("listados");   // which of them the history lists
        // The cases below all ask about ticket 12000100.
        QTest::newRow("saldo inicial que lo cubre") << QList<qint64>{12000001, 12000500} << QList<int>{0};
        QTest::newRow("termina en el boleto") << QList<qint64>{12000001, 12000100} << QList<int>{0};
        // It ends at 12000099, one ticket short, so it is not listed.
        QTest::newRow("termina justo antes") << QList<qint64>{12000001, 12000099} << QList<int>{};
        QTest::newRow("un libreco que termina en el boleto") << QList<qint64>{12000051, 12000100} << QList<int>{0};
        QTest::newRow("uno mas que un libreco") << QList<qint64>{12000050, 12000100} << QList<int>{0};
        QTest::newRow("un libreco desde el boleto") << QList<qint64>{12000100, 12000149} << QList<int>{0};
        QTest::newRow("empieza despues") << QList<qint64>{12000101, 12000150} << QList<int>{};
        // It holds 12000100 by number but starts below 12000000, and the history leaves it out.
        QTest::newRow("desde otra formula") << QList<qint64>{11999000, 12000200} << QList<int>{};
        // The pairs are 0 (12000001-12000099, ends short), 1 (12000091-12000140), 2
        // (11999999-12000100, starts below 12000000), 3 (12000099-12000100) and 4
        // (12000000-12999999). Only 1, 3 and 4 are listed, in the order they were written.
        QTest::newRow("cortos y largos en orden") << QList<qint64>{12000001, 12000099, 12000091, 12000140, 11999999,
                                                                   12000100, 12000099, 12000100, 12000000, 12999999}
                                                  << QList<int>{1, 3, 4};
    }

    void historiaDeRangosLargos()
    {
        QFETCH(QList<qint64>, rangos);
        QFETCH(QList<int>, listados);
        BASE_DE_PRUEBA(b);
        // Consecutive values pair into ranges written directly as AperturaStock rows. The i + 1
        // check stops an unpaired last value from being read.
        for (qsizetype i = 0; i + 1 < rangos.size(); i += 2)
            libro::Anotar(b.sesion(), libro::Operacion::AperturaStock, libro::Boletos(rangos[i], rangos[i + 1]));
        QList<qint64> esperados;
        for (const int i : listados)
            esperados << rangos[2 * i] << rangos[2 * i + 1];
        QList<qint64> vistos;
        for (const libro::Movimiento& m : libro::HistoriaBoleto(b.sesion(), "12000100").movimientos)
            vistos << *m.Desde << *m.Hasta;
        QCOMPARE(vistos, esperados);
    }

    // Two offices loading stock at the same moment: each row keeps its own key and its ledger row.
    void dosOficinasALaVez()
    {
        // Forty ranges are loaded by two sessions at the same time. Every key must be distinct,
        // with none skipped.
        BASE_DE_PRUEBA(b);
        // Loads 20 ranges of 50 from primero, so 12000001 to 12001000 for this session and
        // 12100001 to 12101000 for the other. The two spans do not overlap, so all 40 should be
        // saved.
        auto cargar = [](Sesion& s, qint32 primero) {
            int guardados = 0;
            for (qint32 k = 0; k < 20; ++k)
                guardados += stock::GuardarRango(s, primero + 50 * k, primero + 50 * k + 49, "12") ? 1 : 0;
            return guardados;
        };
        QString error;
        int mios = 0, suyos = 0;
        {
            // The other session runs its load while this one runs; Esperar waits for it and
            // returns its error text, if any. The block ends it before the checks.
            OtraOficina otra(b, [&](Sesion& s2) { suyos = cargar(s2, 12100001); });
            mios = cargar(b.sesion(), 12000001);
            error = otra.Esperar();
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(mios + suyos, 40);
        const QVector<libro::Movimiento> l =
            libro::Listar(b.sesion(), {{}, {}, {}, libro::Operacion::Carga}).movimientos;
        QCOMPARE(l.size(), 40);
        // Forty loads plus the one row the fresh database already holds make 41 rows. They must
        // have 41 distinct keys, the largest being 41, so no key is repeated or skipped.
        QCOMPARE(Escalar(b.sesion(), "SELECT COUNT(DISTINCT PID) FROM Movimientos")->toInt(), 41);
        QCOMPARE(Escalar(b.sesion(), "SELECT MAX(PID) FROM Movimientos")->toInt(), 41);
    }

    // Every operation's code is unique, maps back to the same operation, and has a description.
    // DeCodigo is case-sensitive, so "carga" is not recognized.
    void codigos()
    {
        QSet<QString> vistos;
        for (libro::Operacion op : libro::Operaciones()) {
            const QString c = libro::Codigo(op);
            QVERIFY2(!vistos.contains(c), qPrintable(c));
            vistos.insert(c);
            QCOMPARE(libro::DeCodigo(c), std::optional<libro::Operacion>(op));
            QVERIFY(!libro::Descripcion(op).isEmpty());
        }
        QVERIFY(!libro::DeCodigo("carga"));
    }

    // Every row the operations write is sealed to the one before: the chain verifies whole.
    void cadenaDeHuellas()
    {
        // A load and a BAJA are added to the row the fresh database holds; Verificar must count
        // every row and find the chain intact.
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        s.estado.UsuarioActual = "ana";
        QVERIFY(bool(stock::GuardarRango(s, 12000001, 12000050, "12")));
        libro::Anotar(s, libro::Operacion::Baja, libro::Boletos(12000001, 12000050));
        const int filas = Escalar(s, "SELECT COUNT(*) FROM Movimientos")->toInt();
        const libro::Verificacion v = libro::Verificar(s);
        QVERIFY2(v.integra(), qPrintable(v.Mensaje()));
        QCOMPARE(v.filas, qint64(filas));
        // The message states how many rows were checked.
        QVERIFY(v.Mensaje().contains(QString("%1 movimientos").arg(filas)));
        // In two halves at once, the second on a link of its own: the same count.
        const libro::Verificacion mitades = libro::Verificar(s, 2);
        QVERIFY2(mitades.integra(), qPrintable(mitades.Mensaje()));
        QCOMPARE(mitades.filas, v.filas);
        QCOMPARE(mitades.ultimo, v.ultimo);
    }

    // The check reads each field's bytes straight from the row; whatever shape a row has, they must
    // be the bytes Huella takes from the row as the ledger reads it back, or a sealed ledger would
    // be reported changed.
    // A row's fields as its digest takes them, pinned to a digest made apart from the program:
    // the stored ledgers of every office verify only while these bytes stay the same.
    void huellaDeUnaFilaFija()
    {
        // Two rows are chained with fixed fields. The first is sealed on an empty previous digest,
        // and the second on the first row's digest. Fields left unset, such as Libreco on m or
        // Detalle on n, are part of what is pinned, as is the non-ASCII text in "Año nuevo" and
        // "josé".
        libro::Movimiento m;
        m.PID = 1;
        m.Momento = QDateTime(QDate(2026, 12, 14), QTime(10, 0));
        m.Usuario = "ana";
        m.Sector = "Central";
        m.Codigo = "C";
        m.Formula = 12;
        m.Desde = 12000001;
        m.Hasta = 12000050;
        m.Detalle = "Carga de stock";
        m.Motivo = "Año nuevo";
        // Any change to how a field is turned into bytes changes this string and the one below.
        const QString h1 = libro::Huella(m, {});
        QCOMPARE(h1, QString("8867594db9d7107c1876ee00ff06ef55fc96d244c9b7d4fd07164d61f6b38e7a"));
        libro::Movimiento n;
        n.PID = 2;
        n.Momento = QDateTime(QDate(2026, 12, 14), QTime(10, 5, 30));
        n.Usuario = "josé";
        n.Sector = "Central";
        n.Codigo = "A";
        n.Formula = 12;
        n.Desde = 12000001;
        n.Hasta = 12000050;
        n.Libreco = 7;
        n.Servicio = 301;
        n.FechaViaje = QDate(2026, 12, 20);
        QCOMPARE(libro::Huella(n, h1), QString("550c221ef85dedcf65cc7ef9aaf6c875fea62ad70373fda96e4e1a504b8d6a87"));
    }

    void huellaDeCadaForma_data()
    {
        QTest::addColumn<QVariantList>("campos");  // Momento, Usuario, Formula, FechaViaje, Detalle
        QTest::addColumn<QByteArray>("zona");      // the local zone for the check; empty: the test's own
        QTest::addColumn<bool>("soloSqlite");      // values a typed column would refuse
        const QVariant nulo;
        const QDate dia(2026, 3, 5);
        // Every one of the five fields is null.
        QTest::newRow("nulos") << QVariantList{nulo, nulo, nulo, nulo, nulo} << QByteArray() << false;
        QTest::newRow("textos vacíos") << QVariantList{"2026-03-05 10:00:00", "", 12, dia, ""} << QByteArray() << false;
        QTest::newRow("nombres no ASCII")
            << QVariantList{"2026-03-05 23:59:59", "José Ñúñez", 12, dia, "Ómnibus 🚌"} << QByteArray() << false;
        // The user name has a NUL byte in the middle, three characters in all.
        QTest::newRow("texto con NUL") << QVariantList{"2026-03-05 10:00:00", QString::fromUtf8("a\0b", 3), 0, nulo,
                                                       "x"}
                                       << QByteArray() << true;
        // Fractional seconds in Momento and a negative formula.
        QTest::newRow("momento con fracción")
            << QVariantList{"2026-03-05 10:00:00.250", "ana", -5, dia, nulo} << QByteArray() << false;
        QTest::newRow("momento de otra forma")
            << QVariantList{"2026-03-05T10:00:00", "ana", 12, nulo, nulo} << QByteArray() << true;
        QTest::newRow("momento imposible")
            << QVariantList{"2026-02-30 10:00:00", "ana", 12, nulo, nulo} << QByteArray() << true;
        QTest::newRow("minuto imposible")
            << QVariantList{"2026-03-05 10:61:00", "ana", 12, nulo, nulo} << QByteArray() << true;
        QTest::newRow("viaje imposible") << QVariantList{"2026-03-05 10:00:00", "ana", 12, "2026-02-30", nulo}
                                         << QByteArray() << true;
        QTest::newRow("viaje de otra forma")
            << QVariantList{"2026-03-05 10:00:00", "ana", 12, "5/3/2026", nulo} << QByteArray() << true;
        // The formula is outside the 32-bit range.
        QTest::newRow("número fuera de 32 bits")
            << QVariantList{"2026-03-05 10:00:00", "ana", qint64(3000000000), dia, nulo} << QByteArray() << true;
        QTest::newRow("número como texto")
            << QVariantList{"2026-03-05 10:00:00", "ana", "doce", dia, nulo} << QByteArray() << true;
        // Bytes as they came, and text that is not UTF-8 (Detalle is made text below).
        QTest::newRow("bytes que no son UTF-8")
            << QVariantList{"2026-03-05 10:00:00", QByteArray("Ana\xff"), 1.5, dia, QByteArray("Ca\xc3(")}
            << QByteArray() << true;
        // The clock skipped 00:00 to 01:00 there that night, and went back an hour in February.
        QTest::newRow("hora que el reloj saltó")
            << QVariantList{"2018-11-04 00:30:00", "ana", 12, dia, nulo} << QByteArray("America/Sao_Paulo") << false;
        // The three Sao Paulo cases are an hour the clock skipped, an hour that repeats, and a
        // plain summer-time hour.
        QTest::newRow("hora repetida") << QVariantList{"2019-02-16 23:30:00", "ana", 12, dia, nulo}
                                       << QByteArray("America/Sao_Paulo") << false;
        QTest::newRow("horario de verano")
            << QVariantList{"2019-01-15 10:00:00", "ana", 12, dia, nulo} << QByteArray("America/Sao_Paulo") << false;
    }

    // Writes row 2 raw in the given shape and seals it with Huella over the row as the ledger
    // reads it back. A normal row then follows, and all three must verify.
    void huellaDeCadaForma()
    {
        QFETCH(QVariantList, campos);
        QFETCH(QByteArray, zona);
        QFETCH(bool, soloSqlite);
        if (soloSqlite && BaseDePrueba::EsPostgres())
            QSKIP("a typed column refuses that value");
        // The scope guard puts TZ back however the test ends, including an early return from a
        // failed check.
        const QByteArray zonaAntes = qgetenv("TZ");
        const auto volver = qScopeGuard([&] { qputenv("TZ", zonaAntes); });
        // The zone is set before the database is opened, so the whole run sees it.
        if (!zona.isEmpty())
            qputenv("TZ", zona);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        b.LibroEditable();
        b.Sql("DELETE FROM Movimientos");
        s.estado.UsuarioActual = "ana";
        // Row 1 is written and sealed the normal way.
        libro::Anotar(s, libro::Operacion::Carga, libro::Boletos(12000001, 12000050));
        // Row 2 takes the case's five values, with Hasta left NULL. It is inserted without a
        // digest.
        b.Sql(
            "INSERT INTO Movimientos (PID, Momento, Usuario, Sector, Operacion, Formula, Desde, Hasta, Libreco, "
            "NrSerie, Servicio, FechaViaje, Detalle, Autoriza, Motivo) "
            "VALUES (2, ?, ?, 'Terminal', 'BAJA', ?, 12000001, NULL, 3, 9000042, 17, ?, ?, 'Eva', '')",
            campos);
        // This turns a Detalle inserted as bytes into text, as the data comment above says.
        b.Sql("UPDATE Movimientos SET Detalle = CAST(Detalle AS TEXT) WHERE PID = 2");
        const QVector<libro::Movimiento> leidas = libro::ListarEntre(s, {}, 1, 2);
        QCOMPARE(leidas.size(), 2);
        // Row 2 is sealed on row 1's digest from the values read back, which is why the check,
        // reading raw bytes, must arrive at the same digest.
        b.Sql("UPDATE Movimientos SET Huella = ? WHERE PID = 2", {libro::Huella(leidas[1], leidas[0].Huella)});
        // A row after it, chained to the digest the shape got.
        libro::Anotar(s, libro::Operacion::Baja, libro::Boletos(12000001, 12000050));
        const libro::Verificacion v = libro::Verificar(s);
        QVERIFY2(v.integra(), qPrintable(v.Mensaje()));
        QCOMPARE(v.filas, qint64(3));
    }

    // Whoever asks, the engine refuses to change, remove or empty ledger rows.
    void libroSoloAgrega_data()
    {
        // Each statement tries to change, delete or empty the ledger.
        QTest::addColumn<QString>("sql");
        QTest::newRow("cambiar") << "UPDATE Movimientos SET Detalle = 'x'";
        QTest::newRow("borrar uno") << "DELETE FROM Movimientos WHERE PID = 1";
        QTest::newRow("borrar todos") << "DELETE FROM Movimientos";
        QTest::newRow("vaciar") << "TRUNCATE TABLE Movimientos";
    }

    void libroSoloAgrega()
    {
        QFETCH(QString, sql);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        if (sql.startsWith("TRUNCATE") && !BaseDePrueba::EsPostgres())
            QSKIP("SQLite has no TRUNCATE: its DELETE without WHERE is refused instead");
        const int filas = Escalar(s, "SELECT COUNT(*) FROM Movimientos")->toInt();
        // A fresh database already holds ledger rows, so a refusal can be seen in the count.
        QVERIFY(filas > 0);
        try {
            // The statement must fail with the engine's own message; if it succeeds, the test
            // fails.
            Ejecutar(s, sql);
            QFAIL("the engine took it");
        } catch (const ErrorBD& e) {
            QVERIFY2(e.texto().contains("El libro de movimientos solo admite agregar filas"), qPrintable(e.texto()));
        }
        // Neither the count nor the chain may change.
        QCOMPARE(Escalar(s, "SELECT COUNT(*) FROM Movimientos")->toInt(), filas);
        QVERIFY(libro::Verificar(s).integra());
    }

    // Changed, removed, reordered or unsealed rows: the first one at fault is named.
    void manipulacionSeDescubre_data()
    {
        QTest::addColumn<QStringList>("sql");
        // The expected fault, and the key of the first row where it appears.
        QTest::addColumn<libro::Verificacion::Estado>("estado");
        QTest::addColumn<qint64>("pid");
        using E = libro::Verificacion::Estado;
        // Changing any field of row 3, here Detalle, makes its digest no longer match.
        QTest::newRow("detalle cambiado")
            << QStringList{"UPDATE Movimientos SET Detalle = 'otro' WHERE PID = 3"} << E::Cambiado << qint64(3);
        QTest::newRow("usuario cambiado")
            << QStringList{"UPDATE Movimientos SET Usuario = 'beto' WHERE PID = 4"} << E::Cambiado << qint64(4);
        QTest::newRow("hora cambiada")
            << QStringList{"UPDATE Movimientos SET Momento = '2020-01-01 00:00:00' WHERE PID = 2"} << E::Cambiado
            << qint64(2);
        // Removing row 3 is reported at the key that went missing.
        QTest::newRow("fila borrada") << QStringList{"DELETE FROM Movimientos WHERE PID = 3"} << E::Borrado
                                      << qint64(3);
        // Two rows swap places, each with its own digest: the first moved no longer follows its predecessor.
        QTest::newRow("filas en otro orden") << QStringList{"UPDATE Movimientos SET PID = 100 WHERE PID = 3",
                                                            "UPDATE Movimientos SET PID = 3 WHERE PID = 4",
                                                            "UPDATE Movimientos SET PID = 4 WHERE PID = 100"}
                                             << E::Cambiado << qint64(3);
        // A row whose digest was removed is reported as unsealed, not changed.
        QTest::newRow("sin huella") << QStringList{"UPDATE Movimientos SET Huella = NULL WHERE PID = 2"} << E::SinHuella
                                    << qint64(2);
        // Checked in two halves, rows 1-2 and 3-4: where they meet, and a fault in each.
        QTest::newRow("borrada la última de la primera mitad")
            << QStringList{"DELETE FROM Movimientos WHERE PID = 2"} << E::Borrado << qint64(2);
        // Both halves find a fault, at 1 and at 4; the result is row 1, the first in key order.
        QTest::newRow("cambiadas en las dos mitades")
            << QStringList{"UPDATE Movimientos SET Detalle = 'otro' WHERE PID IN (1, 4)"} << E::Cambiado << qint64(1);
        QTest::newRow("sin huella la última de la primera mitad")
            << QStringList{"UPDATE Movimientos SET Huella = NULL WHERE PID = 2"} << E::SinHuella << qint64(2);
        // Row 5 is inserted with no digest, after the last sealed row.
        QTest::newRow("al final, sin sellar")
            << QStringList{"INSERT INTO Movimientos (PID, Momento, Operacion) VALUES (5, '2026-03-05 10:00:00', 'BAJA')"}
            << E::SinHuella << qint64(5);
    }

    // Builds four sealed rows with keys 1 to 4, runs the tampering statements, then checks that a
    // single walk and a walk in two halves report the same first fault.
    void manipulacionSeDescubre()
    {
        QFETCH(QStringList, sql);
        QFETCH(libro::Verificacion::Estado, estado);
        QFETCH(qint64, pid);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        b.LibroEditable();
        // Clearing the table first gives the four rows below keys 1 to 4, the keys the cases name.
        b.Sql("DELETE FROM Movimientos");
        s.estado.UsuarioActual = "ana";
        for (int i = 0; i < 4; ++i)
            libro::Anotar(s, libro::Operacion::Carga, libro::Boletos(12000001 + 50 * i, 12000050 + 50 * i));
        // The chain is confirmed intact first, so any fault found afterwards comes only from the
        // statements.
        QVERIFY(libro::Verificar(s).integra());
        for (const QString& q : sql)
            b.Sql(q);
        // Walked whole, and in two halves at once: the same first fault in key order.
        const libro::Verificacion v = libro::Verificar(s);
        const libro::Verificacion mitades = libro::Verificar(s, 2);
        for (const libro::Verificacion& r : {v, mitades}) {
            QCOMPARE(r.estado, estado);
            QCOMPARE(r.pid, pid);
        }
        QCOMPARE(mitades.filas, v.filas);
        QCOMPARE(mitades.ultimo, v.ultimo);
        // The message names the key of the row at fault.
        QVERIFY(v.Mensaje().contains(QString::number(pid)));
    }
};

PRUEBA_GUILESS_MAIN(TstLibro)
#include "tst_libro.moc"
