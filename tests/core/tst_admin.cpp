#include "database/Esquema.h"
#include "startup/Dialecto.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// librecos-admin as it is run, on a local database: its exit status and what it prints.
namespace {

struct Salida {
    int estado = -1;
    QString texto;  // standard output and error together
};

class Admin {
public:
    Admin()
    {
        QFile f(dir_.filePath("config.ini"));
        f.open(QIODevice::WriteOnly);
        f.write("tipo=1\r\nip=000.000.000.000\r\npuerto=1433\r\n");
    }

    Salida operator()(const QStringList& argumentos) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(LIBRECOS_ADMIN), QStringList{"--config", dir_.filePath("config.ini")} + argumentos);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAll())};
    }

    // A statement run behind the program's back.
    void Sql(const QString& sql) const
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "a-espaldas");
            db.setDatabaseName(dir_.filePath("bd/librecos.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(sql));
        }
        QSqlDatabase::removeDatabase("a-espaldas");
    }

    static QStringList Codigos(const QStringList& filas)
    {
        QStringList c;
        for (const QString& f : filas)
            c << f.section(' ', 0, 0);
        return c;
    }

    // The ledger's rows as "code user", oldest first.
    QStringList Libro() const
    {
        QStringList filas;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "libro");
            db.setDatabaseName(dir_.filePath("bd/librecos.db"));
            db.open();
            QSqlQuery q("SELECT Operacion, Usuario FROM Movimientos ORDER BY PID", db);
            while (q.next())
                filas << q.value(0).toString() + " " + q.value(1).toString();
        }
        QSqlDatabase::removeDatabase("libro");
        return filas;
    }

private:
    QTemporaryDir dir_;
};

}  // namespace

class TstAdmin : public QObject {
    Q_OBJECT

private slots:
    void conciliar_data()
    {
        QTest::addColumn<QString>("sentencia");  // run after the demo
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("texto");
        QTest::newRow("todo cuadra") << "" << QStringList{"conciliar"} << 0 << "Formulario 20: cuadra";
        QTest::newRow("un formulario") << "" << QStringList{"conciliar", "--formula", "15"} << 0
                                       << "libres 500 + en librecos 0 + vendidos 0 + anulados 0 = 500";
        QTest::newRow("rango borrado a mano") << "DELETE FROM BOLETOS WHERE Desde = 12000101"
                                              << QStringList{"conciliar"} << 2 << "faltantes: 12000101-12000150 (50)";
        QTest::newRow("libre y vendido") << "INSERT INTO BoletosUtilizados VALUES (1, 1, 15000001, 'V', 3, NULL)"
                                         << QStringList{"conciliar", "--formula", "15"} << 2
                                         << "duplicados: 15000001-15000003 (3)";
        QTest::newRow("formulario con letras") << "" << QStringList{"conciliar", "--formula", "1a"} << 1
                                               << "El formulario debe ser un número de 0 a 32767";
        QTest::newRow("formulario desconocido")
            << "" << QStringList{"conciliar", "--formula", "99"} << 1 << "Formulario desconocido: 99";
        const QString dias = "La cantidad de días anteriores debe ser un número de 0 a 10";
        QTest::newRow("ruta sin nombre") << "" << QStringList{"ruta", "agregar", " "} << 1
                                         << "Escriba el nombre de la ruta";
        QTest::newRow("sector con 11 dias") << "" << QStringList{"sector", "agregar", "X", "--dias", "11"} << 1 << dias;
        QTest::newRow("sector con 99999 dias")
            << "" << QStringList{"sector", "agregar", "X", "--dias", "99999"} << 1 << dias;
        QTest::newRow("base al dia") << "" << QStringList{"actualizar"} << 0 << "ya está en la versión 5";
        QTest::newRow("roles del servidor en la base local")
            << "" << QStringList{"servidor", "preparar", "--propietario", "a", "--oficinas", "b"} << 1
            << "Los roles del servidor se preparan solo en PostgreSQL";
        // A database of version 1: no ledger, no version table, none of the indexes of version 3
        // nor the tables of version 5.
        QString version1 = "DROP TABLE LibrecosCerrados; DROP TABLE ServiciosAsigCerrados; ";
        for (const QString& ddl : esquema::SentenciasVersion(Dialecto(Dialecto::Motor::SQLite), 3))
            version1 += "DROP INDEX " + ddl.section(' ', 2, 2) + "; ";
        version1 += "DROP TABLE Movimientos; DROP TABLE VersionEsquema";
        QTest::newRow("base de la version 1")
            << version1 << QStringList{"ruta", "agregar", "COSTA"} << 1 << "Actualícela con: librecos-admin actualizar";
        QTest::newRow("actualizar la version 1")
            << version1 << QStringList{"actualizar"} << 0 << "saldo inicial: 30 rangos libres y 0 librecos abiertos";
    }

    void conciliar()
    {
        QFETCH(QString, sentencia);
        QFETCH(QStringList, argumentos);
        QFETCH(int, estado);
        QFETCH(QString, texto);
        Admin admin;
        QCOMPARE(admin({"init"}).estado, 0);
        QCOMPARE(admin({"demo", "--password", "x"}).estado, 0);
        for (const QString& s : sentencia.split("; ", Qt::SkipEmptyParts))
            admin.Sql(s);
        const Salida r = admin(argumentos);
        QVERIFY2(r.texto.contains(texto), qPrintable(r.texto));
        QCOMPARE(r.estado, estado);
    }

    // What the tool writes goes through the data operations, so it is in the ledger.
    void escriturasEnElLibro()
    {
        Admin admin;
        QCOMPARE(admin({"init"}).estado, 0);
        QCOMPARE(admin({"ruta", "agregar", "COSTA"}).estado, 0);
        QCOMPARE(admin({"usuario", "agregar", "Eva", "Eva Sol", "2", "--password", "x"}).estado, 0);
        QCOMPARE(admin({"usuario", "contra", "eva", "--password", "y"}).estado, 0);
        QCOMPARE(admin({"sector", "agregar", "Norte"}).estado, 0);
        QCOMPARE(admin({"demo", "--password", "x"}).estado, 0);
        const QStringList libro = Admin::Codigos(admin.Libro());
        QCOMPARE(libro.mid(0, 5),
                 (QStringList{"ESQUEMA", "RUTA_ALTA", "USUARIO_ALTA", "USUARIO_CLAVE", "SECTOR_ALTA"}));
        QCOMPARE(libro.count("CARGA"), 30);
        QCOMPARE(libro.count("FORMULARIO_ALTA"), 4);
        QCOMPARE(libro.count("SERVICIO_ALTA"), 7);
        for (const QString& fila : admin.Libro())
            QVERIFY2(fila.section(' ', 1).startsWith("librecos-admin"), qPrintable(fila));
    }
};

QTEST_GUILESS_MAIN(TstAdmin)
#include "tst_admin.moc"
