// librecos-admin: sets up the database and keeps the rows the screens do not maintain.

#include "Administracion.h"
#include "Informes.h"
#include "OrdenesServidor.h"
#include "Version.h"
#include "data/Cifras.h"
#include "data/Conciliacion.h"
#include "data/Fechas.h"
#include "data/Libro.h"
#include "data/Rutas.h"
#include "data/Sectores.h"
#include "data/Stock.h"
#include "data/Usuarios.h"
#include "database/Esquema.h"
#include "database/Forma.h"
#include "database/Respaldo.h"
#include "database/Servidor.h"
#include "startup/ConfigConexion.h"
#include "startup/Consulta.h"
#include "startup/Memoria.h"
#include "startup/Sesion.h"
#include "startup/Ubicacion.h"
#include "startup/UsoLocal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

#include <cstring>
#include <limits>
#include <memory>

namespace {

// Shared by every order: results go to standard output, while failures and the usage text go to
// standard error.
QTextStream salida(stdout);
QTextStream errores(stderr);

// Printed to standard error, with status 1, when no order is given or the words match no known
// form.
const char* const kUso = R"(Uso: librecos-admin [--config RUTA] ORDEN
       librecos-admin --version

Ordenes:
  init                                   crea las tablas (la base local se crea si falta)
  actualizar                             lleva una base de una version anterior a la actual
  conciliar [--formula N]                cuadre de boletos por formulario; sale con 2 si hay
                                         boletos faltantes o duplicados
  verificar                              comprueba la cadena de huellas del libro de movimientos y que
                                         las tablas sean las del programa; sale con 2 si algo cambio
  demo [--password CLAVE]                carga datos de ejemplo y el usuario admin (nivel 3)
  sector agregar NOMBRE [--dias N] [--deshabilitado]
  sector modificar PID NOMBRE [--dias N] [--deshabilitado]
  ruta agregar NOMBRE
  usuario agregar USUARIO "NOMBRE COMPLETO" NIVEL [--password CLAVE]
  usuario contra USUARIO [--password CLAVE]
  respaldo [CARPETA]                     copia verificada de la base; sin CARPETA va a respaldos/
                                         junto a la base local (o junto al programa en PostgreSQL;
                                         instalado, en /var/lib/librecos)
  restaurar ARCHIVO [--confirmar]        pone un respaldo en lugar de la base; la base local actual
                                         queda aparte; en PostgreSQL pide --confirmar
  informe ventas --mes AAAA-MM [--formula N] (--pdf ARCHIVO | --xlsx ARCHIVO)
  informe alarma (--pdf ARCHIVO | --xlsx ARCHIVO)
  informe conciliacion [--formula N] (--pdf ARCHIVO | --xlsx ARCHIVO)
  informe stock [--formula N] (--pdf ARCHIVO | --xlsx ARCHIVO)
                                         escribe el informe de la pantalla; un archivo existente
                                         solo se reemplaza con --reemplazar. Sale con 1 si la orden
                                         es incorrecta y con 2 si no se puede leer la base
  servidor preparar --propietario USUARIO --oficinas USUARIO
                                         PostgreSQL: crea o pone al dia el rol dueño de las tablas y
                                         el de las oficinas; se ejecuta con un usuario que crea roles

En PostgreSQL init, actualizar, respaldo y restaurar necesitan el usuario propietario:
  --usuario USUARIO [--contra CLAVE]     en lugar del de config.ini; sin --contra se pregunta
Sin --password se genera una clave y se muestra una sola vez.

Sin --config se usa el config.ini junto al programa; instalado en /usr/bin y sin ese archivo,
/etc/librecos/config.ini, con la base local y sus respaldos en /var/lib/librecos.)";

// Writes texto to standard error and returns the exit status. It is 1 unless the caller passes
// another, such as kNoCuadra or informes::kBaseIlegible.
int Fallar(const QString& texto, int estado = 1)
{
    errores << texto << Qt::endl;
    return estado;
}

