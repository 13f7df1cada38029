#include "Contexto.h"
#include "Isesion.h"
#include "controls/Mensajes.h"
#include "startup/ConfigConexion.h"
#include "startup/Sesion.h"

#include <QApplication>
#include <QDir>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Librecos"));
    QApplication::setQuitOnLastWindowClosed(true);

    const QString carpeta = QCoreApplication::applicationDirPath();
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("config.ini"));
    Mensajes mensajes;
    const auto config = config::Leer(ruta);
    if (!config) {
        mensajes.Mostrar(nullptr, QString::fromUtf8(config::MensajeRecuperacion));
        config::EscribirFabrica(ruta);
        return 0;
    }

    Sesion sesion(*config, carpeta);
    Ventanas ventanas(sesion, mensajes);
    ventanas.Mostrar<Isesion>();
    return app.exec();
}
