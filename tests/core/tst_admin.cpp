/*
 * Tests the librecos-admin command-line tool by running it as a separate process against its own
 * database in a temporary folder. Each test checks the exit status, the merged output, and the
 * files and database rows the tool leaves. Admin owns that folder and the config file that points
 * the tool at it. Every test builds its own Admin, so nothing carries over between rows. Several
 * tests first run init and demo to get a populated database, alter it behind the tool's back
 * through Sql and read the ledger back through Libro. Expected texts are checked as substrings of
 * the output.
 */
#include "Prueba.h"
#include "database/Esquema.h"
#include "startup/Dialecto.h"

#include <QDir>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// librecos-admin as it is run, on a local database: its exit status and what it prints.
namespace {

// What one run of the tool leaves: its exit status and everything it printed.
struct Salida {
    int estado = -1;
    QString texto;  // standard output and error together
};

// Owns a temporary folder that holds the config file, the database under bd/ and any report
// written. QTemporaryDir removes it all when the Admin is destroyed.
class Admin {
public:
    Admin()
    {
        // The config file is written once here and passed to every run with --config. The tool
        // then keeps its database under bd/ beside it, as dicenSusArchivos checks.
        QFile f(dir_.filePath("config.ini"));
        f.open(QIODevice::WriteOnly);
        f.write("tipo=1\r\nip=000.000.000.000\r\npuerto=1433\r\n");
    }

    Salida operator()(const QStringList& argumentos) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // LIBRECOS_ADMIN is expanded inside QStringLiteral, so the build must define it as a
        // string literal holding the tool's path. --config always comes before the test's own
        // arguments.
        p.start(QStringLiteral(LIBRECOS_ADMIN), QStringList{"--config", dir_.filePath("config.ini")} + argumentos);
        // Waits up to 60 seconds; the output is read only after the wait, from the merged channel.
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAll())};
    }

    QString Ruta(const QString& nombre) const { return dir_.filePath(nombre); }

    // A statement run behind the program's back.
    void Sql(const QString& sql) const
    {
        {
            // A named connection of its own, opened and closed per statement, so it never clashes
            // with Libro's connection.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "a-espaldas");
            db.setDatabaseName(dir_.filePath("bd/librecos.db"));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(sql));
        }
        // Removed only after the inner scope has destroyed db and q, since Qt warns when a
        // connection is removed while still in use.
        QSqlDatabase::removeDatabase("a-espaldas");
    }

    // Keeps the first space-separated word of each row, so "CARGA librecos-admin" becomes "CARGA".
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