// Exit status of a reconciliation that finds tickets missing or doubled, and of a ledger or schema
// found changed.
constexpr int kNoCuadra = 2;

// The local database file is created here, never by the application. The installed data folder
// is the package's: it is never made here.
bool PrepararBaseLocal(const ConfigConexion& c, const Ubicacion& u)
{
    // A configuration with Tipo 0 needs no local file. For any other Tipo the file is created
    // empty when missing, and an existing file is left as it is.
    if (c.Tipo == 0)
        return true;
    // Outside an installation, the data folder is made along with any missing parents.
    if (!u.instalada())
        QDir().mkpath(u.datos);
    QFile f(u.BaseLocal());
    // Opening for writing creates the empty file; f closes it when it goes out of scope.
    return f.exists() || f.open(QIODevice::WriteOnly);
}

// The orders that work on the database's files say which ones.
bool NombraArchivos(const QStringList& a)
{
    // With no arguments a.value(0) is empty, so the answer is false.
    return QStringList{"init", "demo", "actualizar", "respaldo", "restaurar"}.contains(a.value(0));
}

// Sets *generada when --password is absent, so the caller knows to print the generated password
// once.
QString Contra(const QCommandLineParser& p, bool* generada)
{
    *generada = !p.isSet(QStringLiteral("password"));
    return *generada ? administracion::ContraAleatoria() : p.value(QStringLiteral("password"));
}

// On a server the offices get their rights on the tables a new version adds.
int Actualizar(Sesion& s)
{
    // The office roles are read before the upgrade, so they can get rights on the new tables
    // afterwards.
    const QStringList oficinas = servidor::Oficinas(s);
    const esquema::Actualizacion r = esquema::Actualizar(s);
    if (r.resultado == esquema::Actualizacion::Resultado::Rechazada)
        return Fallar(r.mensaje);
    // Rights are given only when the tables actually changed and office roles exist; any other
    // result still prints the message and returns 0.
    if (r.resultado == esquema::Actualizacion::Resultado::Actualizada && !oficinas.isEmpty()) {
        // Confirmar runs only after DarPermisos returns; an ErrorBD thrown there reaches Ordenar's
        // catch without it.
        Transaccion t(s);
        servidor::DarPermisos(s, oficinas);
        t.Confirmar();
    }
    salida << r.mensaje << Qt::endl;
    return 0;
}

int Conciliar(Sesion& s, const QCommandLineParser& p)
{
    std::optional<qint32> formula;
    if (p.isSet(QStringLiteral("formula"))) {
        // Text that does not parse, or a value above stock::FormulaMaxima, fails with status 1
        // before the database is read. The bound also keeps the cast to qint32 in range.
        const auto n = cifras::LeerNumero(p.value(QStringLiteral("formula")));
        if (!n || *n > stock::FormulaMaxima)
            return Fallar(QStringLiteral("El formulario debe ser un número de 0 a %1").arg(stock::FormulaMaxima));
        formula = static_cast<qint32>(*n);
    }
    // With no --formula, nullopt is passed.
    const conciliacion::Conciliacion c = conciliacion::Conciliar(s, formula);
    if (!c.error.isEmpty())
        return Fallar(c.error);
    for (const QString& linea : administracion::TextoConciliacion(c))
        salida << linea << Qt::endl;
    // Every line is printed first. A mismatch then returns kNoCuadra (2), which a scheduled job
    // can tell apart from a failure (1).
    return c.cuadra() ? 0 : kNoCuadra;
}

