#include "Contexto.h"
#include "Version.h"
#include "controls/Mensajes.h"
#include "data/Fechas.h"
#include "session/Arranque.h"
#include "startup/Memoria.h"
#include "startup/Sesion.h"
#include "startup/Ubicacion.h"
#include "startup/UsoLocal.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // Answered before the application starts, so that it needs no display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("librecos %s\n", kVersion);
        return 0;
    }
    fechas::ZonaLeidaUnaVez();
    memoria::GuardarLoLiberado();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Librecos"));
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QApplication::setQuitOnLastWindowClosed(true);

    const Ubicacion ubicacion = ubicacion::Decidir(QCoreApplication::applicationDirPath());
    ubicacion::CompartirConElGrupo(ubicacion);
    Mensajes mensajes;
    if (const QString problema = ubicacion::Comprobar(ubicacion); !problema.isEmpty()) {
        mensajes.Critico(nullptr, problema);
        return 1;
    }
    const auto config = LeerConfiguracion(mensajes, ubicacion);
    if (!config)
        return 0;
    // Held while the program runs, so that a restore never replaces the file under it.
    UsoLocal uso;
    if (config->Tipo != 0
        && uso.Tomar(ubicacion.BaseLocal(), UsoLocal::Modo::Compartido) == UsoLocal::Estado::Ocupado) {
        mensajes.Critico(nullptr, QStringLiteral("Se está restaurando la base de datos. Abra el programa de nuevo en "
                                                 "unos momentos."));
        return 0;
    }

    Sesion sesion(*config, ubicacion);
    Ventanas ventanas(sesion, mensajes);
    ventanas.Mostrar(QStringLiteral("Isesion"));
    // Start-up timing and the installed package's check: quit as soon as the log-in window is up.
    if (qEnvironmentVariableIsSet("LIBRECOS_SALIR_AL_MOSTRAR"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
