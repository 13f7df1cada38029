#include "BaseDePrueba.h"
#include "Prueba.h"
#include "data/Conciliacion.h"
#include "data/Libro.h"
#include "data/Rendicion.h"
#include "data/TotalesVentas.h"
#include "data/Ventas.h"
#include "database/Esquema.h"
#include "database/Forma.h"
#include "startup/Consulta.h"

#include <QTest>

using esquema::EstadoVersion;
using Resultado = esquema::Actualizacion::Resultado;

Q_DECLARE_METATYPE(EstadoVersion)
Q_DECLARE_METATYPE(Resultado)

namespace {

const QDate kViaje(2026, 3, 5);

// The indexes a version adds, dropped.
void SinIndices(BaseDePrueba& b, int version)
{
    for (const QString& ddl : esquema::SentenciasVersion(b.sesion().dialecto(), version)) {
        if (ddl.startsWith("CREATE INDEX"))
            b.Sql("DROP INDEX " + ddl.section(' ', 2, 2));
    }
}

// A database written by a version after this one.
QString Posterior()
{
    return QString("UPDATE VersionEsquema SET Version = %1").arg(esquema::VersionActual + 1);
}

// The index of the stock rows by booklet and key, dropped to go back to a database of version 9.
void SinVersion10(BaseDePrueba& b)
{
    SinIndices(b, 10);
    b.Sql("UPDATE VersionEsquema SET Version = 9");
    b.sesion().EsquemaCambiado();
}

// The index of the assignments by travel date, dropped to go back to a database of version 8.
void SinVersion9(BaseDePrueba& b)
{
    SinVersion10(b);
    SinIndices(b, 9);
    b.Sql("UPDATE VersionEsquema SET Version = 8");
    b.sesion().EsquemaCambiado();
}

// The index of the assignments by service, dropped to go back to a database of version 7.
void SinVersion8(BaseDePrueba& b)
{
    SinVersion9(b);
    SinIndices(b, 8);
    b.Sql("UPDATE VersionEsquema SET Version = 7");
    b.sesion().EsquemaCambiado();
}

// The daily sales totals and the indexes of the long ranges, dropped to go back to a database of
// version 6.
void SinVersion7(BaseDePrueba& b)
{
    SinVersion8(b);
    SinIndices(b, 7);
    b.Sql("DROP TABLE VentasDiarias");
    b.Sql("UPDATE VersionEsquema SET Version = 6");
    b.sesion().EsquemaCambiado();
}

// The ledger's digests and its guard, dropped to go back to a database of version 5.
void SinVersion6(BaseDePrueba& b)
{
    SinVersion7(b);
    b.LibroEditable();
    b.Sql("ALTER TABLE Movimientos DROP COLUMN Huella");
    b.sesion().EsquemaCambiado();
}

// The tables and columns of version 5, dropped to go back to a database of version 4.
void SinVersion5(BaseDePrueba& b)
{
    SinVersion6(b);
    b.Sql("DROP TABLE LibrecosCerrados");
    b.Sql("DROP TABLE ServiciosAsigCerrados");
    b.Sql("ALTER TABLE Movimientos DROP COLUMN Autoriza");
    b.Sql("ALTER TABLE Movimientos DROP COLUMN Motivo");
}

// The indexes of version 3, dropped to go back to a database of version 2.
void SinVersion3(BaseDePrueba& b)
{
    SinVersion5(b);
    SinIndices(b, 3);
}

// The tables of version 1 alone, as the offices' databases were before the ledger.
void Version1(BaseDePrueba& b)
{
    SinVersion3(b);
    b.Sql("DROP TABLE Movimientos");
    b.Sql("DROP TABLE VersionEsquema");
}

void Booklet(BaseDePrueba& b, int pid, int desde, int hasta, int stock, int servicio)
{
    b.Sql(
        "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha, NroLibreco) VALUES (?, ?, ?, '12', 1, ?, ?)",
        {stock, desde, hasta, kViaje, pid});
    b.Sql(
        "INSERT INTO Librecos (PID, FECHA, HORA, ORIGEN, DESDE, HASTA, FORMULA, NRSERIE) "
        "VALUES (?, ?, '08:30', 'Norte', ?, ?, 12, ?)",
        {pid, kViaje, desde, hasta, 9000000 + pid});
    b.Sql("INSERT INTO ServiciosAsig (PID, FECHA, NroServicio, Asignado, NroAsignacion) VALUES (?, ?, ?, ?, ?)",
          {pid, kViaje, servicio, pid, stock});
}

void Run(BaseDePrueba& b, int pid, int nro, const QString& codigo, int cantidad)
{
    b.Sql("INSERT INTO BoletosUtilizados (PID, Numero, NroBoleto, Codigo, Cantidad) VALUES (?, ?, ?, ?, ?)",
          {pid, pid, nro, codigo, cantidad});
}

// Years of work without a ledger: two free ranges, an untouched booklet, a booklet settled in
// part, and a finished booklet whose runs and returned rest remain, each run with its settlement.
void Historia(BaseDePrueba& b)
{
    b.Sql(
        "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha) VALUES (1, 12000001, 12000050, '12', 0, ?)",
        {kViaje});
    b.Sql(
        "INSERT INTO BOLETOS (PID, Desde, Hasta, formula, Asignado, Fecha) VALUES (2, 12000231, 12000250, '12', 0, ?)",
        {kViaje});
    Booklet(b, 1, 12000051, 12000100, 3, 17);
    Booklet(b, 2, 12000101, 12000150, 4, 18);
    Run(b, 1, 12000101, "V", 10);
    Run(b, 2, 12000111, "A", 2);
    b.Sql("UPDATE Librecos SET DESDE = 12000113 WHERE PID = 2");
    Run(b, 3, 12000201, "V", 30);
    Run(b, 4, 12000231, "N", 0);
    for (int pid = 1; pid <= 4; ++pid)
        b.Sql("INSERT INTO DatosLibrecos (Pid, Fecha, FORMULA) VALUES (?, ?, '12')", {pid, kViaje});
}

int Contar(Sesion& s, const QString& sql)
{
    return Escalar(s, "SELECT COUNT(*) FROM " + sql)->toInt();
}

}  // namespace