// The tables exactly the program's, and the ledger's chain whole.
int Verificar(const Sesion& s)
{
    // Any version other than VersionActual stops here with ComprobarVersion's message and status
    // 1; no table comparison or ledger check runs.
    const int version = esquema::LeerVersion(s);
    if (version != esquema::VersionActual)
        return Fallar(esquema::ComprobarVersion(s).mensaje);
    // Every difference is printed and the ledger is still checked, so one run reports both.
    const QStringList diferencias = forma::Diferencias(s, version);
    if (diferencias.isEmpty())
        salida << "Las tablas son las que crea el programa." << Qt::endl;
    for (const QString& d : diferencias)
        errores << "La base de datos no es la que crea el programa: " << d << Qt::endl;
    const libro::Verificacion v = libro::Verificar(s);
    (v.integra() ? salida : errores) << v.Mensaje() << Qt::endl;
    // Returns 0 only when the ledger chain is whole and no table differs; otherwise it returns
    // kNoCuadra.
    return v.integra() && diferencias.isEmpty() ? 0 : kNoCuadra;
}

// Turns a backup or restore result into status 0 or 1 and prints its message on the matching
// stream.
int Informar(const respaldo::Resultado& r)
{
    if (!r.ok)
        return Fallar(r.mensaje);
    salida << r.mensaje << Qt::endl;
    return 0;
}

bool EsInforme(const QStringList& a)
{
    return a.value(0) == QLatin1String("informe");
}

// Expects exactly "informe" plus the report's kind; informes::Escribir checks the options.
int Informe(Sesion& s, const QCommandLineParser& p)
{
    const QStringList a = p.positionalArguments();
    if (a.size() != 2)
        return Fallar(QString::fromUtf8(kUso));
    // An unusable database gives kBaseIlegible (2) rather than 1, so a scheduled job can tell it
    // from a wrong order.
    const esquema::Comprobacion version = forma::ComprobarBase(s);
    if (!version.usable())
        return Fallar(version.mensaje, informes::kBaseIlegible);
    informes::Pedido pedido;
    pedido.informe = a[1];
    pedido.mes = p.value(QStringLiteral("mes"));
    pedido.formula = p.value(QStringLiteral("formula"));
    pedido.pdf = p.value(QStringLiteral("pdf"));
    pedido.xlsx = p.value(QStringLiteral("xlsx"));
    pedido.reemplazar = p.isSet(QStringLiteral("reemplazar"));
    const informes::Resultado r = informes::Escribir(s, pedido);
    (r.estado == informes::kEscrito ? salida : errores) << r.mensaje << Qt::endl;
    // informes::Estado values double as the process exit statuses.
    return r.estado;
}

// A restore on a server remakes the tables: the offices that had rights on them get them again.
int Restaurar(ConfigConexion& config, const Ubicacion& lugar, const QCommandLineParser& p)
{
    const QString archivo = p.positionalArguments().value(1);
    const bool confirmado = p.isSet(QStringLiteral("confirmar"));
    // Any engine other than PostgreSQL restores straight away, with no session opened here.
    if (Sesion::MotorDe(config) != Dialecto::Motor::PostgreSQL)
        return Informar(respaldo::Restaurar(config, lugar, archivo, confirmado));
    QString error;
    QStringList oficinas;
    // The owner's session lives only inside this try block and is destroyed at its end, before
    // respaldo::Restaurar runs.
    try {
        const auto s = ordenes_servidor::Abrir(config, lugar, true, p, &error);
        if (!s)
            return Fallar(error);
        // Read now, while the current tables still carry the offices' rights.
        oficinas = servidor::Oficinas(*s);
    } catch (const ErrorBD& e) {
        return Fallar(e.texto());
    }
    const respaldo::Resultado r = respaldo::Restaurar(config, lugar, archivo, confirmado);
    // A failed restore, or one with no office roles, ends with just the restore's own result.
    if (!r.ok || oficinas.isEmpty())
        return Informar(r);
    try {
        // config already holds the login that passed the first owner check, so this opening uses
        // it again.
        const auto s = ordenes_servidor::Abrir(config, lugar, true, p, &error);
        if (!s)
            return Fallar(r.mensaje + QLatin1Char('\n') + error);
        Transaccion t(*s);
        servidor::DarPermisos(*s, oficinas);
        t.Confirmar();
    } catch (const ErrorBD& e) {
        return Fallar(r.mensaje + QStringLiteral("\nNo se devolvieron los permisos de las oficinas: ") + e.texto());
    }
    salida << r.mensaje << Qt::endl
           << "Las oficinas (" << oficinas.join(QStringLiteral(", ")) << ") conservan sus permisos." << Qt::endl;
    return 0;
}

