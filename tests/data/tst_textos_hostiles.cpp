/*
 * Feeds unusual text and out-of-range numbers through the data layer on a real database and checks
 * the results. Oficina seeds one user, sector, form, route, service and two stock rows.
 * Operaciones pairs each text-storing operation with a lambda that writes the text and reads the
 * column back. Hostiles pairs each text with the refusal message it should get. textos crosses
 * both lists, one transaction per operation, comparing stored bytes or the error message, table
 * contents and the Estructura list. ingreso tries log-in names, and numeros runs one refusal per
 * row with nothing written.
 */
#include "BaseDePrueba.h"
#include "Prueba.h"
#include "codec/Contrasenas.h"
#include "data/Cifras.h"
#include "data/Formularios.h"
#include "data/Librecos.h"
#include "data/Rendicion.h"
#include "data/Rutas.h"
#include "data/Sectores.h"
#include "data/Servicios.h"
#include "data/Stock.h"
#include "data/Usuarios.h"
#include "database/Esquema.h"
#include "startup/Consulta.h"

#include <QSqlField>
#include <QSqlRecord>
#include <QTest>

#include <functional>

// Stores the text through one data operation and reads back what the table kept.
using Guardar = std::function<QString(Sesion&, const QString&)>;
// Runs an operation with a number out of its range; returns why it was refused, empty when it was not.
using Rechazar = std::function<QString(Sesion&)>;
// Registers the std::function type with Qt's meta-type system so QTest columns and QFETCH can
// carry it in a QVariant.
Q_DECLARE_METATYPE(Rechazar)

