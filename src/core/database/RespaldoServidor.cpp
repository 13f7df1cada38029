// Backups of a PostgreSQL database through the engine's own tools, pg_dump and pg_restore, run with
// an argument list; the connection travels in the environment, the password never on a command line.

#include "Esquema.h"
#include "Forma.h"
#include "RespaldoComun.h"
#include "startup/Cifrado.h"
#include "startup/ErrorBD.h"
#include "startup/Sesion.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace respaldo::comun {
namespace {

// What Correr reports about one run of a tool: ok only for a normal exit with code 0, and
// otherwise error holds the reason.
struct Salida {
    bool ok = false;
    QByteArray datos;  // standard output
    QString error;
};

// The tool on PATH, or in the newest PostgreSQL of the Debian layout.
QString Programa(const QString& nombre)
{
    // A tool found on PATH wins over any installed under /usr/lib/postgresql.
    const QString enRuta = QStandardPaths::findExecutable(nombre);
    if (!enRuta.isEmpty())
        return enRuta;
    const QDir pg(QStringLiteral("/usr/lib/postgresql"));
    QStringList versiones = pg.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted newest first by number, so with folders 13 and 16 the tool in 16 is tried first; a
    // folder name that is not a number sorts as 0.
    std::sort(versiones.begin(), versiones.end(),
              [](const QString& a, const QString& b) { return a.toDouble() > b.toDouble(); });
    for (const QString& v : versiones) {
        const QFileInfo f(pg.filePath(v + QStringLiteral("/bin/") + nombre));
        if (f.isExecutable())
            return f.filePath();
    }
    return {};
}

// The database name as a connection string value, so that no name is read as options.
QString Conexion(const ConfigConexion& c)
{
    // Backslashes are doubled before quotes are escaped, so the backslash added before a quote is
    // not doubled again: a database named O'Neil becomes dbname='O\'Neil'.
    QString base = c.Base;
    base.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("--dbname=dbname='") + base + QLatin1Char('\'');
}

Salida Correr(const ConfigConexion& c, const QString& nombre, const QStringList& argumentos)
{
    const QString programa = Programa(nombre);
    if (programa.isEmpty())
        return {false,
                {},
                QStringLiteral("No se encuentra el programa %1 de PostgreSQL (paquete postgresql-client)").arg(nombre)};
    // Starts from the program's own environment so the rest of it reaches the tool, then overrides
    // the connection variables.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("PGHOST"), c.Ip);
    entorno.insert(QStringLiteral("PGPORT"), c.Puerto);
    entorno.insert(QStringLiteral("PGUSER"), c.Usuario);
    entorno.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    // A restore waits at most this long for an office's transaction, then undoes everything.
    entorno.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c lock_timeout=10s"));
    // An inherited password is dropped first, so an empty Contra leaves the tool with no password
    // from the environment rather than one left by the shell.
    entorno.remove(QStringLiteral("PGPASSWORD"));
    // The tools travel the same link as the program: encrypted and verified as config.ini says.
    for (const auto& [variable, valor] : cifrado::Entorno(cifrado::Leer(c)))
        entorno.insert(variable, valor);
    if (!c.Contra.isEmpty())
        entorno.insert(QStringLiteral("PGPASSWORD"), c.Contra);
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa, argumentos);
    // Only a failure to start returns here; a tool that starts and then fails is caught through
    // its exit status below.
    if (!p.waitForStarted())
        return {false, {}, QStringLiteral("No se puede ejecutar %1: %2").arg(programa, p.errorString())};
    // -1 waits with no time limit, so a large dump or restore is never cut short.
    p.waitForFinished(-1);
    Salida s;
    s.datos = p.readAllStandardOutput();
    s.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!s.ok)
        s.error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return s;
}

// The tables whose rows the dump holds, in lower case as PostgreSQL names them.
QStringList TablasDelVolcado(const QByteArray& lista)
{
    // Matches the TABLE DATA entries of pg_restore --list; the capture is the second word after
    // TABLE DATA, the table name after its schema. Only tables whose rows the dump holds are
    // listed.
    static const QRegularExpression fila(QStringLiteral(R"(^\d+; \d+ \d+ TABLE DATA \S+ (\S+) )"),
                                         QRegularExpression::MultilineOption);
    QStringList tablas;
    for (auto it = fila.globalMatch(QString::fromUtf8(lista)); it.hasNext();)
        tablas << it.next().captured(1);
    return tablas;
}

}  // namespace