int Ejecutar(Sesion& s, const QCommandLineParser& p)
{
    // The orders handled before ComprobarBase work on a database of any version: report (which
    // checks on its own), server preparation, backup, init, upgrade and verification.
    const QStringList a = p.positionalArguments();
    if (EsInforme(a))
        return Informe(s, p);
    if (a.value(0) == QLatin1String("servidor") && a.value(1) == QLatin1String("preparar") && a.size() == 2)
        return ordenes_servidor::Preparar(s, p, salida, errores);
    // A copy of any version, so that one can be taken before an upgrade.
    if (a.value(0) == QLatin1String("respaldo") && a.size() <= 2)
        return Informar(respaldo::Respaldar(s, a.value(1)));
    if (a.value(0) == QLatin1String("init")) {
        esquema::Crear(s);
        salida << "Tablas creadas en " << s.dialecto().nombre() << " (version " << esquema::VersionActual << ")"
               << Qt::endl;
        return 0;
    }
    if (a.value(0) == QLatin1String("actualizar"))
        return Actualizar(s);
    // It says what is foreign rather than refusing to look.
    if (a.value(0) == QLatin1String("verificar") && a.size() == 1)
        return Verificar(s);
    // Every other order writes through operations that need the current tables.
    const esquema::Comprobacion version = forma::ComprobarBase(s);
    if (!version.usable())
        return Fallar(version.mensaje);
    // orden joins the first two words, for example "sector agregar". A single word leaves a
    // trailing space, which matches no two-word order.
    const QString orden = a.value(0) + QLatin1Char(' ') + a.value(1);
    // isSet is false when --dias is not typed, so its declared default is never parsed and 0 is
    // used. "--dias 7" gives 7, while "--dias 40000" fails here instead of wrapping in the qint16
    // cast.
    const auto leidos = p.isSet(QStringLiteral("dias")) ? cifras::LeerNumero(p.value(QStringLiteral("dias")))
                                                        : std::optional<qint64>(0);
    // The operation checks the range; here a number too long for it is not taken as 0.
    if (!leidos || *leidos > std::numeric_limits<qint16>::max())
        return Fallar(QStringLiteral("La cantidad de días anteriores debe ser un número de 0 a 10"));
    const auto dias = static_cast<qint16>(*leidos);
    // 1 unless --deshabilitado is given.
    const qint16 habilitado = p.isSet(QStringLiteral("deshabilitado")) ? 0 : 1;
    bool generada = false;

    // A bad --dias has already failed by this point, even for orders that do not use it.
    if (a.value(0) == QLatin1String("conciliar") && a.size() == 1) {
        return Conciliar(s, p);
    } else if (a.value(0) == QLatin1String("demo")) {
        const QString contra = Contra(p, &generada);
        administracion::CargarDemo(s, contra);
        // The demo password is printed whether it was typed or generated.
        salida << "Datos de ejemplo cargados. Ingrese con el usuario admin y la clave " << contra << Qt::endl;
    } else if (orden == QLatin1String("sector agregar") && a.size() == 3) {
        const qint16 pid = sectores::AgregarSector(s, a[2], habilitado, dias);
        salida << "Sector " << pid << " agregado" << Qt::endl;
    } else if (orden == QLatin1String("sector modificar") && a.size() == 4) {
        sectores::ModificarSector(s, static_cast<qint16>(a[2].toShort()), a[3], habilitado, dias);
        salida << "Sector " << a[2] << " modificado" << Qt::endl;
    } else if (orden == QLatin1String("ruta agregar") && a.size() == 3) {
        const qint16 pid = rutas::AgregarRuta(s, a[2]);  // a refused name prints nothing here
        salida << "Ruta " << pid << " agregada" << Qt::endl;
    } else if (orden == QLatin1String("usuario agregar") && a.size() == 5) {
        // Only levels 0 to 3 are accepted; "4" fails with status 1 before any user is added.
        const auto nivel = cifras::LeerNumero(a[4]);
        if (!nivel || *nivel > 3)
            return Fallar(QStringLiteral("El nivel debe ser 0, 1, 2 o 3"));
        const QString contra = Contra(p, &generada);
        administracion::AgregarUsuario(s, a[2], a[3], static_cast<qint16>(*nivel), contra);
        // The user name is printed in lower case, and the password only when it was generated.
        salida << "Usuario " << a[2].toLower() << " agregado" << (generada ? " con la clave " + contra : QString())
               << Qt::endl;
    } else if (orden == QLatin1String("usuario contra") && a.size() == 3) {
        const QString contra = Contra(p, &generada);
        // CambiarContra returns false for an unknown user, which gives status 1.
        if (!usuarios::CambiarContra(s, a[2], contra))
            return Fallar(QStringLiteral("No existe el usuario ") + a[2]);
        salida << "Clave cambiada" << (generada ? ": " + contra : QString()) << Qt::endl;
    } else {
        // Any other order or word count prints the usage with status 1.
        return Fallar(QString::fromUtf8(kUso));
    }
    return 0;
}