// Schema versions: what the program says of each, and the upgrade of a database made before the
// ledger, which balances at once.
class TstActualizacion : public QObject {
    Q_OBJECT

private slots:
    void comprobarVersion_data()
    {
        QTest::addColumn<QStringList>("sentencias");
        QTest::addColumn<EstadoVersion>("estado");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("aviso");  // a part of the message
        QTest::newRow("vigente") << QStringList{} << EstadoVersion::Vigente << esquema::VersionActual << "";
        QTest::newRow("version 1") << QStringList{"DROP TABLE Movimientos", "DROP TABLE VersionEsquema"}
                                   << EstadoVersion::Antigua << 1 << "librecos-admin actualizar";
        QTest::newRow("mas nueva") << QStringList{Posterior()} << EstadoVersion::Nueva << esquema::VersionActual + 1
                                   << QString("más nueva que la versión %1").arg(esquema::VersionActual);
        QStringList todas;
        for (const QString& t : esquema::Tablas())
            todas << "DROP TABLE " + t;
        QTest::newRow("sin tablas") << todas << EstadoVersion::SinTablas << 0 << "librecos-admin init";
    }

    void comprobarVersion()
    {
        QFETCH(QStringList, sentencias);
        QFETCH(EstadoVersion, estado);
        QFETCH(int, version);
        QFETCH(QString, aviso);
        BASE_DE_PRUEBA(b);
        for (const QString& s : sentencias)
            b.Sql(s);
        const esquema::Comprobacion c = esquema::ComprobarVersion(b.sesion());
        QCOMPARE(c.estado, estado);
        QCOMPARE(c.version, version);
        QCOMPARE(c.usable(), estado == EstadoVersion::Vigente);
        QCOMPARE(c.mensaje.isEmpty(), aviso.isEmpty());
        QVERIFY2(c.mensaje.contains(aviso), qPrintable(c.mensaje));
    }

    void actualizarVersion1()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        Version1(b);
        Historia(b);
        s.estado.UsuarioActual = "librecos-admin";

