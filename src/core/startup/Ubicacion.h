#pragma once

#include <QString>
#include <QStringList>

// Where the program keeps its files. Portable: everything beside the executable, as a clone build or
// a copied folder has it. Installed: the settings in /etc/librecos, the data in /var/lib/librecos
// (shared by the members of the librecos group) and the run log in the user's state folder.
struct Ubicacion {
    enum class Modo { Portatil, Instalado };
    Modo modo = Modo::Portatil;
    QString programa;       // the executable's folder
    QString config;         // config.ini
    QString datos;          // the local database, its lock file and respaldos/
    QString registro;       // the folder of logsalida.txt
    QString documentacion;  // the installed manual's folder; empty when portable

    bool instalada() const { return modo == Modo::Instalado; }
    QString BaseLocal() const;
    // Where backups go unless told otherwise: beside the local database; for a server, beside the
    // program when portable, and in the data folder when installed.
    QString Respaldos(bool baseLocal) const;
    // The lines librecos-admin prints: which files it works with.
    QStringList Describir(bool baseLocal) const;
};

namespace ubicacion {

inline constexpr auto kGrupo = "librecos";

Ubicacion Portatil(const QString& carpetaPrograma);

// raiz stands for the file system's root (tests give a temporary folder); estado is the user's
// state folder ($XDG_STATE_HOME or ~/.local/state).
Ubicacion Instalada(const QString& carpetaPrograma, const QString& raiz, const QString& estado);

// Installed when the executable runs from the system's program folder (raiz/usr/bin) with no
// config.ini beside it; any other folder stays portable, so a clone build without config.ini still
// gets the factory file beside it.
Ubicacion Decidir(const QString& carpetaPrograma, const QString& raiz = QStringLiteral("/"));

// $XDG_STATE_HOME when it is an absolute path, otherwise ~/.local/state.
QString CarpetaEstado();

// What the process finds of a folder it must write in.
struct Acceso {
    bool existe = false;
    bool escribible = false;
    bool enGrupo = false;  // the user belongs to the librecos group
    QString usuario;
};
Acceso Probar(const QString& carpeta);

// Why carpeta, a folder the installed program shares with the group (its settings' or its data's),
// cannot be used, naming the folder and the fix; empty when it can. A portable folder is never
// refused here: it behaves as it always has.
QString Problema(const Ubicacion& u, const QString& carpeta, const Acceso& a);

// The settings' folder, then the data's: the first Problema found.
QString Comprobar(const Ubicacion& u);

// Installed, what is created in the shared folders stays readable and writable by the group and
// closed to others, whatever the user's umask.
void CompartirConElGrupo(const Ubicacion& u);

}  // namespace ubicacion