// The order, once the configuration is read and the data folder found usable.
int Ordenar(ConfigConexion& config, const Ubicacion& lugar, const QCommandLineParser& p, int sinBase)
{
    // sinBase is the status for a database that cannot be reached: 2 for a report, 1 for any other
    // order.
    const QStringList a = p.positionalArguments();
    // A restore works on files and the dump tools, with no connection of its own left open.
    if (a.value(0) == QLatin1String("restaurar") && a.size() == 2)
        return Restaurar(config, lugar, p);
    // The local file must exist before the lock below, because the lock is taken on its path.
    if (!PrepararBaseLocal(config, lugar))
        return Fallar(QStringLiteral("No se puede crear la base local ") + QDir::toNativeSeparators(lugar.BaseLocal()),
                      sinBase);
    // uso holds its shared claim until Ordenar returns, so a restore that finds the file Ocupado
    // cannot replace it while this order runs.
    UsoLocal uso;
    if (config.Tipo != 0 && uso.Tomar(lugar.BaseLocal(), UsoLocal::Modo::Compartido) == UsoLocal::Estado::Ocupado)
        return Fallar(QStringLiteral("Se está restaurando la base de datos; repita la orden en unos momentos."),
                      sinBase);

    // The orders that change the tables need their owner's login on a server.
    const bool delPropietario = QStringList{"init", "actualizar", "respaldo"}.contains(a.value(0));
    // Any ErrorBD not caught inside Ejecutar ends here, printing its text and returning sinBase.
    try {
        QString error;
        // delPropietario makes Abrir require the tables' owner; every other order uses whatever
        // login config holds.
        const auto s = ordenes_servidor::Abrir(config, lugar, delPropietario, p, &error);
        if (!s)
            return Fallar(error, sinBase);
        // The ledger names who wrote: this tool, and the account that ran it when known.
        const QString cuenta = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
        s->estado.UsuarioActual =
            QStringLiteral("librecos-admin") + (cuenta.isEmpty() ? QString() : " (" + cuenta + ")");
        return Ejecutar(*s, p);
    } catch (const ErrorBD& e) {
        return Fallar(e.texto(), sinBase);
    }
}

}  // namespace

