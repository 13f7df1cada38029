#include "Arranque.h"
#include "Contexto.h"
#include "Isesion.h"
#include "controls/Mensajes.h"
#include "startup/Sesion.h"

#include <QApplication>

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

    Sesion sesion(*config, carpeta);
    Ventanas ventanas(sesion, mensajes);
    ventanas.Mostrar<Isesion>();
    return app.exec();
}
