/*
 * Runs the ticket-form catalogue functions in formularios against a real test database. It covers
 * listing with an activation filter, adding with a key taken from the current maximum, and
 * modifying a single row. Numeros pulls the form numbers out of a ListaFormularios so a whole
 * ordering can be compared at once.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Formularios.h"
#include "startup/Consulta.h"

#include <QTest>

// The ticket-form catalogue on a real engine.
class TstFormularios : public QObject {
    Q_OBJECT

    static QStringList Numeros(const ListaFormularios& l)
    {
        QStringList r;
        // Loops up to Cantidad rather than Reg.size(). For an empty list Cantidad is -1, so the
        // loop does not run.
        for (int i = 0; i < l.Cantidad; ++i)
            r << l.Reg[i].formulario;
        return r;
    }

private slots:
    void catalogoVacio()
    {
        BASE_DE_PRUEBA(b);
        const ListaFormularios l = formularios::ListarFormularios(b.sesion(), -1);
        // An empty catalogue reports Cantidad -1, not 0, and has no records.
        QCOMPARE(l.Cantidad, -1);
        QVERIFY(l.Reg.isEmpty());
        // With no rows stored, the first key handed out is 1.
        QCOMPARE(formularios::AgregarFormulario(b.sesion(), "1234", "", 1), qint16(1));
    }

    void filtroYOrden()
    {
        BASE_DE_PRUEBA(b);
        b.Sql(
            "INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES "
            "(1, '9', '', 1), (2, '10', 'x', 0), (3, '555', '', 1)");
        const ListaFormularios todos = formularios::ListarFormularios(b.sesion(), -1);
        QCOMPARE(todos.Cantidad, 3);
        // Numeric order would be 9, 10, 555; text order puts "10" first.
        QCOMPARE(Numeros(todos), QStringList({"10", "555", "9"}));  // ordered as text
        QCOMPARE(todos.Reg[0].pid, qint16(2));
        QCOMPARE(todos.Reg[0].detalle, QString("x"));
        QCOMPARE(todos.Reg[0].activado, qint16(0));
        // A filter of 0 drops the row whose activado is 0, leaving "555" and "9", while -1 returns
        // every row.
        QCOMPARE(Numeros(formularios::ListarFormularios(b.sesion(), 0)), QStringList({"555", "9"}));
    }

    // The key is the highest stored plus one, not the count of rows.
    void agregarTomaElMayorMasUno()
    {
        BASE_DE_PRUEBA(b);
        b.Sql(
            "INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES "
            "(1, '1', '', 1), (9, '2', '', 1), (4, '3', '', 1)");
        // The stored keys are 1, 9 and 4, so the new key is 9 + 1 = 10 even though there are only
        // three rows. The empty detail is stored as an empty string.
        QCOMPARE(formularios::AgregarFormulario(b.sesion(), "777", "", 0), qint16(10));
        Consulta c(b.sesion(), "SELECT formulario, detalle, activado FROM Formularios WHERE pid = ?", {10});
        QVERIFY(c.Siguiente());
        QCOMPARE(c.Valor(0).toString(), QString("777"));
        QCOMPARE(c.Valor(1).toString(), QString());
        QCOMPARE(c.Valor(2).toInt(), 0);
    }

    void agregarPasado32767NoGuardaNada()
    {
        BASE_DE_PRUEBA(b);
        b.Sql("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (32767, '1', '', 1)");
        // The next key would be 32768, which does not fit in a qint16. The call throws ErrorBD,
        // and the count staying at 1 shows no row was written.
        QVERIFY_THROWS_EXCEPTION(ErrorBD, formularios::AgregarFormulario(b.sesion(), "2", "", 1));
        QCOMPARE(Escalar(b.sesion(), "SELECT count(*) FROM Formularios")->toInt(), 1);
    }

    void modificarCambiaSoloSuFila()
    {
        BASE_DE_PRUEBA(b);
        b.Sql(
            "INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES "
            "(12, '555', 'viejo', 1), (13, '556', 'otro', 1)");
        // Row 12 gets form "it's", an empty detail and activado 0. The apostrophe must come back
        // unchanged. Because "it's" sorts after "556", row 12 is now Reg[1].
        formularios::ModificarFormulario(b.sesion(), 12, "it's", "", 0);
        const ListaFormularios l = formularios::ListarFormularios(b.sesion(), -1);
        QCOMPARE(l.Cantidad, 2);
        QCOMPARE(l.Reg[1].pid, qint16(12));
        QCOMPARE(l.Reg[1].formulario, QString("it's"));
        QCOMPARE(l.Reg[1].detalle, QString());
        QCOMPARE(l.Reg[1].activado, qint16(0));
        QCOMPARE(l.Reg[0].detalle, QString("otro"));
    }
};

PRUEBA_GUILESS_MAIN(TstFormularios)
#include "tst_formularios.moc"