Examen ExaminarVolcado(const ConfigConexion& config, const QString& ruta, const QString& nombre)
{
    Examen e;
    // Reading the whole archive into nothing finds a cut or damaged one; the listing alone would not.
    const Salida completo = Correr(config, QStringLiteral("pg_restore"), {QStringLiteral("--file=/dev/null"), ruta});
    const Salida lista =
        completo.ok ? Correr(config, QStringLiteral("pg_restore"), {QStringLiteral("--list"), ruta}) : completo;
    if (!lista.ok) {
        e.mensaje = QStringLiteral("%1 está dañado, incompleto o no es un respaldo de PostgreSQL (%2)")
                        .arg(nombre, lista.error);
        return e;
    }
    e.tablas = TablasDelVolcado(lista.datos);
    // The lower-case name is looked for, as the dump lists it.
    if (e.tablas.contains(QStringLiteral("versionesquema"))) {
        const Salida datos = Correr(config, QStringLiteral("pg_restore"),
                                    {QStringLiteral("--data-only"), QStringLiteral("--table=versionesquema"),
                                     QStringLiteral("--file=-"), ruta});
        // In the data-only script, the line after COPY is the first data row, with tab-separated
        // fields; its first field is taken as the version. An unreadable value gives version 0,
        // which Juzgar refuses.
        const QList<QByteArray> lineas = datos.datos.split('\n');
        // i + 1 < size keeps lineas[i + 1] in range when COPY is the last line.
        for (qsizetype i = 0; i + 1 < lineas.size(); ++i) {
            if (lineas[i].startsWith("COPY "))
                e.version = lineas[i + 1].split('\t').value(0).toInt();
        }
    } else if (e.tablas.contains(QStringLiteral("boletos"))) {
        // A dump with boletos but no version table is taken as a database of the first version.
        e.version = 1;
    }
    // Code or rewriting rules the program does not create would run at the next write.
    e.ajenos = forma::AjenosDelVolcado(lista.datos, Dialecto(Dialecto::Motor::PostgreSQL), e.version);
    // ok only means the dump reads whole; Juzgar decides from version, tablas and ajenos whether
    // it may be restored.
    e.ok = true;
    return e;
}

Resultado RespaldarServidor(Sesion& s, const QString& carpeta, const QString& prefijo, const QDateTime& momento)
{
    const int version = esquema::LeerVersion(s);
    // A database without the program's tables is refused before any file is created.
    if (version == 0)
        return Fallo(QStringLiteral("La base de datos no tiene las tablas de Librecos: no hay nada que respaldar"));
    // QTemporaryFile replaces the Xs with random characters; the respaldo-incompleto prefix never
    // matches a finished backup's name.
    Temporal tmp(carpeta, QStringLiteral("respaldo-incompleto-XXXXXX.tmp"));
    if (!tmp.ok())
        return Fallo(tmp.error());
    // pg_dump reads every table in one snapshot, so offices may keep working meanwhile.
    const Salida volcado = Correr(s.config(), QStringLiteral("pg_dump"),
                                  {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                   QStringLiteral("--file=") + tmp.ruta(), Conexion(s.config())});
    // Returning destroys tmp, which deletes the partial dump.
    if (!volcado.ok)
        return Fallo(QStringLiteral("No se pudo hacer el respaldo en %1: %2")
                         .arg(QDir::toNativeSeparators(carpeta), volcado.error));
    const Examen e = ExaminarVolcado(s.config(), tmp.ruta(), QStringLiteral("El respaldo"));
    if (!e.ok)
        return Fallo(QStringLiteral("El respaldo no pasó la verificación y se descartó: ") + e.mensaje);
    QStringList faltan;
    // section keeps the part after the last dot, so a name such as public.Boletos is looked up as
    // boletos.
    for (const QString& t : s.db().tables()) {
        if (!e.tablas.contains(t.section(QLatin1Char('.'), -1).toLower()))
            faltan << t;
    }
    // The version in the dump must equal the one read from the live database before dumping, and
    // every live table must be in the dump; otherwise tmp's destructor discards the file.
    if (e.version != version || !faltan.isEmpty())
        return Fallo(QStringLiteral("El respaldo no coincide con la base de datos (versión %1 de las tablas en la "
                                    "copia y %2 en la base; tablas que faltan: %3) y se descartó")
                         .arg(QString::number(e.version), QString::number(version),
                              faltan.isEmpty() ? QStringLiteral("ninguna") : faltan.join(QStringLiteral(", "))));
    QString error;
    // Publication is the last step, so a file with a final name has passed every check above.
    const QString final = Publicar(tmp, carpeta, prefijo + Momento(momento), QStringLiteral(".dump"), &error);
    if (final.isEmpty())
        return Fallo(error);
    return {true,
            final,
            QStringLiteral("Respaldo verificado: %1\nSe lee completo y lista las %2 tablas de la base, versión %3.")
                .arg(QDir::toNativeSeparators(final), QString::number(e.tablas.size()), QString::number(version)),
            {}};
}

