/*
 * Checks that the database holds exactly the objects the schema code defines for the current
 * version, and nothing else. forma::Diferencias lists missing or extra objects as lowercase lines
 * such as "sobra la columna rutas.otra". forma::ComprobarBase turns any difference into the Ajena
 * state, with a message that quotes the difference. forma::AjenosDelVolcado applies the same
 * judgement to a dump's table of contents. Each test starts from a fresh database made by
 * BASE_DE_PRUEBA and alters it with raw SQL on whichever engine is running. That is why the data
 * rows carry one statement list per engine.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "database/Esquema.h"
#include "database/Forma.h"
#include "startup/Consulta.h"

#include <QTest>

// The database is exactly what the program creates for its version: whatever is slipped in
// beside the tables, or taken from them, is named, and the program does not work on it.
class TstForma : public QObject {
    Q_OBJECT

private slots:
    void recienCreada()
    {
        BASE_DE_PRUEBA(b);
        // A freshly created database must give an empty difference list. Comparing against an
        // empty list prints any unexpected line in the failure.
        QCOMPARE(forma::Diferencias(b.sesion(), esquema::VersionActual), QStringList());
        QVERIFY(forma::ComprobarBase(b.sesion()).usable());
        // What is expected is read from the statements themselves.
        const QStringList esperada = forma::Esperada(b.sesion().dialecto(), esquema::VersionActual);
        // Expected entries are lowercase "kind table.column" or "kind name" strings, so the table
        // Movimientos appears as movimientos.
        QVERIFY(esperada.contains("columna movimientos.huella"));
        QVERIFY(esperada.contains("indice ix_boletos_desde"));
        QVERIFY(esperada.contains("disparador tr_movimientos_sin_cambios"));
    }

    void ajeno_data()
    {
        QTest::addColumn<QStringList>("sqlite");
        QTest::addColumn<QStringList>("postgresql");
        QTest::addColumn<QStringList>("dice");
        // Each row holds the SQLite statements, the PostgreSQL statements, and the lines
        // Diferencias must contain. An empty list for an engine skips the row there. PostgreSQL
        // needs a separate trigger function before it can create the trigger.
        QTest::newRow("disparador que vacía el libro")
            << QStringList{"CREATE TRIGGER vaciar AFTER INSERT ON Movimientos BEGIN DELETE FROM Movimientos; END"}
            << QStringList{"CREATE FUNCTION vaciar() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN DELETE FROM "
                           "Movimientos; RETURN NULL; END $$",
                           "CREATE TRIGGER vaciar AFTER INSERT ON Movimientos FOR EACH ROW EXECUTE FUNCTION vaciar()"}
            << QStringList{"sobra el disparador vaciar"};
        // When both engines accept the same syntax, one list serves both columns.
        const QStringList indice{"CREATE INDEX ix_otro ON BOLETOS (Fecha)"};
        QTest::newRow("índice de más") << indice << indice << QStringList{"sobra el índice ix_otro"};
        const QStringList columna{"ALTER TABLE Rutas ADD Otra INTEGER"};
        QTest::newRow("columna de más") << columna << columna << QStringList{"sobra la columna rutas.otra"};
        const QStringList vista{"CREATE VIEW v_otra AS SELECT PID FROM Rutas"};
        QTest::newRow("vista") << vista << vista << QStringList{"sobra la vista v_otra"};
        const QStringList tabla{"CREATE TABLE Otra (PID INTEGER)"};
        // An extra table is reported twice: once as a table and once for its only column, pid.
        QTest::newRow("tabla de más") << tabla << tabla
                                      << QStringList{"sobra la tabla otra", "sobra la columna otra.pid"};
        const QStringList sinIndice{"DROP INDEX ix_boletos_desde"};
        QTest::newRow("índice que falta") << sinIndice << sinIndice << QStringList{"falta el índice ix_boletos_desde"};
        // Rules are a PostgreSQL feature, so the SQLite list is empty and the row is skipped on
        // SQLite.
        QTest::newRow("regla") << QStringList{}
                               << QStringList{"CREATE RULE r_otra AS ON INSERT TO Rutas DO ALSO NOTIFY x"}
                               << QStringList{"sobra la regla r_otra"};
    }

    void ajeno()
    {
        QFETCH(QStringList, sqlite);
        QFETCH(QStringList, postgresql);
        QFETCH(QStringList, dice);
        BASE_DE_PRUEBA(b);
        const QStringList sentencias = BaseDePrueba::EsPostgres() ? postgresql : sqlite;
        if (sentencias.isEmpty())
            QSKIP("not on this engine");
        for (const QString& s : sentencias)
            b.Sql(s);
        const QStringList d = forma::Diferencias(b.sesion(), esquema::VersionActual);
        // Uses contains rather than equality, so other lines may also appear. On failure the whole
        // difference list is printed, joined by " | ".
        for (const QString& t : dice)
            QVERIFY2(d.contains(t), qPrintable(d.join(" | ")));
        const esquema::Comprobacion c = forma::ComprobarBase(b.sesion());
        // Any difference makes the version Ajena. The message must quote the first expected line
        // and tell the user to restore a verified backup.
        QCOMPARE(c.estado, esquema::EstadoVersion::Ajena);
        QVERIFY2(c.mensaje.contains(dice.first()), qPrintable(c.mensaje));
        QVERIFY(c.mensaje.contains("Restaure un respaldo verificado"));
    }

    // Only the dump's objects that run code or rewrite statements are judged; the program's own pass.
    void volcado()
    {
        const Dialecto pg(Dialecto::Motor::PostgreSQL);
        // The lines follow the pg_restore list layout. Two of them are the program's own function
        // and trigger, which must not be reported. TABLE DATA runs no code and is ignored. That
        // leaves vaciar and r_otra as the foreign objects.
        const QByteArray lista =
            "215; 1255 16390 FUNCTION public librecos_libro_solo_agrega() postgres\n"
            "3312; 2620 16490 TRIGGER public movimientos tr_movimientos_sin_cambios postgres\n"
            "216; 1255 16391 FUNCTION public vaciar() postgres\n"
            "3313; 2620 16491 TRIGGER public movimientos vaciar postgres\n"
            "3400; 2618 16500 RULE public rutas r_otra postgres\n"
            "3401; 0 16388 TABLE DATA public movimientos postgres\n";
        // Each result is the lowercase kind, then the table for triggers and rules, then the
        // object name, in the order they appear in the list.
        QCOMPARE(forma::AjenosDelVolcado(lista, pg, esquema::VersionActual),
                 (QStringList{"function vaciar()", "trigger movimientos vaciar", "rule rutas r_otra"}));
    }
};

PRUEBA_GUILESS_MAIN(TstForma)
#include "tst_forma.moc"
