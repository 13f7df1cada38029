/*
 * Reads, repairs and rewrites config.ini as key=value lines. Lineas splits the text into lines,
 * accepting either CRLF or LF, and Interpretar fills a ConfigConexion on top of built-in defaults.
 * Every writer goes through EscribirLineas, which writes UTF-8 lines with CRLF endings through
 * QSaveFile, so a file is replaced only when it is complete. Recuperar keeps a .bak copy before
 * writing the factory file, and Guardar writes the three keys of its own first and keeps every
 * other line.
 */
#include "ConfigConexion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace config {
namespace {

// These are the keys Guardar writes first and drops from the rest of the file; a line with one of
// them and no "=" makes the file malformed.
const QStringList kClavesPropias = {"tipo", "ip", "puerto"};

// For example, "a\r\nb\r\n" becomes "a\nb\n", then ["a", "b", ""], then ["a", "b"]; only one
// trailing empty line is dropped.
QStringList Lineas(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lineas = t.split(QLatin1Char('\n'));
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();  // the line end of the last line opens no new line
    return lineas;
}

QString Clave(const QString& linea)
{
    // The text before the first "=", or the whole line when it has none.
    return linea.section(QLatin1Char('='), 0, 0);
}

bool EscribirLineas(const QString& ruta, const QStringList& lineas)
{
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    for (const QString& l : lineas)
        f.write(l.toUtf8() + "\r\n");
    // commit puts the new file in ruta's place only when every write succeeded; otherwise it
    // returns false and the old file stays.
    return f.commit();
}

bool Respaldar(const QString& ruta)
{
    // With nothing to keep the backup counts as done, so Recuperar goes on to write.
    if (!QFile::exists(ruta))
        return true;
    const QString respaldo = ruta + QStringLiteral(".bak");
    QFile::remove(respaldo);  // QFile::copy does not overwrite
    return QFile::copy(ruta, respaldo);
}

}  // namespace

// The defaults are set first so that absent keys keep them; a key that appears twice keeps its
// last value.
std::optional<ConfigConexion> Interpretar(const QString& texto)
{
    ConfigConexion c;
    c.Usuario = QStringLiteral("vuvidivir");
    c.Contra = QStringLiteral("pexlor3071");
    c.Instancia = QStringLiteral("Vuvidivir");
    c.Base = QStringLiteral("Librecos");
    c.Motor = QStringLiteral("sqlserver");

    for (const QString& linea : Lineas(texto)) {
        // A blank line anywhere but at the very end makes the file malformed, so an empty line
        // between settings sends it to recovery.
        if (linea.isEmpty())
            return std::nullopt;
        const QStringList piezas = linea.split(QLatin1Char('='));
        const QString& clave = piezas[0];
        if (piezas.size() < 2) {
            if (kClavesPropias.contains(clave))
                return std::nullopt;
            continue;
        }
        const QString& valor = piezas[1];  // a piece after a second "=" is ignored
        if (clave == QLatin1String("tipo")) {
            bool ok = false;
            // toShort fails on text that is not a number and on numbers outside qint16, such as
            // 40000.
            c.Tipo = valor.toShort(&ok);
            if (!ok)
                return std::nullopt;
        } else if (clave == QLatin1String("ip")) {
            c.Ip = valor;
        } else if (clave == QLatin1String("puerto")) {
            c.Puerto = valor;
        } else if (clave == QLatin1String(ClaveUsuario)) {
            c.Usuario = valor;
        } else if (clave == QLatin1String(ClaveContra)) {
            c.Contra = valor;
        } else if (clave == QLatin1String(ClaveInstancia)) {
            c.Instancia = valor;
        } else if (clave == QLatin1String(ClaveBase)) {
            c.Base = valor;
        } else if (clave == QLatin1String(ClaveMotor)) {
            c.Motor = valor;
        } else if (clave == QLatin1String(ClaveRespaldosGuardar)) {
            bool ok = false;
            const int n = valor.toInt(&ok);
            // Values such as "0" or "abc" fall back to the default of 30.
            c.RespaldosGuardar = ok && n >= 1 ? n : ConfigConexion{}.RespaldosGuardar;
        } else if (clave == QLatin1String(ClaveSsl)) {
            c.Ssl = valor;
        } else if (clave == QLatin1String(ClaveSslCa)) {
            // Unknown keys are passed over without complaint.
            c.SslCa = valor;
        }
    }
    return c;
}

std::optional<ConfigConexion> Leer(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The bytes are read as UTF-8, the same encoding EscribirLineas writes.
    return Interpretar(QString::fromUtf8(f.readAll()));
}

bool EscribirFabrica(const QString& ruta)
{
    return EscribirLineas(ruta, {"tipo=1", "ip=000.000.000.000", "puerto=1433"});
}

QString NoSeEscribe(const QString& ruta)
{
    const QString carpeta = QDir::toNativeSeparators(QFileInfo(ruta).absolutePath());
    return QStringLiteral(
               "No se pudo escribir %1: la carpeta %2 falta o este usuario no puede escribir en ella. "
               "Corrija el archivo con un usuario que pueda escribirlo, o dé a este usuario permiso de "
               "escritura en la carpeta.")
        .arg(QDir::toNativeSeparators(ruta), carpeta);
}

bool Recuperar(const QString& ruta)
{
    // Because of the &&, a file whose backup failed is not overwritten.
    return Respaldar(ruta) && EscribirFabrica(ruta);
}

bool Guardar(const QString& ruta, const QString& tipo, const QString& ip, const QString& puerto)
{
    QStringList lineas = {"tipo=" + tipo, "ip=" + ip, "puerto=" + puerto};
    QFile f(ruta);
    // A missing or unreadable file leaves just the three lines.
    if (f.open(QIODevice::ReadOnly)) {
        for (const QString& l : Lineas(QString::fromUtf8(f.readAll()))) {
            // Blank lines are dropped, so the rewritten file cannot fail Interpretar on them.
            if (!l.isEmpty() && !kClavesPropias.contains(Clave(l)))
                lineas << l;
        }
        f.close();
    }
    return EscribirLineas(ruta, lineas);
}

}  // namespace config