        const esquema::Actualizacion a = esquema::Actualizar(s);
        QCOMPARE(a.resultado, Resultado::Actualizada);
        QVERIFY2(a.mensaje.contains("2 rangos libres y 2 librecos abiertos"), qPrintable(a.mensaje));
        QCOMPARE(esquema::LeerVersion(s), esquema::VersionActual);
        QCOMPARE(esquema::PrimerRunContado(s), 5);

        QStringList apertura;
        for (const libro::Movimiento& m : libro::Listar(s, {}).movimientos)
            apertura << QString("%1 %2-%3 %4 %5")
                            .arg(m.Codigo)
                            .arg(m.Desde.value_or(0))
                            .arg(m.Hasta.value_or(0))
                            .arg(m.Servicio.value_or(0))
                            .arg(m.Usuario);
        QCOMPARE(apertura,
                 (QStringList{"APERTURA_STOCK 12000001-12000050 0 librecos-admin",
                              "APERTURA_STOCK 12000231-12000250 0 librecos-admin",
                              "APERTURA_LIBRECO 12000051-12000100 17 librecos-admin",
                              "APERTURA_LIBRECO 12000113-12000150 18 librecos-admin", "ESQUEMA 0-0 0 librecos-admin"}));

        // The balance holds from the first day: the runs settled before stay outside it.
        conciliacion::Conciliacion c = conciliacion::Conciliar(s);
        QVERIFY(c.cuadra());
        QCOMPARE(c.formulas.size(), 1);
        QCOMPARE(c.formulas[0].recibidos, 50 + 20 + 50 + 38);
        QCOMPARE(c.formulas[0].vendidos, 0);

        // And it goes on holding as the booklet settled in part is finished.
        RendicionReg r;
        static_cast<LibrecoReg&>(r) = rendicion::BuscarLibreco(s, 12000113, 0);
        r.FechaAux = "16/03/2026";
        r.Codigo = "V";
        r.NroBoleto = 12000113;
        r.Cantidad = 8;
        r.Desasignar = true;
        QCOMPARE(rendicion::GuardarRendicion(s, r), rendicion::Rendicion::Guardada);
        c = conciliacion::Conciliar(s);
        QVERIFY(c.cuadra());
        QCOMPARE(c.formulas[0].vendidos, 8);
        QCOMPARE(c.formulas[0].libres, 50 + 20 + 30);