int main(int argc, char* argv[])
{
    // Report pages are drawn with fonts, which come with a GUI application; this tool never shows
    // a window, so it draws offscreen, display or not.
    const bool informe = argc > 1 && std::find_if(argv + 1, argv + argc, [](const char* x) {
                                         return std::strcmp(x, "informe") == 0;
                                     }) != argv + argc;
    // A platform already set in the environment is kept.
    if (informe && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    fechas::ZonaLeidaUnaVez();
    memoria::GuardarLoLiberado();
    const std::unique_ptr<QCoreApplication> app =
        informe ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    QCommandLineParser p;
    p.addVersionOption();
    p.addOption({QStringLiteral("config"), QStringLiteral("config.ini a usar"), QStringLiteral("RUTA")});
    p.addOption({QStringLiteral("password"), QStringLiteral("clave"), QStringLiteral("CLAVE")});
    // The declared default is never seen by isSet, which Ejecutar checks before reading the value.
    p.addOption({QStringLiteral("dias"), QStringLiteral("dias anteriores"), QStringLiteral("N"), QStringLiteral("0")});
    p.addOption({QStringLiteral("deshabilitado"), QStringLiteral("sector deshabilitado")});
    p.addOption({QStringLiteral("formula"), QStringLiteral("formulario a conciliar"), QStringLiteral("N")});
    p.addOption({QStringLiteral("confirmar"), QStringLiteral("restaurar en el servidor")});
    p.addOption({QStringLiteral("mes"), QStringLiteral("mes del informe de ventas"), QStringLiteral("AAAA-MM")});
    p.addOption({QStringLiteral("pdf"), QStringLiteral("informe en PDF"), QStringLiteral("ARCHIVO")});
    p.addOption({QStringLiteral("xlsx"), QStringLiteral("informe en planilla"), QStringLiteral("ARCHIVO")});
    p.addOption({QStringLiteral("reemplazar"), QStringLiteral("reemplaza el archivo del informe")});
    p.addOption({QStringLiteral("usuario"), QStringLiteral("usuario del servidor"), QStringLiteral("USUARIO")});
    p.addOption({QStringLiteral("contra"), QStringLiteral("clave del usuario del servidor"), QStringLiteral("CLAVE")});
    p.addOption({QStringLiteral("propietario"), QStringLiteral("rol dueño de las tablas"), QStringLiteral("USUARIO")});
    p.addOption({QStringLiteral("oficinas"), QStringLiteral("rol de las oficinas"), QStringLiteral("USUARIO")});
    // process handles --version and unknown options by itself and ends the program.
    p.process(*app);
    if (p.positionalArguments().isEmpty())
        return Fallar(QString::fromUtf8(kUso));

    // --config names a portable folder: the file's own, with bd/ beside it.
    Ubicacion lugar = ubicacion::Decidir(QCoreApplication::applicationDirPath());
    if (p.isSet(QStringLiteral("config"))) {
        const QFileInfo elegido(p.value(QStringLiteral("config")));
        lugar = ubicacion::Portatil(elegido.absolutePath());
        lugar.config = elegido.absoluteFilePath();
    }
    ubicacion::CompartirConElGrupo(lugar);
    const QString& ruta = lugar.config;
    const QStringList a = p.positionalArguments();
    // A scheduled report tells a database it cannot reach from an order it cannot follow.
    const int sinBase = EsInforme(a) ? informes::kBaseIlegible : 1;
    if (const QString problema = ubicacion::Comprobar(lugar); !problema.isEmpty())
        return Fallar(problema, sinBase);
    auto config = config::Leer(ruta);
    if (!config)
        return Fallar(QStringLiteral("No se puede leer ") + ruta, sinBase);
    // The command-line login replaces config.ini's before any connection opens.
    ordenes_servidor::TomarUsuario(*config, p);
    const int estado = Ordenar(*config, lugar, p, sinBase);
    // For the orders NombraArchivos lists, the file locations are printed after the order has run,
    // whatever its status.
    if (NombraArchivos(a)) {
        for (const QString& linea : lugar.Describir(config->Tipo != 0))
            salida << linea << Qt::endl;
    }
    return estado;
}
