/*
 * Checks route maintenance in rutas. New keys follow the highest existing one, and renames and
 * deletes apply only while the route still has the key and name the office saw. A route with
 * services cannot be deleted, and each write that happens leaves one ledger row. Rutas seeds two
 * routes and an empty ledger; Libro reads the ledger back as operation and detail in PID order.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Rutas.h"
#include "startup/Consulta.h"

#include <QTest>

// Registered so rutas::Estado can be a test data column.
Q_DECLARE_METATYPE(rutas::Estado)

namespace {

// Routes 3 NORTE (two services) and 8 COSTA (none); the ledger empty.
void Rutas(BaseDePrueba& b)
{
    b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (3, 'NORTE'), (8, 'COSTA')");
    b.Sql("INSERT INTO Servicios (PID, codigo, numero, ruta) VALUES (1, 1, 1, 3), (2, 1, 2, 3)");
    b.LibroEditable();
    // Emptied after LibroEditable, so Libro shows only the rows the test's own writes add.
    b.Sql("DELETE FROM Movimientos");
}

QStringList Libro(Sesion& s)
{
    QStringList l;
    Consulta c(s, "SELECT Operacion, Detalle FROM Movimientos ORDER BY PID");
    while (c.Siguiente())
        l << c.Valor(0).toString() + ' ' + c.Valor(1).toString();
    return l;
}

}  // namespace

// Route maintenance: keys, renaming and deleting only what the office saw, a ledger row per write.
class TstRutas : public QObject {
    Q_OBJECT

private slots:
    void agregar()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        b.LibroEditable();
        b.Sql("DELETE FROM Movimientos");
        // With no routes, the first key is 1.
        QCOMPARE(rutas::AgregarRuta(s, "NORTE"), qint16(1));
        b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (40, 'SUELTA')");
        // The next key follows the highest one, 40, so COSTA gets 41 even though 2 to 39 are free.
        QCOMPARE(rutas::AgregarRuta(s, "COSTA"), qint16(41));
        // Empty or blank names throw ErrorBD and, as the ledger check below shows, write nothing.
        for (const QString blanco : {"", "   "})
            QVERIFY_THROWS_EXCEPTION(ErrorBD, rutas::AgregarRuta(s, blanco));
        QCOMPARE(rutas::ListarRutas(s), (QVector<rutas::Ruta>{{1, "NORTE"}, {40, "SUELTA"}, {41, "COSTA"}}));
        QCOMPARE(Libro(s), (QStringList{"RUTA_ALTA 1: NORTE", "RUTA_ALTA 41: COSTA"}));
    }

    // What the office saw, what is there when it acts, and what comes of it.
    void modificarYBorrar_data()
    {
        QTest::addColumn<bool>("borrar");
        QTest::addColumn<int>("pid");
        QTest::addColumn<QString>("vista");  // the name the office saw
        QTest::addColumn<rutas::Estado>("estado");
        QTest::addColumn<qint64>("servicios");
        QTest::addColumn<QStringList>("rutas");
        QTest::addColumn<QStringList>("libro");
        using E = rutas::Estado;
        // Both routes as seeded: the expected list whenever nothing changed.
        const QStringList antes{"3 NORTE", "8 COSTA"};
        QTest::newRow("rename") << false << 8 << "COSTA" << E::Hecho << qint64(0)
                                << QStringList{"3 NORTE", "8 COSTA ATLANTICA"}
                                << QStringList{"RUTA_MODIFICACION 8: COSTA pasa a COSTA ATLANTICA"};
        QTest::newRow("rename a route in use")
            << false << 3 << "NORTE" << E::Hecho << qint64(0) << QStringList{"3 COSTA ATLANTICA", "8 COSTA"}
            << QStringList{"RUTA_MODIFICACION 3: NORTE pasa a COSTA ATLANTICA"};
        // The office saw PLAYA under key 8, which now holds COSTA, so the result is NoEncontrada
        // and nothing is written.
        QTest::newRow("rename, renamed meanwhile")
            << false << 8 << "PLAYA" << E::NoEncontrada << qint64(0) << antes << QStringList{};
        QTest::newRow("rename, deleted meanwhile")
            << false << 5 << "SUR" << E::NoEncontrada << qint64(0) << antes << QStringList{};
        QTest::newRow("delete unused") << true << 8 << "COSTA" << E::Hecho << qint64(0) << QStringList{"3 NORTE"}
                                       << QStringList{"RUTA_BAJA 8: COSTA"};
        // Route 3 has two services, so the result is EnUso with the count 2, and nothing is
        // removed.
        QTest::newRow("delete in use") << true << 3 << "NORTE" << E::EnUso << qint64(2) << antes << QStringList{};
        QTest::newRow("delete, renamed meanwhile")
            << true << 8 << "PLAYA" << E::NoEncontrada << qint64(0) << antes << QStringList{};
        QTest::newRow("delete, deleted meanwhile")
            << true << 5 << "SUR" << E::NoEncontrada << qint64(0) << antes << QStringList{};
    }

    void modificarYBorrar()
    {
        QFETCH(bool, borrar);
        QFETCH(int, pid);
        QFETCH(QString, vista);
        QFETCH(rutas::Estado, estado);
        QFETCH(qint64, servicios);
        QFETCH(QStringList, rutas);
        QFETCH(QStringList, libro);
        BASE_DE_PRUEBA(b);
        Rutas(b);
        Sesion& s = b.sesion();
        // The route as the office saw it: the key plus the name on screen.
        const rutas::Ruta r{static_cast<qint16>(pid), vista};
        const rutas::Resultado hecho = borrar ? rutas::BorrarRuta(s, r) : rutas::ModificarRuta(s, r, "COSTA ATLANTICA");
        QCOMPARE(hecho.estado, estado);
        QCOMPARE(hecho.servicios, servicios);
        QStringList quedan;
        for (const rutas::Ruta& q : rutas::ListarRutas(s))
            quedan << QString::number(q.PID) + ' ' + q.Nombre;
        QCOMPARE(quedan, rutas);
        QCOMPARE(Libro(s), libro);
        // Route 3 keeps its two services in every row, renamed or not.
        QCOMPARE(rutas::ServiciosDeRuta(s, 3), qint64(2));
    }
};

PRUEBA_GUILESS_MAIN(TstRutas)
#include "tst_rutas.moc"
