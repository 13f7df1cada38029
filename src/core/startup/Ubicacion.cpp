/*
 * Builds the portable and installed file layouts from the executable's folder and a root, chooses
 * between them, and checks the installed layout's shared folders for the current user. Decidir
 * picks the layout. Comprobar runs Probar and then Problema on the settings' folder and then the
 * data folder, and stops at the first message. CompartirConElGrupo then changes the process umask,
 * so it affects every file created after it.
 */
#include "Ubicacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// cleanPath folds "." and ".." and doubled separators, so "/" joined with "etc/x" gives "/etc/x".
QString Unir(const QString& carpeta, const QString& relativa)
{
    return QDir::cleanPath(QDir(carpeta).filePath(relativa));
}

bool EnGrupo(const char* grupo)
{
    const group* g = ::getgrnam(grupo);
    if (!g)
        return false;
    // The effective group is checked first, since the supplementary list may leave it out.
    if (::getegid() == g->gr_gid)
        return true;
    // A first call with no buffer returns the count; a second call fills the list, and a count
    // that differs from the first is treated as no membership.
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> grupos(n > 0 ? n : 0);
    if (n > 0 && ::getgroups(n, grupos.data()) == n) {
        for (const gid_t id : grupos) {
            if (id == g->gr_gid)
                return true;
        }
    }
    return false;
}

}  // namespace

QString Ubicacion::BaseLocal() const
{
    return Unir(datos, QStringLiteral("librecos.db"));
}

QString Ubicacion::Respaldos(bool baseLocal) const
{
    // Example: a portable copy in /opt/x working with a server keeps backups in /opt/x/respaldos,
    // while a local database always keeps them in datos/respaldos.
    return Unir(baseLocal || instalada() ? datos : programa, QStringLiteral("respaldos"));
}

QStringList Ubicacion::Describir(bool baseLocal) const
{
    QStringList l{QStringLiteral("Configuración: ") + QDir::toNativeSeparators(config)};
    if (baseLocal)
        l << QStringLiteral("Base de datos: ") + QDir::toNativeSeparators(BaseLocal());
    l << QStringLiteral("Respaldos: ") + QDir::toNativeSeparators(Respaldos(baseLocal));
    return l;
}

namespace ubicacion {

Ubicacion Portatil(const QString& carpetaPrograma)
{
    Ubicacion u;
    u.programa = QDir::cleanPath(carpetaPrograma);
    u.config = Unir(u.programa, QStringLiteral("config.ini"));
    u.datos = Unir(u.programa, QStringLiteral("bd"));
    // Portable, the run log sits beside the executable.
    u.registro = u.programa;
    return u;
}

Ubicacion Instalada(const QString& carpetaPrograma, const QString& raiz, const QString& estado)
{
    Ubicacion u;
    u.modo = Ubicacion::Modo::Instalado;
    u.programa = QDir::cleanPath(carpetaPrograma);
    u.config = Unir(raiz, QStringLiteral("etc/librecos/config.ini"));
    u.datos = Unir(raiz, QStringLiteral("var/lib/librecos"));
    u.registro = Unir(estado, QStringLiteral("librecos"));
    u.documentacion = Unir(raiz, QStringLiteral("usr/share/doc/librecos/manual"));
    return u;
}

Ubicacion Decidir(const QString& carpetaPrograma, const QString& raiz)
{
    const QFileInfo programa(carpetaPrograma);
    const QFileInfo sistema(Unir(raiz, QStringLiteral("usr/bin")));
    // Canonical paths resolve links, so a program folder reached through a link to raiz/usr/bin
    // still counts as the system's.
    const bool delSistema = programa.canonicalFilePath() == sistema.canonicalFilePath();
    if (!delSistema || QFileInfo::exists(Unir(carpetaPrograma, QStringLiteral("config.ini"))))
        return Portatil(carpetaPrograma);
    return Instalada(carpetaPrograma, raiz, CarpetaEstado());
}

QString CarpetaEstado()
{
    // An empty or relative value is ignored, and the fallback below is used.
    const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::home().filePath(QStringLiteral(".local/state"));
}

Acceso Probar(const QString& carpeta)
{
    Acceso a;
    a.existe = QFileInfo(carpeta).isDir();
    // Creating a file in a folder needs both write and search permission on it.
    a.escribible = a.existe && ::access(QFile::encodeName(carpeta).constData(), W_OK | X_OK) == 0;
    // The group is probed whatever the folder; only Problema's message uses it.
    a.enGrupo = EnGrupo(kGrupo);
    if (const passwd* p = ::getpwuid(::geteuid()))
        a.usuario = QString::fromLocal8Bit(p->pw_name);
    return a;
}

QString Problema(const Ubicacion& u, const QString& carpeta, const Acceso& a)
{
    // The checks run in order (missing folder, then no group membership, then no write
    // permission), so each message names the first cause found.
    if (!u.instalada() || a.escribible)
        return {};
    const QString nombre = QDir::toNativeSeparators(carpeta);
    if (!a.existe)
        return QStringLiteral(
                   "No existe la carpeta %1. Un administrador la crea reinstalando el programa: "
                   "apt-get install --reinstall librecos")
            .arg(nombre);
    if (!a.enGrupo)
        return QStringLiteral(
                   "El usuario %1 no pertenece al grupo %2 y no puede usar la carpeta %3. Un "
                   "administrador lo agrega con: adduser %1 %2 (vale desde su próximo inicio de sesión)")
            .arg(a.usuario, QLatin1String(kGrupo), nombre);
    return QStringLiteral(
               "No se puede escribir en la carpeta %1. Un administrador le devuelve sus permisos con: "
               "chgrp %2 %1 && chmod 2770 %1")
        .arg(nombre, QLatin1String(kGrupo));
}

QString Comprobar(const Ubicacion& u)
{
    // For /etc/librecos/config.ini the folder checked is /etc/librecos.
    for (const QString& carpeta : {QFileInfo(u.config).absolutePath(), u.datos}) {
        const QString problema = Problema(u, carpeta, Probar(carpeta));
        if (!problema.isEmpty())
            return problema;
    }
    return {};
}

void CompartirConElGrupo(const Ubicacion& u)
{
    // Clearing only the "others" bits leaves the group's bits as the creating call asked.
    if (u.instalada())
        ::umask(S_IRWXO);
}

}  // namespace ubicacion