// The text of every page of a PDF, empty when it cannot be read.
QString TextoDePdf(const QString& ruta)
{
    QPdfDocument doc;
    if (doc.load(ruta) != QPdfDocument::Error::None)
        return {};
    QString t;
    for (int i = 0; i < doc.pageCount(); ++i)
        t += doc.getAllText(i).text() + '\n';
    // simplified() collapses line breaks and runs of spaces into single spaces, so an expected
    // phrase matches even when the PDF splits it across lines or pages.
    return t.simplified();
}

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
        // Form 15 after the demo holds 500 free tickets and nothing else, so the balance line sums
        // 500 + 0 + 0 + 0 = 500.
        QTest::newRow("un formulario") << "" << QStringList{"conciliar", "--formula", "15"} << 0
                                       << "libres 500 + en librecos 0 + vendidos 0 + anulados 0 = 500";
        // Deleting the stock row that starts at 12000101 leaves a gap of one booklet, 12000101 to
        // 12000150, 50 tickets. A mismatch ends with status 2, not 1.
        QTest::newRow("rango borrado a mano") << "DELETE FROM BOLETOS WHERE Desde = 12000101"
                                              << QStringList{"conciliar"} << 2 << "faltantes: 12000101-12000150 (50)";
        // Three tickets from 15000001 are marked sold while the demo still holds them as free
        // stock, so they are counted twice.
        QTest::newRow("libre y vendido") << "INSERT INTO BoletosUtilizados VALUES (1, 1, 15000001, 'V', 3, NULL)"
                                         << QStringList{"conciliar", "--formula", "15"} << 2
                                         << "duplicados: 15000001-15000003 (3)";
        // A stored daily sales total of 12 with no settlements behind it is also a mismatch,
        // reported per date, form and code.
        QTest::newRow("total de ventas sin rendiciones")
            << "INSERT INTO VentasDiarias VALUES ('V', '2026-05-04', '15', 0, 12)" << QStringList{"conciliar"} << 2
            << "Totales de ventas: NO CUADRAN\n  Ventas del 04/05/2026, formulario 15, código V: guardadas 12, "
               "rendidas 0";
        // Argument errors, as here, end with status 1.
        QTest::newRow("formulario con letras") << "" << QStringList{"conciliar", "--formula", "1a"} << 1
                                               << "El formulario debe ser un número de 0 a 32767";
        QTest::newRow("formulario desconocido")
            << "" << QStringList{"conciliar", "--formula", "99"} << 1 << "Formulario desconocido: 99";
        const QString dias = "La cantidad de días anteriores debe ser un número de 0 a 10";
        QTest::newRow("ruta sin nombre") << "" << QStringList{"ruta", "agregar", " "} << 1
                                         << "Escriba el nombre de la ruta";
        // Both 11 and 99999 fall outside 0 to 10 and get the same message, so a large number is
        // not reported as a different kind of error.
        QTest::newRow("sector con 11 dias") << "" << QStringList{"sector", "agregar", "X", "--dias", "11"} << 1 << dias;
        QTest::newRow("sector con 99999 dias")
            << "" << QStringList{"sector", "agregar", "X", "--dias", "99999"} << 1 << dias;
        QTest::newRow("base al dia") << "" << QStringList{"actualizar"} << 0
                                     << QString("ya está en la versión %1").arg(esquema::VersionActual);
        // The database made by init here is SQLite, so the order to prepare server roles is
        // refused.
        QTest::newRow("roles del servidor en la base local")
            << "" << QStringList{"servidor", "preparar", "--propietario", "a", "--oficinas", "b"} << 1
            << "Los roles del servidor se preparan solo en PostgreSQL";
        // A database of version 1: no ledger, no version table, none of the indexes of versions 3
        // on nor the tables of versions 5 and 7.
        QString version1 = "DROP TABLE VentasDiarias; DROP TABLE LibrecosCerrados; DROP TABLE ServiciosAsigCerrados; ";
        // Covers every version from 3 up to the current one. Each CREATE INDEX statement of the
        // SQLite dialect names an index to drop: section 2 is the third word, so "CREATE INDEX Ix
        // ON T(c)" yields "Ix".
        for (int version = 3; version <= esquema::VersionActual; ++version) {
            for (const QString& ddl : esquema::SentenciasVersion(Dialecto(Dialecto::Motor::SQLite), version)
                                          .filter(QRegularExpression("^CREATE INDEX")))
                version1 += "DROP INDEX " + ddl.section(' ', 2, 2) + "; ";
        }
        // The ledger and the version table go last. The statements are joined with "; " so
        // conciliar can split them back into single statements.
        version1 += "DROP TABLE Movimientos; DROP TABLE VersionEsquema";
        // Adding a route to the version-1 database is refused with status 1 and the order to
        // update.
        QTest::newRow("base de la version 1")
            << version1 << QStringList{"ruta", "agregar", "COSTA"} << 1 << "Actualícela con: librecos-admin actualizar";
        // Updating reports its opening balance as 30 free ranges and no open booklets.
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
        // A new Admin per row, so every row starts from an empty folder: init makes the database
        // and demo fills it.
        QCOMPARE(admin({"init"}).estado, 0);
        QCOMPARE(admin({"demo", "--password", "x"}).estado, 0);
        // Split on "; " because each Sql call runs one statement; SkipEmptyParts makes an empty
        // sentencia run nothing.
        for (const QString& s : sentencia.split("; ", Qt::SkipEmptyParts))
            admin.Sql(s);
        const Salida r = admin(argumentos);
        // The text is checked before the status, so a failure prints the tool's whole output.
        QVERIFY2(r.texto.contains(texto), qPrintable(r.texto));
        QCOMPARE(r.estado, estado);
    }

    // The screens' reports from the command line. ARCHIVO stands for a file in the tool's folder.
    void informe_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("texto");      // in what the tool prints
        QTest::addColumn<QStringList>("enPdf");  // in the PDF written
        const QString mes = QStringLiteral("El mes debe escribirse AAAA-MM");
        QTest::newRow("monthly sales") << QStringList{"informe", "ventas", "--mes", "2026-05", "--pdf", "ARCHIVO.pdf"}
                                       << 0 << "Informe guardado en"
                                       << QStringList{"INFORME MENSUAL DE VENTAS", "Todos los formularios",
                                                      "CANTIDAD TOTAL: 0"};
        QTest::newRow("one form's sales as a workbook")
            << QStringList{"informe", "ventas", "--mes", "2026-05", "--formula", "15", "--xlsx", "ARCHIVO.xlsx"} << 0
            << "Informe guardado en" << QStringList{};
        QTest::newRow("free stock") << QStringList{"informe", "stock", "--pdf", "ARCHIVO.pdf"} << 0
                                    << "Informe guardado en" << QStringList{"Formula: Todos", "Cantidad", "500"};
        QTest::newRow("one form's stock") << QStringList{"informe", "stock", "--formula", "15", "--pdf", "ARCHIVO.pdf"}
                                          << 0 << "Informe guardado en" << QStringList{"Formula: 15 - "};
        QTest::newRow("reconciliation") << QStringList{"informe", "conciliacion", "--pdf", "ARCHIVO.pdf"} << 0
                                        << "Informe guardado en"
                                        << QStringList{"CONCILIACIÓN DE BOLETOS", "FALTANTES", "Ninguno"};
        QTest::newRow("alarm") << QStringList{"informe", "alarma", "--pdf", "ARCHIVO.pdf"} << 0 << "Informe guardado en"
                               << QStringList{"FECHA FINAL:", "Nro", "Desde"};
        QTest::newRow("month 13") << QStringList{"informe", "ventas", "--mes", "2026-13", "--pdf", "ARCHIVO.pdf"} << 1
                                  << mes << QStringList{};
        QTest::newRow("month in words") << QStringList{"informe", "ventas", "--mes", "mayo", "--pdf", "ARCHIVO.pdf"}
                                        << 1 << mes << QStringList{};
        QTest::newRow("no month") << QStringList{"informe", "ventas", "--pdf", "ARCHIVO.pdf"} << 1 << mes
                                  << QStringList{};
        QTest::newRow("unknown form's stock")
            << QStringList{"informe", "stock", "--formula", "99", "--pdf", "ARCHIVO.pdf"} << 1
            << "No hay un formulario activo 99" << QStringList{};
        QTest::newRow("unknown form's sales")
            << QStringList{"informe", "ventas", "--mes", "2026-05", "--formula", "99", "--xlsx", "ARCHIVO.xlsx"} << 1
            << "No hay un formulario activo 99" << QStringList{};
        QTest::newRow("unknown form's reconciliation")
            << QStringList{"informe", "conciliacion", "--formula", "99", "--pdf", "ARCHIVO.pdf"} << 1
            << "Formulario desconocido: 99" << QStringList{};
        QTest::newRow("no file named") << QStringList{"informe", "stock"} << 1 << "--pdf ARCHIVO o --xlsx ARCHIVO"
                                       << QStringList{};
        QTest::newRow("both files named")
            << QStringList{"informe", "stock", "--pdf", "ARCHIVO.pdf", "--xlsx", "ARCHIVO.xlsx"} << 1
            << "--pdf ARCHIVO o --xlsx ARCHIVO" << QStringList{};
        QTest::newRow("unknown report") << QStringList{"informe", "caja", "--pdf", "ARCHIVO.pdf"} << 1
                                        << "Informe desconocido: caja" << QStringList{};
        QTest::newRow("missing folder") << QStringList{"informe", "stock", "--pdf", "no/existe/ARCHIVO.pdf"} << 1
                                        << "No se pudo crear el archivo" << QStringList{};
    }

    void informe()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(int, estado);
        QFETCH(QString, texto);
        QFETCH(QStringList, enPdf);
        Admin admin;
        QCOMPARE(admin({"init"}).estado, 0);
        QCOMPARE(admin({"demo", "--password", "x"}).estado, 0);
        QString archivo;
        // Each argument holding ARCHIVO becomes a path in the temporary folder, with ARCHIVO
        // replaced by informe: ARCHIVO.pdf becomes the folder's informe.pdf. archivo keeps the
        // last path replaced and stays empty when no file is named.
        for (QString& a : argumentos) {
            if (a.contains("ARCHIVO"))
                a = archivo = admin.Ruta(QString(a).replace("ARCHIVO", "informe"));
        }
        const Salida r = admin(argumentos);
        QVERIFY2(r.texto.contains(texto), qPrintable(r.texto));
        QCOMPARE(r.estado, estado);
        // A successful report leaves its file and a failed one leaves none. With archivo empty, as
        // in the "no file named" row, exists() is false and the status must be nonzero.
        QCOMPARE(QFile::exists(archivo), estado == 0);
        if (archivo.endsWith(".xlsx") && estado == 0) {
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // An xlsx workbook is a zip archive, whose bytes begin with PK.
            QCOMPARE(f.read(2), QByteArray("PK"));
        }
        // An xlsx file or one never written gives empty text, so only rows with an empty enPdf can
        // pass there.
        const QString pdf = archivo.isEmpty() ? QString() : TextoDePdf(archivo);
        for (const QString& t : enPdf)
            QVERIFY2(pdf.contains(t), qPrintable(t + " not in: " + pdf));
        // Nothing but the report is left in its folder.
        QVERIFY(QDir(admin.Ruta(".")).entryList({".librecos-*"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // A report never overwrites a file unless told to.
    void informeSobreUnArchivo_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::newRow("pdf") << "pdf";
        QTest::newRow("xlsx") << "xlsx";
    }

    void informeSobreUnArchivo()
    {
        QFETCH(QString, formato);
        Admin admin;
        QCOMPARE(admin({"init"}).estado, 0);
        QCOMPARE(admin({"demo", "--password", "x"}).estado, 0);
        const QString archivo = admin.Ruta("informe." + formato);
        {
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("anterior");
        }
        const QStringList orden{"informe", "stock", "--" + formato, archivo};
        const Salida r = admin(orden);
        // Without --reemplazar an existing file is refused with status 1 and left byte for byte as
        // it was.
        QCOMPARE(r.estado, 1);
        QVERIFY2(r.texto.contains("ya existe; agregue --reemplazar"), qPrintable(r.texto));
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("anterior"));
        f.close();
        // The same order with --reemplazar succeeds, and the file then starts with the format's
        // signature: %P for a PDF, PK for a workbook.
        QCOMPARE(admin(orden + QStringList{"--reemplazar"}).estado, 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(2), formato == "pdf" ? QByteArray("%P") : QByteArray("PK"));
    }

    // A database that cannot be read ends a report with 2, before anything is written.
    void informeSinBase_data()
    {
        QTest::addColumn<QByteArray>("base");  // the local database file's bytes; empty: none made
        QTest::newRow("no tables") << QByteArray();
        // The phrase repeated 200 times, 28 bytes each, 5600 in all, written where the database
        // file would be.
        QTest::newRow("not a database") << QByteArray("esto no es una base de datos").repeated(200);
    }

    void informeSinBase()
    {
        QFETCH(QByteArray, base);
        Admin admin;
        // init never runs here. With an empty base the folder has no database at all; otherwise it
        // holds only the bytes written.
        if (!base.isEmpty()) {
            QDir(admin.Ruta(".")).mkpath("bd");
            QFile f(admin.Ruta("bd/librecos.db"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(base);
        }
        const QString archivo = admin.Ruta("informe.pdf");
        const Salida r = admin({"informe", "alarma", "--pdf", archivo});
        QCOMPARE(r.estado, 2);
        QVERIFY(!r.texto.isEmpty());
        // Exit 2 with some message, and no PDF left behind.
        QVERIFY(!QFile::exists(archivo));
    }

    // What the tool writes goes through the data operations, so it is in the ledger.
    void escriturasEnElLibro()
    {
        Admin admin;
        QCOMPARE(admin({"init"}).estado, 0);
        QCOMPARE(admin({"ruta", "agregar", "COSTA"}).estado, 0);
        QCOMPARE(admin({"usuario", "agregar", "Eva", "Eva Sol", "2", "--password", "x"}).estado, 0);
        // The user was added as Eva and the password is changed for eva, and the order still
        // succeeds.
        QCOMPARE(admin({"usuario", "contra", "eva", "--password", "y"}).estado, 0);
        QCOMPARE(admin({"sector", "agregar", "Norte"}).estado, 0);
        QCOMPARE(admin({"demo", "--password", "x"}).estado, 0);
        // Codes only, in ledger order. The first code, ESQUEMA, comes from init, and the next four
        // follow the orders above one by one.
        const QStringList libro = Admin::Codigos(admin.Libro());
        QCOMPARE(libro.mid(0, 5),
                 (QStringList{"ESQUEMA", "RUTA_ALTA", "USUARIO_ALTA", "USUARIO_CLAVE", "SECTOR_ALTA"}));
        // The demo's writes are checked by count, not position: 30 loads, 4 forms and 7 services.
        QCOMPARE(libro.count("CARGA"), 30);
        QCOMPARE(libro.count("FORMULARIO_ALTA"), 4);
        QCOMPARE(libro.count("SERVICIO_ALTA"), 7);
        // section(' ', 1) takes everything after the code, so every row's user, init's included,
        // must begin with librecos-admin.
        for (const QString& fila : admin.Libro())
            QVERIFY2(fila.section(' ', 1).startsWith("librecos-admin"), qPrintable(fila));
    }

    // The orders that work on the database's files end by naming them; the others do not.
    void dicenSusArchivos()
    {
        Admin admin;
        const QStringList archivos{QString::fromUtf8("Configuración: ") + admin.Ruta("config.ini"),
                                   "Base de datos: " + admin.Ruta("bd/librecos.db"),
                                   "Respaldos: " + admin.Ruta("bd/respaldos")};
        const Salida init = admin({"init"});
        QCOMPARE(init.estado, 0);
        // After the first line of init's output, the rest must be exactly the three file lines, in
        // this order.
        QCOMPARE(init.texto.split('\n', Qt::SkipEmptyParts).mid(1), archivos);
        const Salida respaldo = admin({"respaldo"});
        // respaldo must end with the same three lines, each followed by a newline.
        QVERIFY2(respaldo.estado == 0 && respaldo.texto.endsWith(archivos.join('\n') + '\n'),
                 qPrintable(respaldo.texto));
        const Salida ruta = admin({"ruta", "agregar", "COSTA"});
        // An order that only changes data prints its one line and no file names.
        QCOMPARE(ruta.texto, QString("Ruta 1 agregada\n"));

        const Salida version = admin({"--version"});
        QCOMPARE(version.estado, 0);
        // The whole output is the tool's name, a space, dot-separated numbers with at least two
        // parts, and a newline.
        QVERIFY2(QRegularExpression("^librecos-admin \\d+(\\.\\d+)+\n$").match(version.texto).hasMatch(),
                 qPrintable(version.texto));
    }
};

PRUEBA_GUILESS_MAIN(TstAdmin)
#include "tst_admin.moc"
