// librecos-admin: sets up the database and keeps the rows the screens do not maintain.

#include "Administracion.h"
#include "data/Esquema.h"
#include "data/Sectores.h"
#include "startup/ConfigConexion.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

QTextStream salida(stdout);
QTextStream errores(stderr);

const char* const kUso = R"(Uso: librecos-admin [--config RUTA] ORDEN

Ordenes:
  init                                   crea las tablas (la base local bd/librecos.db se crea si falta)
  demo [--password CLAVE]                carga datos de ejemplo y el usuario admin (nivel 3)
  sector agregar NOMBRE [--dias N] [--deshabilitado]
  sector modificar PID NOMBRE [--dias N] [--deshabilitado]
  ruta agregar NOMBRE
  usuario agregar USUARIO "NOMBRE COMPLETO" NIVEL [--password CLAVE]
  usuario contra USUARIO [--password CLAVE]
Sin --password se genera una clave y se muestra una sola vez.)";

int Fallar(const QString& texto)
{
    errores << texto << Qt::endl;
    return 1;
}

// The local database file is created here, never by the application.
bool PrepararBaseLocal(const ConfigConexion& c, const QString& carpeta)
{
    if (c.Tipo == 0)
        return true;
    QDir(carpeta).mkpath(QStringLiteral("bd"));
    QFile f(QDir(carpeta).filePath(QStringLiteral("bd/librecos.db")));
    return f.exists() || f.open(QIODevice::WriteOnly);
}

QString Contra(const QCommandLineParser& p, bool* generada)
{
    *generada = !p.isSet(QStringLiteral("password"));
    return *generada ? administracion::ContraAleatoria() : p.value(QStringLiteral("password"));
}

int Ejecutar(Sesion& s, const QCommandLineParser& p)
{
    const QStringList a = p.positionalArguments();
    const QString orden = a.value(0) + QLatin1Char(' ') + a.value(1);
    const qint16 dias = static_cast<qint16>(p.value(QStringLiteral("dias")).toShort());
    const qint16 habilitado = p.isSet(QStringLiteral("deshabilitado")) ? 0 : 1;
    bool generada = false;

    if (a.value(0) == QLatin1String("init")) {
        esquema::Crear(s);
        salida << "Tablas creadas en " << s.dialecto().nombre() << Qt::endl;
    } else if (a.value(0) == QLatin1String("demo")) {
        const QString contra = Contra(p, &generada);
        administracion::CargarDemo(s, contra);
        salida << "Datos de ejemplo cargados. Ingrese con el usuario admin y la clave " << contra << Qt::endl;
    } else if (orden == QLatin1String("sector agregar") && a.size() == 3) {
        salida << "Sector " << sectores::AgregarSector(s, a[2], habilitado, dias) << " agregado" << Qt::endl;
    } else if (orden == QLatin1String("sector modificar") && a.size() == 4) {
        sectores::ModificarSector(s, static_cast<qint16>(a[2].toShort()), a[3], habilitado, dias);
        salida << "Sector " << a[2] << " modificado" << Qt::endl;
    } else if (orden == QLatin1String("ruta agregar") && a.size() == 3) {
        salida << "Ruta " << administracion::AgregarRuta(s, a[2]) << " agregada" << Qt::endl;
    } else if (orden == QLatin1String("usuario agregar") && a.size() == 5) {
        bool ok = false;
        const qint16 nivel = a[4].toShort(&ok);
        if (!ok || nivel < 0 || nivel > 3)
            return Fallar(QStringLiteral("El nivel debe ser 0, 1, 2 o 3"));
        const QString contra = Contra(p, &generada);
        administracion::AgregarUsuario(s, a[2], a[3], nivel, contra);
        salida << "Usuario " << a[2].toLower() << " agregado" << (generada ? " con la clave " + contra : QString())
               << Qt::endl;
    } else if (orden == QLatin1String("usuario contra") && a.size() == 3) {
        const QString contra = Contra(p, &generada);
        if (!administracion::CambiarContra(s, a[2], contra))
            return Fallar(QStringLiteral("No existe el usuario ") + a[2]);
        salida << "Clave cambiada" << (generada ? ": " + contra : QString()) << Qt::endl;
    } else {
        return Fallar(QString::fromUtf8(kUso));
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({QStringLiteral("config"), QStringLiteral("config.ini a usar"), QStringLiteral("RUTA")});
    p.addOption({QStringLiteral("password"), QStringLiteral("clave"), QStringLiteral("CLAVE")});
    p.addOption({QStringLiteral("dias"), QStringLiteral("dias anteriores"), QStringLiteral("N"), QStringLiteral("0")});
    p.addOption({QStringLiteral("deshabilitado"), QStringLiteral("sector deshabilitado")});
    p.process(app);
    if (p.positionalArguments().isEmpty())
        return Fallar(QString::fromUtf8(kUso));

    const QString ruta = p.isSet(QStringLiteral("config"))
        ? p.value(QStringLiteral("config"))
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("config.ini"));
    const auto config = config::Leer(ruta);
    if (!config)
        return Fallar(QStringLiteral("No se puede leer ") + ruta);
    const QString carpeta = QFileInfo(ruta).absolutePath();
    if (!PrepararBaseLocal(*config, carpeta))
        return Fallar(QStringLiteral("No se puede crear la base local en ") + carpeta);

    Sesion s(*config, carpeta);
    if (!s.AbrirConexion(QStringLiteral("bd/librecos.db")))
        return Fallar(QStringLiteral("No se puede establecer una conexion con el servidor solicitado: ") +
                      s.ErrorConexion());
    try {
        return Ejecutar(s, p);
    } catch (const ErrorBD& e) {
        return Fallar(e.texto());
    }
}