Resultado RestaurarServidor(const ConfigConexion& config, const Ubicacion& ubicacion, const QString& archivo,
                            bool confirmado, const QDateTime& momento)
{
    const QString nombre = QDir::toNativeSeparators(archivo);
    Examen e = ExaminarVolcado(config, archivo, nombre);
    // Juzgar runs only on a readable dump; an unreadable one keeps ExaminarVolcado's message, so
    // in both cases a non-empty mensaje refuses the restore.
    if (e.ok)
        e.mensaje = Juzgar(nombre, e);
    if (!e.mensaje.isEmpty())
        return Fallo(QStringLiteral("No se restauró la base de datos: ") + e.mensaje);
    const QString destino = QStringLiteral("%1 en %2:%3").arg(config.Base, config.Ip, config.Puerto);
    // Without confirmation nothing is changed: the caller only learns the file is valid and what
    // it would replace.
    if (!confirmado)
        return Fallo(QStringLiteral("%1 es un respaldo válido (versión %2 de las tablas). Restaurarlo reemplaza las "
                                    "tablas de la base %3; antes se guarda una copia de la base actual. Repita la "
                                    "orden con --confirmar para hacerlo.")
                         .arg(nombre, QString::number(e.version), destino));
    QString aparte;
    {
        // Scoped to this block, so the session is destroyed before pg_restore runs.
        Sesion s(config, ubicacion);
        if (!s.AbrirConexion(QString()))
            return Fallo(QStringLiteral("No se puede establecer una conexion con el servidor solicitado: ")
                         + s.ErrorConexion());
        try {
            // A database without the program's tables is restored over with no copy kept aside.
            if (esquema::LeerVersion(s) > 0) {
                QString error;
                const auto carpeta = CarpetaDestino(config, ubicacion, {}, &error);
                // The copy aside goes to the default folder with the antes-de-restaurar prefix and
                // is verified like any backup. If it cannot be made, the restore stops before
                // anything is replaced.
                const Resultado r = carpeta ? RespaldarServidor(s, *carpeta, kPrefijoAparte, momento) : Fallo(error);
                if (!r.ok)
                    return Fallo(QStringLiteral("No se restauró: no se pudo guardar la base actual. ") + r.mensaje);
                aparte = r.archivo;
            }
        } catch (const ErrorBD& error) {
            // Database errors from reading the version or making the copy become a failed result
            // instead of escaping.
            return Fallo(error.texto());
        }
    }
    // One transaction: a restore that fails half-way leaves the database as it was.
    const Salida r =
        Correr(config, QStringLiteral("pg_restore"),
               {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                QStringLiteral("--no-privileges"), QStringLiteral("--single-transaction"),
                QStringLiteral("--exit-on-error"), QStringLiteral("--no-password"), Conexion(config), archivo});
    if (!r.ok)
        return Fallo(QStringLiteral("No se restauró la base de datos; quedó como estaba: ") + r.error);
    QString texto = QStringLiteral("Base de datos %1 restaurada desde %2 (versión %3 de las tablas).")
                        .arg(destino, nombre, QString::number(e.version));
    if (!aparte.isEmpty())
        texto += QStringLiteral(" La base anterior quedó en ") + QDir::toNativeSeparators(aparte) + QLatin1Char('.');
    // An older dump is restored as it is; the message points to the upgrade command.
    if (e.version < esquema::VersionActual)
        texto += QStringLiteral(" Actualícela con: librecos-admin actualizar");
    return {true, archivo, texto, {}};
}

}  // namespace respaldo::comun