        // A second run changes nothing.
        const int filas = Contar(s, "Movimientos");
        QCOMPARE(esquema::Actualizar(s).resultado, Resultado::YaVigente);
        QCOMPARE(Contar(s, "Movimientos"), filas);
    }

    // Version 2 gets its indexes and nothing else: the ledger it already keeps gets no opening balance.
    void actualizarVersion2()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        SinVersion3(b);
        b.Sql("UPDATE VersionEsquema SET Version = 2");
        const int filas = Contar(s, "Movimientos");

        const esquema::Actualizacion a = esquema::Actualizar(s);
        QCOMPARE(a.resultado, Resultado::Actualizada);
        QCOMPARE(a.mensaje, QString("Actualizada de la versión 2 a la %1; %2 movimientos sellados con su huella")
                                .arg(esquema::VersionActual)
                                .arg(filas));
        QCOMPARE(esquema::LeerVersion(s), esquema::VersionActual);
        QCOMPARE(Contar(s, "Movimientos"), filas + 1);
        for (const QString& ddl : esquema::SentenciasVersion(s.dialecto(), 3))
            QVERIFY_THROWS_EXCEPTION(ErrorBD, Ejecutar(s, ddl));
    }

    // Earlier versions let a run that used a booklet's last ticket leave it assigned with none left:
    // the upgrade finishes each such booklet once, as that run would have, and the balance holds.
    void librecoAgotadoSeFinaliza_data()
    {
        QTest::addColumn<int>("desde");
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 3") << 3;
    }

    void librecoAgotadoSeFinaliza()
    {
        QFETCH(int, desde);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        if (desde == 1)
            Version1(b);
        else {
            SinVersion5(b);
            b.Sql("UPDATE VersionEsquema SET Version = 3");
        }
        // Booklet 5 was settled to its last ticket and kept; booklet 6 follows it.
        Booklet(b, 5, 12000301, 12000350, 5, 19);
        Booklet(b, 6, 12000351, 12000400, 6, 19);
        Run(b, 7, 12000301, "V", 50);
        b.Sql("UPDATE Librecos SET DESDE = 12000351 WHERE PID = 5");
        if (desde == 3) {
            libro::Anotar(s, libro::Operacion::Carga, libro::Boletos(12000301, 12000400));
            QVERIFY(conciliacion::Conciliar(s).cuadra());
        }
        QCOMPARE(rendicion::BuscarLibreco(s, 12000351, 0).PID, 6);

        const esquema::Actualizacion a = esquema::Actualizar(s);
        QCOMPARE(a.resultado, Resultado::Actualizada);
        QVERIFY2(a.mensaje.contains("1 librecos asignados sin boletos restantes, finalizados"), qPrintable(a.mensaje));
        QCOMPARE(Contar(s, "Librecos"), 1);
        QCOMPARE(Contar(s, "ServiciosAsig WHERE Asignado = 5"), 0);
        QCOMPARE(Contar(s, "BOLETOS WHERE NroLibreco = 5 OR PID = 5"), 0);
        libro::Filtro f;
        f.operacion = libro::Operacion::Cierre;
        const QVector<libro::Movimiento> cierres = libro::Listar(s, f).movimientos;
        QCOMPARE(cierres.size(), 1);
        QCOMPARE(cierres[0].Libreco, std::optional<qint32>(5));
        QCOMPARE(cierres[0].Servicio, std::optional<qint32>(19));
        QCOMPARE(cierres[0].Detalle, QString("Sin boletos sobrantes"));
        QVERIFY(!cierres[0].Desde);
        QVERIFY(conciliacion::Conciliar(s).cuadra());
        QCOMPARE(rendicion::BuscarLibreco(s, 12000351, 0).PID, 6);
    }

    // The rows written before the ledger was sealed get their digests once, in key order; after
    // that the chain is whole and the engine refuses changes.
    void actualizarSellaElLibro()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        s.estado.UsuarioActual = "ana";
        libro::Anotar(s, libro::Operacion::Carga, libro::Boletos(12000001, 12000050));
        SinVersion6(b);
        b.Sql("UPDATE VersionEsquema SET Version = 5");
        libro::Anotar(s, libro::Operacion::Baja, libro::Boletos(12000001, 12000050));
        const int filas = Contar(s, "Movimientos");

        const esquema::Actualizacion a = esquema::Actualizar(s);
        QCOMPARE(a.resultado, Resultado::Actualizada);
        QVERIFY2(a.mensaje.contains(QString("; %1 movimientos sellados con su huella").arg(filas)),
                 qPrintable(a.mensaje));
        const libro::Verificacion v = libro::Verificar(s);
        QVERIFY2(v.integra(), qPrintable(v.Mensaje()));
        QCOMPARE(v.filas, qint64(filas + 1));  // and the upgrade's own row
        QVERIFY_THROWS_EXCEPTION(ErrorBD, Ejecutar(s, "DELETE FROM Movimientos WHERE PID = 1"));
    }

    // Version 6 gets its daily sales totals from the runs already recorded: the figures are what the
    // runs made them, a settlement stored without a form counts over all forms only, and a run with
    // no settlement counts nowhere.
    void actualizarGuardaLosTotales()
    {
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        SinVersion7(b);
        const char* dato = "INSERT INTO DatosLibrecos (Pid, Fecha, FORMULA) VALUES (?, ?, ?)";
        b.Sql(dato, {1, kViaje, "12"});
        b.Sql(dato, {2, kViaje, QVariant()});
        b.Sql(dato, {3, kViaje.addDays(1), "13"});
        Run(b, 1, 12000101, "V", 10);
        Run(b, 2, 12000111, "V", 5);
        Run(b, 3, 13000001, "A", 2);
        Run(b, 4, 12000151, "V", 7);

        const esquema::Actualizacion a = esquema::Actualizar(s);
        QCOMPARE(a.resultado, Resultado::Actualizada);
        QCOMPARE(a.mensaje, QString("Actualizada de la versión 6 a la %1").arg(esquema::VersionActual));
        QCOMPARE(esquema::LeerVersion(s), esquema::VersionActual);
        QCOMPARE(Contar(s, "VentasDiarias"), 3);
        QVERIFY(totales::Comprobar(s).isEmpty());
        ListaLibrecos l;
        QCOMPARE(ventas::CantidadBoletos(s, kViaje, 1, "V", {}, l), 15);
        QCOMPARE(ventas::CantidadBoletos(s, kViaje, 3, "V", {"12", {}, {}, {}}, l), 10);
        QCOMPARE(ventas::CantidadBoletos(s, kViaje, 2, "A", {}, l), 2);
    }

    void actualizarRechazada_data()
    {
        QTest::addColumn<QStringList>("sentencias");
        QTest::newRow("mas nueva") << QStringList{Posterior()};
        QStringList todas;
        for (const QString& t : esquema::Tablas())
            todas << "DROP TABLE " + t;
        QTest::newRow("sin tablas") << todas;
    }

    void actualizarRechazada()
    {
        QFETCH(QStringList, sentencias);
        BASE_DE_PRUEBA(b);
        for (const QString& s : sentencias)
            b.Sql(s);
        const int version = esquema::LeerVersion(b.sesion());
        const esquema::Actualizacion a = esquema::Actualizar(b.sesion());
        QCOMPARE(a.resultado, Resultado::Rechazada);
        QVERIFY(!a.mensaje.isEmpty());
        QCOMPARE(esquema::LeerVersion(b.sesion()), version);
    }

    // A step that fails half-way leaves the database as it was, on every engine: the ledger table
    // made before the failing index goes too.
    void actualizacionFallidaNoDejaNada()
    {
        BASE_DE_PRUEBA(b);
        Version1(b);
        Historia(b);
        b.Sql("CREATE INDEX ix_movimientos_momento ON BOLETOS (Fecha)");
        QVERIFY_THROWS_EXCEPTION(ErrorBD, esquema::Actualizar(b.sesion()));
        QCOMPARE(esquema::LeerVersion(b.sesion()), 1);
        QVERIFY(!b.sesion().db().tables().contains("movimientos", Qt::CaseInsensitive));
    }

    // A database of version 7, 8 or 9 gets the indexes it lacks, and is then exactly the program's
    // shape; its ledger row says from which version.
    void actualizarVersionReciente_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("7") << 7;
        QTest::newRow("8") << 8;
        QTest::newRow("9") << 9;
    }
    void actualizarVersionReciente()
    {
        QFETCH(int, version);
        BASE_DE_PRUEBA(b);
        Sesion& s = b.sesion();
        if (version == 7)
            SinVersion8(b);
        else if (version == 8)
            SinVersion9(b);
        else
            SinVersion10(b);
        QVERIFY(!forma::Diferencias(s, esquema::VersionActual).isEmpty());

        const esquema::Actualizacion a = esquema::Actualizar(s);
        QCOMPARE(a.resultado, Resultado::Actualizada);
        QCOMPARE(a.mensaje, QString("Actualizada de la versión %1 a la %2").arg(version).arg(esquema::VersionActual));
        QCOMPARE(esquema::LeerVersion(s), esquema::VersionActual);
        QCOMPARE(forma::Diferencias(s, esquema::VersionActual), QStringList());
    }

    void crearDaLaVersionActual()
    {
        BASE_DE_PRUEBA(b);
        QCOMPARE(esquema::LeerVersion(b.sesion()), esquema::VersionActual);
        QCOMPARE(esquema::PrimerRunContado(b.sesion()), 1);
        QVERIFY(esquema::ComprobarVersion(b.sesion()).usable());
        const QVector<libro::Movimiento> l = libro::Listar(b.sesion(), {}).movimientos;
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first().Codigo, QString("ESQUEMA"));
    }
};

PRUEBA_GUILESS_MAIN(TstActualizacion)
#include "tst_actualizacion.moc"