namespace {

// The trip day shared by the assigned booklet, the assignment data and the date text in Run.
const QDate kViaje(2026, 3, 5);

// User ana (password Clave1), sector 1, form 12, route 1 NORTE, service 17; free stock row 7
// (12000101-12000150); stock row 8 (12000151-12000200) is booklet 3, serial 9000042, on service
// 17 for kViaje.
void Oficina(BaseDePrueba& b)
{
    static const QString clave = contrasenas::Hash("Clave1");  // hashing is slow: once
    b.Sql("INSERT INTO Usuarios (PID, Nusuario, Contra, Nombre, Nivel) VALUES (1, 'ana', ?, 'Ana', 2)", {clave});
    b.Sql("INSERT INTO SECTORES (PID, CODIGO, CENTRO, HABILITADO, PerDiaAnt) VALUES (1, 1, 'Terminal', 1, 0)");
    b.Sql("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (1, '12', 'Comun', 1)");
    b.Sql("INSERT INTO Rutas (PID, Ruta) VALUES (1, 'NORTE')");
    b.Sql(
        "INSERT INTO Servicios (PID, codigo, numero, horario, origen, destino, formula, ruta) VALUES "
        "(17, 1, 17, '08:30', 'Norte', 'Sur', '12', 1)");
    LibrecoTresDePrueba(b, kViaje);
    // The session now has a current user and sector, as after a log-in. ingreso clears the user to
    // see that a refused log-in does not set it.
    b.sesion().estado.UsuarioActual = "ana";
    b.sesion().estado.SectorActual = "Terminal";
}

UsuarioReg Usuario(qint16 pid, const QString& nombre, const QString& nusuario, qint16 nivel, const QString& contra)
{
    UsuarioReg u;
    u.PID = pid;
    u.Nombre = nombre;
    u.Nusuario = nusuario;
    u.Nivel = nivel;
    u.Contra = contra;
    return u;
}

QString Leer(Sesion& s, const QString& sql, const QVariantList& valores = {})
{
    const auto v = Escalar(s, sql, valores);
    // When the query yields no row, the marker comes back instead, so the comparison with the
    // typed text fails and shows why.
    return v ? v->toString() : QStringLiteral("(sin fila)");
}

// Every table with its columns, as the engine describes them.
QStringList Estructura(Sesion& s)
{
    // Names are lowercased and sorted, so the list ignores the engine's case and order. A dropped
    // or added table or column changes it.
    QStringList l;
    for (const QString& t : s.db().tables()) {
        const QSqlRecord r = s.db().record(t);
        for (int i = 0; i < r.count(); ++i)
            l << t.toLower() + '.' + r.fieldName(i).toLower();
    }
    l.sort();
    return l;
}

// Every row of every table, the ledger apart or not.
QStringList Contenido(Sesion& s, bool conLibro)
{
    QStringList l;
    // Walks the tables the schema knows, one line per row. Each line is the table name and its
    // values, joined by '|'.
    for (const QString& t : esquema::Tablas()) {
        // A refused log-in still writes a ledger row, so ingreso leaves Movimientos out and counts
        // it apart.
        if (!conLibro && t == "Movimientos")
            continue;
        const int columnas = s.db().record(t).count();
        Consulta c(s, "SELECT * FROM " + t);
        while (c.Siguiente()) {
            QStringList fila{t};
            for (int i = 0; i < columnas; ++i)
                fila << c.Valor(i).toString();
            l << fila.join('|');
        }
    }
    // Sorted so the order in which the engine returns rows does not matter.
    l.sort();
    return l;
}

// A run of one ticket of booklet 3, with the trip as the clerk typed it.
RendicionReg Run()
{
    RendicionReg r;
    // PID 3 and the serial match booklet 3 from Oficina, whose tickets start at 12000151. Hour,
    // origin, destination and form match service 17.
    r.PID = 3;
    r.Formula = "12";
    r.Hora = "08:30";
    r.Origen = "Norte";
    r.Destino = "Sur";
    r.Fecha = "05/03/2026";
    r.NrSerie = "9000042";
    r.FechaAux = "16/03/2026";
    r.Codigo = "V";
    r.NroBoleto = 12000151;
    r.Cantidad = 1;
    return r;
}

QString Settled(Sesion& s, RendicionReg r, const char* columna)
{
    // Anything other than Guardada becomes a marker text, so a silent refusal shows up as a
    // mismatch.
    if (rendicion::GuardarRendicion(s, r) != rendicion::Rendicion::Guardada)
        return "(no guardada)";
    // The query has no WHERE clause; Leer returns the first row it yields.
    return Leer(s, QStringLiteral("SELECT %1 FROM DatosLibrecos").arg(QLatin1String(columna)));
}

QString Asignado(Sesion& s, const librecos::DatosAsignacion& d, const char* columna)
{
    // The range is free stock row 7 from Oficina.
    if (!librecos::AsignarLibreco(s, d, {7, 12000101, 12000150}))
        return "(no asignado)";
    return Leer(s, QStringLiteral("SELECT %1 FROM Librecos WHERE DESDE = 12000101").arg(QLatin1String(columna)));
}

librecos::DatosAsignacion Asignacion()
{
    return ViajeDePrueba(kViaje);
}

// The password works as typed.
QString Clave(Sesion& s, const QString& nusuario, const QString& t)
{
    // Gives back the typed text only when the stored hash accepts it. A password case can then
    // pass the same text comparison as the columns.
    return usuarios::ValidarUsuario(s, nusuario, t).Valido ? t : QStringLiteral("(clave no aceptada)");
}

// One text-storing operation: its name for failure messages and the lambda that stores the text
// and reads it back.
struct Operacion {
    const char* nombre;
    Guardar guardar;
    bool obligatorio = false;  // a blank text is refused
    bool clave = false;        // stored as a hash: any text goes
};

QVector<Operacion> Operaciones()
{
    using S = Sesion;
    using T = const QString&;
    // Each lambda sets one column from the text and fills the rest with fixture or plain values,
    // so a failure points at that column.
    return {
        {"user add, log-in name",
         [](S& s, T t) {
             const qint16 pid = usuarios::AgregarUsuario(s, Usuario(2, "Beto", t, 1, "x"));
             return Leer(s, "SELECT Nusuario FROM Usuarios WHERE PID = ?", {pid});
         }},
        {"user add, full name",
         [](S& s, T t) {
             const qint16 pid = usuarios::AgregarUsuario(s, Usuario(2, t, "beto", 1, "x"));
             return Leer(s, "SELECT Nombre FROM Usuarios WHERE PID = ?", {pid});
         }},
        {"user edit, log-in name",
         [](S& s, T t) {
             // PID 1 is the fixture user; the password is passed empty here.
             usuarios::ModificarUsuario(s, Usuario(1, "Ana", t, 2, ""));
             return Leer(s, "SELECT Nusuario FROM Usuarios WHERE PID = 1");
         }},
        {"user edit, full name",
         [](S& s, T t) {
             usuarios::ModificarUsuario(s, Usuario(1, t, "ana", 2, ""));
             return Leer(s, "SELECT Nombre FROM Usuarios WHERE PID = 1");
         }},
        {"user add, password",
         [](S& s, T t) {
             usuarios::AgregarUsuario(s, Usuario(2, "Beto", "beto", 1, t));
             // The stored password is a hash, so it is checked by logging in with the same text.
             return Clave(s, "beto", t);
         },
         false, true},
        {"password change",
         [](S& s, T t) {
             usuarios::CambiarContra(s, "ana", t);
             return Clave(s, "ana", t);
         },
         false, true},
        {"sector add",
         [](S& s, T t) {
             const qint16 pid = sectores::AgregarSector(s, t, 1, 0);
             return Leer(s, "SELECT CENTRO FROM SECTORES WHERE PID = ?", {pid});
         }},
        {"sector edit",
         [](S& s, T t) {
             sectores::ModificarSector(s, 1, t, 1, 0);
             return Leer(s, "SELECT CENTRO FROM SECTORES WHERE PID = 1");
         }},
        {"route add",
         [](S& s, T t) {
             const qint16 pid = rutas::AgregarRuta(s, t);
             return Leer(s, "SELECT Ruta FROM Rutas WHERE PID = ?", {pid});
         },
         true},
        {"route rename",
         [](S& s, T t) {
             // Only the two route operations are marked obligatorio: an empty name gets the route
             // message instead of being stored.
             rutas::ModificarRuta(s, {1, "NORTE"}, t);
             return Leer(s, "SELECT Ruta FROM Rutas WHERE PID = 1");
         },
         true},
        {"form add, form",
         [](S& s, T t) {
             const qint16 pid = formularios::AgregarFormulario(s, t, "d", 1);
             return Leer(s, "SELECT formulario FROM Formularios WHERE pid = ?", {pid});
         }},
        {"form add, detail",
         [](S& s, T t) {
             const qint16 pid = formularios::AgregarFormulario(s, "15", t, 1);
             return Leer(s, "SELECT detalle FROM Formularios WHERE pid = ?", {pid});
         }},
        {"form edit, form",
         [](S& s, T t) {
             formularios::ModificarFormulario(s, 1, t, "d", 1);
             return Leer(s, "SELECT formulario FROM Formularios WHERE pid = 1");
         }},
        {"form edit, detail",
         [](S& s, T t) {
             formularios::ModificarFormulario(s, 1, "12", t, 1);
             return Leer(s, "SELECT detalle FROM Formularios WHERE pid = 1");
         }},
        {"service add, time",
         [](S& s, T t) {
             // Service rows use form "12" and route 1, both seeded by Oficina.
             const qint16 pid = servicios::AgregarServicio(s, 1, t, "A", "B", "12", 1);
             return Leer(s, "SELECT horario FROM Servicios WHERE PID = ?", {pid});
         }},
        {"service add, origin",
         [](S& s, T t) {
             const qint16 pid = servicios::AgregarServicio(s, 1, "10:00", t, "B", "12", 1);
             return Leer(s, "SELECT origen FROM Servicios WHERE PID = ?", {pid});
         }},
        {"service add, destination",
         [](S& s, T t) {
             const qint16 pid = servicios::AgregarServicio(s, 1, "10:00", "A", t, "12", 1);
             return Leer(s, "SELECT destino FROM Servicios WHERE PID = ?", {pid});
         }},
        {"service add, form",
         [](S& s, T t) {
             const qint16 pid = servicios::AgregarServicio(s, 1, "10:00", "A", "B", t, 1);
             return Leer(s, "SELECT formula FROM Servicios WHERE PID = ?", {pid});
         }},
        {"assignment, time",
         [](S& s, T t) {
             // Starts from ViajeDePrueba's trip for kViaje and replaces one field.
             auto d = Asignacion();
             d.hora = t;
             return Asignado(s, d, "HORA");
         }},
        {"assignment, origin",
         [](S& s, T t) {
             auto d = Asignacion();
             d.origen = t;
             return Asignado(s, d, "ORIGEN");
         }},
        {"assignment, destination",
         [](S& s, T t) {
             auto d = Asignacion();
             d.destino = t;
             return Asignado(s, d, "DESTINO");
         }},
        {"settlement, time",
         [](S& s, T t) {
             RendicionReg r = Run();
             r.Hora = t;
             return Settled(s, r, "Hora");
         }},
        {"settlement, origin",
         [](S& s, T t) {
             RendicionReg r = Run();
             r.Origen = t;
             return Settled(s, r, "Origen");
         }},
        {"settlement, destination",
         [](S& s, T t) {
             RendicionReg r = Run();
             r.Destino = t;
             return Settled(s, r, "Destino");
         }},
        {"settlement, form",
         [](S& s, T t) {
             RendicionReg r = Run();
             r.Formula = t;
             return Settled(s, r, "FORMULA");
         }},
        {"stock loading, form",
         [](S& s, T t) {
             // 13000001-13000050 overlaps no seeded stock row, so only the form text decides the
             // outcome.
             if (!stock::GuardarRango(s, 13000001, 13000050, t))
                 return QStringLiteral("(no guardado)");
             return Leer(s, "SELECT formula FROM BOLETOS WHERE Desde = 13000001");
         }},
    };
}

struct Hostil {
    const char* nombre;
    QString texto;
    const char* rechazo;  // what the message says when no column can hold it; nullptr when one can
};

QVector<Hostil> Hostiles()
{
    // A nullptr message means every column must keep the text exactly. Otherwise the error must
    // contain the given part.
    return {
        {"quotes", "O'Brien \"el\" `x` ''", nullptr},
        {"sql", "'; DROP TABLE Usuarios; --", nullptr},
        {"backslashes", "C:\\temp\\n \\' \\\\ \\0", nullptr},
        {"wildcards", "100% _a_ %_% [a-z]", nullptr},
        {"accents", "Ñandú Güemes ÁÉÍÓÚ ñ ç €", nullptr},
        {"outside the BMP", QString::fromUtf8("\xF0\x9F\x9A\x8C Micro \xF0\x9D\x84\x9E"), nullptr},
        {"255 characters", QString(255, QChar(u'ñ')), nullptr},
        {"4 KB", QString(4096, QChar(u'x')), "no puede tener más de 255 caracteres (tiene 4096)"},
        {"256 characters", QString(256, QChar(u'a')), "no puede tener más de 255 caracteres (tiene 256)"},
        {"control characters", QString("a\tb\nc\rd") + QChar(1) + QChar(0x1b) + QChar(0x7f) + "e", nullptr},
        {"NUL", QString("a") + QChar(0) + "b", "tiene un carácter nulo, que no se puede guardar"},
        {"empty", "", nullptr},
    };
}

}  // namespace

