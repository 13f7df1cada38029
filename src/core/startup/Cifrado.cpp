/*
 * Turns config.ini's ssl and ssl_ca settings into libpq's terms and back into words. Leer maps the
 * Spanish values to an sslmode and, for verify-full, checks the CA file, reporting a problem
 * through the error field rather than failing. OpcionesDriver and Entorno then state the same
 * Opciones for the QPSQL driver and, as environment variables, for child tools. ExplicarFallo
 * matches pieces of the driver's error text to name the cause. Neither OpcionesDriver nor Entorno
 * reads error, so Leer's result must be checked before either is used.
 */
#include "Cifrado.h"

#include "ConfigConexion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cifrado {
namespace {

// A PEM file may hold a chain; one whole certificate block is enough to be taken as one.
bool EsCertificado(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // At most 1 MiB (1 << 20 bytes) is read, so a huge file is never loaded whole; a certificate
    // that starts past that point is not found.
    const QByteArray texto = f.read(1 << 20);
    const QByteArray inicio = "-----BEGIN CERTIFICATE-----";
    const qsizetype desde = texto.indexOf(inicio);
    // The search for the end marker starts at the begin marker, so an END line earlier in the file
    // is never paired with it; in a chain, only the first block is checked.
    const qsizetype hasta = texto.indexOf("-----END CERTIFICATE-----", desde);
    if (desde < 0 || hasta < 0)
        return false;
    // Only the base64 text between the markers is kept: with the begin marker at 0, its 27
    // characters are skipped and the text runs up to hasta.
    QByteArray cuerpo = texto.mid(desde + inicio.size(), hasta - desde - inicio.size());
    // Line breaks are removed because the strict decoding below would reject them as characters
    // outside base64.
    cuerpo.replace('\r', "").replace('\n', "");
    // Decoding stops on any character that is not base64, and the result then tests false.
    const auto der = QByteArray::fromBase64Encoding(cuerpo, QByteArray::AbortOnBase64DecodingErrors);
    // A certificate is a DER SEQUENCE.
    return der && der.decoded.size() > 16 && der.decoded.at(0) == 0x30;
}

// A conninfo value in quotes: libpq reads backslash escapes inside them.
QString Citado(QString valor)
{
    // Backslashes are doubled before quotes are escaped, so the backslash added before a quote is
    // not doubled again: C:\a'b becomes 'C:\\a\'b'.
    valor.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + valor + QLatin1Char('\'');
}

}  // namespace

Opciones Leer(const ConfigConexion& c)
{
    Opciones o;
    // The native-separator form is used only in messages; the checks use the path as written.
    const QString ca = QDir::toNativeSeparators(c.SslCa);
    // Without the key every field stays empty: the driver's default and no error.
    if (c.Ssl.isEmpty())
        return o;
    if (c.Ssl == QLatin1String("desactivado")) {
        o.sslmode = QStringLiteral("disable");
    } else if (c.Ssl == QLatin1String("requerido")) {
        o.sslmode = QStringLiteral("require");
    } else if (c.Ssl == QLatin1String("verificar")) {
        o.sslmode = QStringLiteral("verify-full");
        // The path is resolved now against the current folder, so the driver and any later tool
        // are given the same file.
        o.sslrootcert = QFileInfo(c.SslCa).absoluteFilePath();
        // The checks run in order and only the first failure is reported.
        if (c.SslCa.isEmpty())
            o.error = QStringLiteral(
                "ssl=verificar necesita en config.ini la clave ssl_ca: el archivo de la autoridad que firmó el "
                "certificado del servidor");
        else if (!QFileInfo(c.SslCa).isFile())
            o.error = QStringLiteral("No existe el archivo de ssl_ca: ") + ca;
        else if (!EsCertificado(c.SslCa))
            o.error = QStringLiteral("El archivo de ssl_ca no es un certificado en formato PEM: ") + ca;
        // The driver turns every ";" of its options into a blank, inside quotes too.
        else if (c.SslCa.contains(QLatin1Char(';')))
            o.error = QStringLiteral("La ruta de ssl_ca no puede contener \";\": ") + ca;
    } else {
        o.error =
            QStringLiteral("ssl=%1 en config.ini no es válido: use desactivado, requerido o verificar").arg(c.Ssl);
    }
    return o;
}

QString OpcionesDriver(const Opciones& o)
{
    // connect_timeout always comes first, so each further option can begin with ";".
    QString opciones = QStringLiteral("connect_timeout=%1").arg(kEsperaConexionS);
    if (!o.sslmode.isEmpty())
        opciones += QStringLiteral(";sslmode=") + o.sslmode;
    if (!o.sslrootcert.isEmpty())
        opciones += QStringLiteral(";sslrootcert=") + Citado(o.sslrootcert);
    return opciones;
}

// Unlike OpcionesDriver, the CA path goes as it is, without Citado's quotes, and there is no
// timeout.
QList<QPair<QString, QString>> Entorno(const Opciones& o)
{
    QList<QPair<QString, QString>> e;
    if (!o.sslmode.isEmpty())
        e.append({QStringLiteral("PGSSLMODE"), o.sslmode});
    if (!o.sslrootcert.isEmpty())
        e.append({QStringLiteral("PGSSLROOTCERT"), o.sslrootcert});
    return e;
}

QString ExplicarFallo(const ConfigConexion& c, const QString& errorDriver)
{
    // A plain substring match on the driver's text, case-sensitive.
    const auto contiene = [&](const char* texto) { return errorDriver.contains(QLatin1String(texto)); };
    QString causa;
    // The first matching fragment decides the cause; the order of the tests matters when a message
    // holds more than one.
    if (contiene("server does not support SSL"))
        causa = QStringLiteral("El servidor no acepta conexiones cifradas y config.ini pide ssl=%1").arg(c.Ssl);
    else if (contiene("certificate verify failed"))
        causa = QStringLiteral("El certificado del servidor no está firmado por la autoridad de ssl_ca (%1)")
                    .arg(QDir::toNativeSeparators(c.SslCa));
    else if (contiene("does not match host name"))
        causa = QStringLiteral("El certificado del servidor no corresponde a la dirección %1 de config.ini").arg(c.Ip);
    else if (contiene("no encryption"))
        causa = QStringLiteral("El servidor solo acepta conexiones cifradas: ponga ssl=requerido o ssl=verificar");
    else if (contiene("password authentication failed"))
        causa = QStringLiteral("Usuario o clave incorrectos para el usuario %1 del servidor").arg(c.Usuario);
    else
        return errorDriver;
    // The driver's own text is kept after the cause, trimmed and in brackets, so nothing of it is
    // lost.
    return causa + QStringLiteral(" (") + errorDriver.trimmed() + QLatin1Char(')');
}

}  // namespace cifrado
