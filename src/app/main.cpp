#include "Contexto.h"
#include "controls/Mensajes.h"
#include "database/Respaldo.h"
#include "session/Arranque.h"
#include "startup/Sesion.h"
#include "startup/UsoLocal.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Librecos"));
    QApplication::setQuitOnLastWindowClosed(true);

    const QString carpeta = QCoreApplication::applicationDirPath();
    Mensajes mensajes;
    const auto config = LeerConfiguracion(mensajes, carpeta);
    if (!config)
        return 0;
    // Held while the program runs, so that a restore never replaces the file under it.
    UsoLocal uso;
    if (config->Tipo != 0
        && uso.Tomar(respaldo::RutaBaseLocal(carpeta), UsoLocal::Modo::Compartido) == UsoLocal::Estado::Ocupado) {
        mensajes.Critico(nullptr, QStringLiteral("Se está restaurando la base de datos. Abra el programa de nuevo en "
                                                 "unos momentos."));
        return 0;
    }

    Sesion sesion(*config, carpeta);
    Ventanas ventanas(sesion, mensajes);
    ventanas.Mostrar(QStringLiteral("Isesion"));
    // Start-up timing: quit as soon as the log-in window is up.
    if (qEnvironmentVariableIsSet("LIBRECOS_SALIR_AL_MOSTRAR"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