// Hostile text through every operation that stores text, on a real engine: it comes back as it
// was typed, or is refused with a message and nothing stored; the tables stay as they were.
class TstTextosHostiles : public QObject {
    Q_OBJECT

private slots:
    void textos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("rechazo");
        for (const Hostil& h : Hostiles())
            QTest::addRow("%s", h.nombre) << h.texto << QString::fromUtf8(h.rechazo);
    }

    void textos()
    {
        QFETCH(QString, texto);
        QFETCH(QString, rechazo);
        BASE_DE_PRUEBA(b);
        Oficina(b);
        Sesion& s = b.sesion();
        const QStringList estructura = Estructura(s);
        for (const Operacion& op : Operaciones()) {
            // Password operations accept every text, even those refused elsewhere, because only a
            // hash is stored.
            QString esperado = op.clave ? QString() : rechazo;
            if (op.obligatorio && texto.isEmpty())
                esperado = "Escriba el nombre de la ruta";
            // Each operation on the fixture as it was: what it wrote is rolled back afterwards.
            Transaccion t(s);
            // Taken inside the transaction, before the write, so a refused write can be compared
            // against it.
            const QStringList antes = Contenido(s, true);
            if (esperado.isEmpty()) {
                QString leido;
                try {
                    // An unexpected ErrorBD becomes the read-back text, so the failure message
                    // shows it.
                    leido = op.guardar(s, texto);
                } catch (const ErrorBD& e) {
                    leido = e.texto();
                }
                // Compared as UTF-8 bytes. The failure message is cut to 300 characters so the 4
                // KB case stays readable.
                QVERIFY2(leido.toUtf8() == texto.toUtf8(), qPrintable(QString(op.nombre) + ": " + leido.left(300)));
            } else {
                QString mensaje;
                try {
                    // If nothing is thrown, mensaje stays empty and cannot contain the expected
                    // message, so a silent acceptance fails.
                    op.guardar(s, texto);
                } catch (const ErrorBD& e) {
                    mensaje = e.texto();
                }
                QVERIFY2(mensaje.contains(esperado), qPrintable(QString(op.nombre) + ": " + mensaje));
                // A refusal must leave every table, ledger included, as it was.
                QVERIFY2(Contenido(s, true) == antes, op.nombre);
            }
            // Checked for accepted and refused text alike, so text shaped like a DROP TABLE
            // statement must leave the schema untouched.
            QVERIFY2(Estructura(s) == estructura, op.nombre);
        }
    }

    // Log-in with hostile names and the right password of user ana: nobody gets in, nothing but
    // the refused attempt's ledger row is written.
    void ingreso_data()
    {
        QTest::addColumn<QString>("usuario");
        // Every hostile text is also tried as a log-in name.
        for (const Hostil& h : Hostiles())
            QTest::addRow("%s", h.nombre) << h.texto;
        // Names close to the fixture user: quotes, LIKE wildcards, surrounding spaces, a
        // backslash, a semicolon and a case change.
        for (const char* nombre : {"ana' --", "' OR '1'='1", "ana' OR 'x'='x", "an_", "an%", "%", "_", "ana ", " ana",
                                   "ana\\", "ana;", "ANA'"})
            QTest::addRow("%s", nombre) << QString::fromUtf8(nombre);
    }

    void ingreso()
    {
        QFETCH(QString, usuario);
        BASE_DE_PRUEBA(b);
        Oficina(b);
        Sesion& s = b.sesion();
        // Cleared so that a wrongly accepted log-in would show by setting it again.
        s.estado.UsuarioActual.clear();
        const QStringList antes = Contenido(s, false);
        // The ledger is counted apart because exactly one row must be added per attempt.
        const int movimientos = Escalar(s, "SELECT COUNT(*) FROM Movimientos")->toInt();
        const UsuarioReg r = usuarios::ValidarUsuario(s, usuario, "Clave1");
        QVERIFY(!r.Valido);
        // A refused log-in reports level 0.
        QCOMPARE(r.Nivel, qint16(0));
        QVERIFY(s.estado.UsuarioActual.isEmpty());
        QCOMPARE(Contenido(s, false), antes);
        QCOMPARE(Escalar(s, "SELECT COUNT(*) FROM Movimientos")->toInt(), movimientos + 1);
        // With PID descending, Leer's first row is the newest ledger entry.
        QCOMPARE(Leer(s, "SELECT Operacion FROM Movimientos ORDER BY PID DESC"), QString("INGRESO_RECHAZADO"));
    }

    // Numbers past what their columns or rules allow: refused, nothing written.
    void numeros_data()
    {
        QTest::addColumn<Rechazar>("rechazar");
        QTest::addColumn<QString>("mensaje");
        // Turns an operation that should throw into a Rechazar that returns the ErrorBD text, or
        // empty when nothing was thrown.
        auto error = [](std::function<void(Sesion&)> f) {
            return Rechazar([f](Sesion& s) {
                try {
                    f(s);
                } catch (const ErrorBD& e) {
                    return e.texto();
                }
                return QString();
            });
        };
        // Any state of CortarEnLibrecos other than Correcto counts as refused; it needs no
        // session.
        auto corte = [](qint64 formula, qint64 ini, qint64 fin) {
            return Rechazar([=](Sesion&) {
                return stock::CortarEnLibrecos(formula, ini, fin).estado == stock::Corte::Correcto ? QString()
                                                                                                   : "corte";
            });
        };
        // Starts from the valid Run and changes one field; only DatosInvalidos counts as refused.
        auto run = [](std::function<void(RendicionReg&)> cambio) {
            return Rechazar([cambio](Sesion& s) {
                RendicionReg r = Run();
                cambio(r);
                return rendicion::GuardarRendicion(s, r) == rendicion::Rendicion::DatosInvalidos ? "datos" : QString();
            });
        };
        // Corrects booklet 3 with serial 9000042; field 0 is the bus and 1 the driver in the rows
        // below.
        auto correccion = [](qint64 valor, qint16 campo) {
            return Rechazar([=](Sesion& s) {
                return rendicion::ActualizarDatoLibreco(s, valor, campo, 9000042, 3) == rendicion::Correccion::Rechazada
                           ? "rechazada"
                           : QString();
            });
        };
        const QString dias = "La cantidad de días anteriores debe ser un número de 0 a 10";
        const QString nivel = "El nivel debe ser 0, 1, 2 o 3";
        QTest::newRow("sector add, 11 past days")
            << error([](Sesion& s) { sectores::AgregarSector(s, "X", 1, 11); }) << dias;
        QTest::newRow("sector edit, -1 past days")
            << error([](Sesion& s) { sectores::ModificarSector(s, 1, "X", 1, -1); }) << dias;
        QTest::newRow("sector edit, 32767 past days")
            << error([](Sesion& s) { sectores::ModificarSector(s, 1, "X", 1, 32767); }) << dias;
        QTest::newRow("user add, level 4")
            << error([](Sesion& s) { usuarios::AgregarUsuario(s, Usuario(2, "B", "b", 4, "x")); }) << nivel;
        QTest::newRow("user edit, level -1")
            << error([](Sesion& s) { usuarios::ModificarUsuario(s, Usuario(1, "A", "ana", -1, "")); }) << nivel;
        // 1000000 needs seven digits, one more than the six a serial allows.
        QTest::newRow("stock, serial past 999999") << corte(12, 1, 1000000) << "corte";
        // 32768 is one past the largest qint16.
        QTest::newRow("stock, form past 32767") << corte(32768, 1, 50) << "corte";
        QTest::newRow("stock, thirty digits") << corte(12, 1, *cifras::LeerNumero(QString(30, '9'))) << "corte";
        // The ticket number is form * 1000000 + serial: 2148 * 1000000 + 483601 = 2148483601. That
        // is past the int32 maximum, though form and serial each fit.
        QTest::newRow("stock, past 2147483647") << corte(2148, 483601, 483700) << "corte";
        // One past the int32 maximum.
        QTest::newRow("settlement, bus past 32 bits")
            << run([](RendicionReg& r) { r.Interno = "2147483648"; }) << "datos";
        // One below the int32 minimum.
        QTest::newRow("settlement, driver below 32 bits")
            << run([](RendicionReg& r) { r.Conductor1 = "-2147483649"; }) << "datos";
        QTest::newRow("settlement, serial of 20 digits")
            << run([](RendicionReg& r) { r.NrSerie = QString(20, '9'); }) << "datos";
        // From ticket 12000151, 51 tickets would reach 12000201, past the booklet's last ticket
        // 12000200. A count of 0 is no run at all.
        QTest::newRow("settlement, 51 tickets") << run([](RendicionReg& r) { r.Cantidad = 51; }) << "datos";
        QTest::newRow("settlement, no ticket") << run([](RendicionReg& r) { r.Cantidad = 0; }) << "datos";
        QTest::newRow("correction, bus past 32 bits") << correccion(2147483648LL, 0) << "rechazada";
        QTest::newRow("correction, driver below 32 bits") << correccion(-2147483649LL, 1) << "rechazada";
        // The fixture's serial has seven digits; nine are refused.
        QTest::newRow("booklet serial of nine digits")
            << Rechazar([](Sesion&) { return librecos::NumeroSerie("123456789") ? QString() : "serie"; }) << "serie";
    }

    void numeros()
    {
        QFETCH(Rechazar, rechazar);
        QFETCH(QString, mensaje);
        BASE_DE_PRUEBA(b);
        Oficina(b);
        Sesion& s = b.sesion();
        // Taken with the ledger, so a refusal must not write even a ledger row.
        const QStringList antes = Contenido(s, true);
        QCOMPARE(rechazar(s), mensaje);
        QCOMPARE(Contenido(s, true), antes);
    }
};

PRUEBA_GUILESS_MAIN(TstTextosHostiles)
#include "tst_textos_hostiles.moc"
