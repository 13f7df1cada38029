/*
 * Runs the admin tool's server orders: it prepares the owner and office roles on a shared server,
 * and it opens a session whose login can be replaced at the terminal. Preparar first asks
 * servidor::Revisar which roles must be created. It then collects a password for each of those
 * roles, typed twice or generated, before anything changes, and hands them all to
 * servidor::Preparar. TomarUsuario and Abrir share one ConfigConexion: TomarUsuario puts the
 * command-line login in it first, and Abrir writes into it any owner login it asks for, so a later
 * Abrir on the same config reuses that login.
 */
#include "OrdenesServidor.h"

#include "Administracion.h"
#include "Terminal.h"
#include "database/Servidor.h"
#include "startup/Sesion.h"

#include <QCommandLineParser>
#include <QMap>
#include <QTextStream>

namespace ordenes_servidor {
namespace {

constexpr int kLargoClaveRol = 20;

// A typed password, asked twice; an empty answer means a generated one. nullopt when the two differ.
std::optional<QString> ClaveNueva(const QString& rol, bool* generada)
{
    // primera is nullopt when standard input is no terminal; that case and an empty answer both
    // set *generada, and the caller later prints the generated password.
    const auto primera =
        terminal::Preguntar(QStringLiteral("Clave para el rol %1 (Enter: generar una): ").arg(rol), true);
    *generada = !primera || primera->isEmpty();
    // A generated password skips the second question, so a run without a terminal still gets one.
    if (*generada)
        return administracion::ContraAleatoria(kLargoClaveRol);
    const auto segunda = terminal::Preguntar(QStringLiteral("Repita la clave de %1: ").arg(rol), true);
    // Two optionals are equal only when both hold the same text, so a second answer lost to end of
    // input also counts as a mismatch.
    if (segunda != primera)
        return std::nullopt;
    return primera;
}

QString MensajeConexion(const Sesion& s)
{
    return QStringLiteral("No se puede establecer una conexion con el servidor solicitado: ") + s.ErrorConexion();
}

}  // namespace

// Returns the exit status, 0 or 1. Every password is gathered before servidor::Preparar runs, so a
// mismatch at any role leaves the server untouched.
int Preparar(Sesion& s, const QCommandLineParser& p, QTextStream& salida, QTextStream& errores)
{
    const QString propietario = p.value(QStringLiteral("propietario"));
    const QString oficinas = p.value(QStringLiteral("oficinas"));
    const servidor::Revision r = servidor::Revisar(s, propietario, oficinas);
    // An error from Revisar stops the order before any question is asked.
    if (!r.error.isEmpty()) {
        errores << r.error << Qt::endl;
        return 1;
    }
    QMap<QString, QString> contras;
    QStringList generadas;
    // Only roles listed in aCrear get a password; a role that already exists keeps its own.
    for (const QString& rol : r.aCrear) {
        bool generada = false;
        const auto clave = ClaveNueva(rol, &generada);
        if (!clave) {
            errores << "Las dos claves de " << rol << " no coinciden; no se cambió nada" << Qt::endl;
            return 1;
        }
        contras.insert(rol, *clave);
        if (generada)
            generadas << rol;
    }
    const servidor::Preparacion hecha = servidor::Preparar(s, propietario, oficinas, contras);
    if (!hecha.ok) {
        errores << hecha.mensaje << Qt::endl;
        return 1;
    }
    salida << hecha.mensaje << Qt::endl;
    // For each of the two roles this prints either that it kept its password or the generated one.
    // A typed password is never printed back.
    for (const QString& rol : {propietario, oficinas}) {
        if (!r.aCrear.contains(rol))
            salida << "El rol " << rol << " ya existía y conserva su clave." << Qt::endl;
        else if (generadas.contains(rol))
            salida << "Clave del rol " << rol << ": " << contras.value(rol) << Qt::endl;
    }
    if (!generadas.isEmpty())
        salida << "Anote las claves: no se guardan en ningún lado ni se vuelven a mostrar." << Qt::endl;
    salida << "En config.ini de cada oficina: usuario_servidor=" << oficinas << " y su clave en contra_servidor."
           << Qt::endl;
    return 0;
}

// Without --usuario, config.ini's login stays. With --usuario and no --contra, the password is
// asked hidden, and with no terminal it becomes empty instead of failing here.
void TomarUsuario(ConfigConexion& config, const QCommandLineParser& p)
{
    if (!p.isSet(QStringLiteral("usuario")))
        return;
    config.Usuario = p.value(QStringLiteral("usuario"));
    config.Contra =
        p.isSet(QStringLiteral("contra"))
            ? p.value(QStringLiteral("contra"))
            : terminal::Preguntar(QStringLiteral("Clave de %1: ").arg(config.Usuario), true).value_or(QString());
}

// Returns nullptr with *error set when the connection or the owner check fails. At most one retry
// is made, with a login typed at the terminal.
std::unique_ptr<Sesion> Abrir(ConfigConexion& config, const Ubicacion& ubicacion, bool propietario,
                              const QCommandLineParser& p, QString* error)
{
    auto s = std::make_unique<Sesion>(config, ubicacion);
    if (!s->AbrirConexion(s->ubicacion().BaseLocal())) {
        *error = MensajeConexion(*s);
        return nullptr;
    }
    // Without propietario, any login that connects is enough.
    if (!propietario)
        return s;
    *error = servidor::ComprobarPropietario(*s);
    if (error->isEmpty())
        return s;
    // A login given with --usuario is never replaced by an asked one; error keeps the check's
    // message.
    if (p.isSet(QStringLiteral("usuario")))
        return nullptr;
    // The check's message is shown above the question. No terminal or an empty answer returns
    // nullptr with that message left in error.
    const auto usuario = terminal::Preguntar(*error + QStringLiteral("\nUsuario propietario: "), false);
    if (!usuario || usuario->isEmpty())
        return nullptr;
    // Stored in config, so the caller's later openings use this login without asking again.
    config.Usuario = *usuario;
    config.Contra = terminal::Preguntar(QStringLiteral("Clave de %1: ").arg(*usuario), true).value_or(QString());
    // A new Sesion replaces the first one, whose connection used the rejected login.
    s = std::make_unique<Sesion>(config, ubicacion);
    if (!s->AbrirConexion(s->ubicacion().BaseLocal())) {
        *error = MensajeConexion(*s);
        return nullptr;
    }
    *error = servidor::ComprobarPropietario(*s);
    return error->isEmpty() ? std::move(s) : nullptr;
}

}  // namespace ordenes_servidor
