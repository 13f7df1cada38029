#include "Sesion.h"

#include "Cifrado.h"
#include "Consulta.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTime>

namespace {
QAtomicInt contadorConexiones;

// Braces keep ";" and blanks inside an ODBC value. FreeTDS 1.3 ends a braced value at the first
// "};" and reads "}}" as two braces, so a closing brace goes in as it is, not doubled.
QString EntreLlaves(const QString& valor)
{
    return QLatin1Char('{') + valor + QLatin1Char('}');
}
}  // namespace

QString FechaCorta(const QDate& fecha)
{
    int anio = 0;
    int mes = 0;
    int dia = 0;
    fecha.getDate(&anio, &mes, &dia);
    // Lists format a date for every row: a pattern walked through the locale's calendar costs many
    // times these ten characters. Other years keep Qt's own form.
    if (!fecha.isValid() || anio < 1000 || anio > 9999)
        return fecha.toString(QStringLiteral("dd/MM/yyyy"));
    const auto cifra = [](int n) { return QChar(char16_t(u'0' + n % 10)); };
    const QChar t[10] = {cifra(dia / 10),  cifra(dia),         QLatin1Char('/'),  cifra(mes / 10),  cifra(mes),
                         QLatin1Char('/'), cifra(anio / 1000), cifra(anio / 100), cifra(anio / 10), cifra(anio)};
    return QString(t, 10);
}

Sesion::Sesion(ConfigConexion config, Ubicacion ubicacion)
    : Conexion(MotorDe(config)), config_(std::move(config)), ubicacion_(std::move(ubicacion))
{
}

Sesion::Sesion(ConfigConexion config, const QString& carpetaAplicacion)
    : Sesion(std::move(config), ubicacion::Portatil(carpetaAplicacion))
{
}

Sesion::~Sesion()
{
    OlvidarSentencias();
    if (!nombreConexion_.isEmpty()) {
        QSqlDatabase::database(nombreConexion_, false).close();
        QSqlDatabase::removeDatabase(nombreConexion_);
    }
}

Dialecto::Motor Sesion::MotorDe(const ConfigConexion& c)
{
    if (c.Tipo != 0)
        return Dialecto::Motor::SQLite;
    if (c.Motor.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0)
        return Dialecto::Motor::PostgreSQL;
    return Dialecto::Motor::SQLServer;
}

QString Sesion::CadenaSqlServer(const ConfigConexion& c)
{
    // Server, instance and port are joined as they stand, blanks included; with a port FreeTDS
    // dials it without asking the instance browser. TDS 7.4, not auto: after a log-in times out,
    // auto retries as a Sybase server and FreeTDS 1.3 then never returns.
    return QStringLiteral("DRIVER={FreeTDS};SERVER=") + c.Ip + QLatin1Char('\\') + c.Instancia
           + QStringLiteral(";PORT=") + c.Puerto + QStringLiteral(";DATABASE=") + EntreLlaves(c.Base)
           + QStringLiteral(";UID=") + EntreLlaves(c.Usuario) + QStringLiteral(";PWD=") + EntreLlaves(c.Contra)
           + QStringLiteral(";TDS_Version=7.4;");
}

bool Sesion::AbrirConexion(const QString& rutaBase)
{
    huellas_.reset();
    deIngreso_.invalidate();
    OlvidarSentencias();
    if (!nombreConexion_.isEmpty()) {
        QSqlDatabase::database(nombreConexion_, false).close();
        QSqlDatabase::removeDatabase(nombreConexion_);
    }
    nombreConexion_ = QStringLiteral("librecos-%1").arg(contadorConexiones.fetchAndAddRelaxed(1));
    profundidadTransaccion_ = 0;
    error_.clear();

    QSqlDatabase db;
    switch (dialecto().motor()) {
        case Dialecto::Motor::SQLite: {
            const QString ruta = QDir(ubicacion_.programa).filePath(rutaBase);
            // The program never creates a database; a missing file is a failed connection.
            if (!QFileInfo::exists(ruta)) {
                error_ = QStringLiteral("No existe el archivo ") + QDir::toNativeSeparators(ruta);
                return false;
            }
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombreConexion_);
            db.setDatabaseName(ruta);
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            break;
        }
        case Dialecto::Motor::PostgreSQL: {
            const cifrado::Opciones ssl = cifrado::Leer(config_);
            if (!ssl.error.isEmpty()) {
                error_ = ssl.error;
                return false;
            }
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombreConexion_);
            db.setHostName(config_.Ip);
            db.setPort(config_.Puerto.toInt());
            db.setDatabaseName(config_.Base);
            db.setUserName(config_.Usuario);
            db.setPassword(config_.Contra);
            // The server's list of sessions names the program's own.
            db.setConnectOptions(cifrado::OpcionesDriver(ssl) + QStringLiteral(";application_name=librecos"));
            break;
        }
        case Dialecto::Motor::SQLServer:
            db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), nombreConexion_);
            db.setDatabaseName(CadenaSqlServer(config_));
            // A server that takes the call but does not answer fails the log-in within seconds.
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5"));
            break;
    }
    if (!db.open()) {
        error_ = dialecto().motor() == Dialecto::Motor::PostgreSQL
                     ? cifrado::ExplicarFallo(config_, db.lastError().text())
                     : db.lastError().text();
        return false;
    }
    try {
        if (dialecto().motor() == Dialecto::Motor::SQLite) {
            Ejecutar(*this, QStringLiteral("PRAGMA journal_mode=WAL"));
            Ejecutar(*this, QStringLiteral("PRAGMA foreign_keys=OFF"));
        }
    } catch (const ErrorBD& e) {
        error_ = e.texto();
        return false;
    }
    return true;
}

void Sesion::AbrirDeAntemano(const QString& rutaBase)
{
    if (dialecto().motor() == Dialecto::Motor::SQLite)
        return;
    // A failure is not told here: the attempt opens it again and says why.
    if (AbrirConexion(rutaBase))
        deIngreso_.start();
}

bool Sesion::AbrirParaIngresar(const QString& rutaBase)
{
    if (deIngreso_.isValid() && !deIngreso_.hasExpired(kEsperaDeIngresoMs) && EnlaceVivo(*this))
        return true;
    if (!AbrirConexion(rutaBase))
        return false;
    if (dialecto().motor() != Dialecto::Motor::SQLite)
        deIngreso_.start();
    return true;
}

std::optional<Sesion::Direccion> Sesion::DireccionServidor() const
{
    const auto motor = dialecto().motor();
    const QString host = config_.Ip.trimmed();
    if (motor == Dialecto::Motor::SQLite || host.isEmpty() || host.startsWith(QLatin1Char('/')))
        return std::nullopt;
    bool ok = false;
    const uint puerto = config_.Puerto.trimmed().toUInt(&ok);
    if (ok && puerto > 0 && puerto <= 65535)
        return Direccion{host, quint16(puerto)};
    // PostgreSQL's own port when none is set; SQL Server would ask its instance browser.
    if (motor == Dialecto::Motor::PostgreSQL && config_.Puerto.trimmed().isEmpty())
        return Direccion{host, 5432};
    return std::nullopt;
}

bool Sesion::Reconectar(QString& error)
{
    // The same connection, opened again: its settings stand, the server gives a new session.
    QSqlDatabase d = db();
    d.close();
    if (d.open())
        return true;
    error = dialecto().motor() == Dialecto::Motor::PostgreSQL ? cifrado::ExplicarFallo(config_, d.lastError().text())
                                                              : d.lastError().text();
    return false;
}

QDate Sesion::FechaServidor() const
{
    if (config_.Tipo != 0)
        return QDate::currentDate();
    const auto v = Escalar(*this, dialecto().FechaServidor());
    if (!v || v->isNull())
        return QDate::currentDate();
    // The server may answer with a date and time: keep the day only.
    return v->toDateTime().isValid() ? v->toDateTime().date() : v->toDate();
}

void Sesion::EscribirLog(const QString& mensaje, bool omitir) const
{
    if (omitir)
        return;
    try {
        // The server's date once per session, not one more round trip for every line.
        if (!desfaseLog_)
            desfaseLog_ = QDate::currentDate().daysTo(FechaServidor());
        const QString linea = FechaCorta(QDate::currentDate().addDays(*desfaseLog_)) + QLatin1Char(' ')
                              + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" - ")
                              + mensaje + QStringLiteral("\r\n");
        // Opened again when someone removed or moved the file meanwhile.
        if (!log_ || !log_->exists()) {
            // The user's state folder may not exist yet; the program's own folder is never made.
            if (ubicacion_.instalada())
                QDir().mkpath(ubicacion_.registro);
            log_ = std::make_unique<QFile>(QDir(ubicacion_.registro).filePath(QStringLiteral("logsalida.txt")));
            if (!log_->open(QIODevice::Append))
                log_.reset();
        }
        if (log_) {
            log_->write(linea.toUtf8());
            log_->flush();
        }
    } catch (const ErrorBD&) {
        // The log never stops the work it records.
    }
}

bool Sesion::LibroConHuellas() const
{
    if (huellas_)
        return *huellas_;
    if (dialecto().motor() != Dialecto::Motor::SQLite) {
        // On a server one catalogue query, not the driver's two (its tables, then the table's fields).
        const QString sql = QStringLiteral(
            "SELECT COUNT(*) FROM information_schema.columns WHERE LOWER(table_name) = 'movimientos' "
            "AND LOWER(column_name) = 'huella'");
        huellas_ = Escalar(*this, dialecto().motor() == Dialecto::Motor::PostgreSQL
                                      ? sql + QStringLiteral(" AND table_schema = current_schema()")
                                      : sql)
                       ->toInt()
                   > 0;
        return *huellas_;
    }
    // Field names are matched without regard to case.
    huellas_ = false;
    for (const QString& t : db().tables()) {
        if (t.compare(QLatin1String("Movimientos"), Qt::CaseInsensitive) == 0)
            huellas_ = db().record(t).indexOf(QStringLiteral("Huella")) >= 0;
    }
    return *huellas_;
}

qint64 Sesion::ProximoPid(const QString& tabla, const QString& columna) const
{
    return ProximosPid({tabla}, columna).first();
}

QString Sesion::SentenciaPids(const QStringList& tablas, const QString& columna) const
{
    QStringList mayores;
    for (const QString& tabla : tablas)
        mayores << QLatin1Char('(')
                       + dialecto().Primero(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1 DESC").arg(columna, tabla))
                       + QLatin1Char(')');
    return QStringLiteral("SELECT ") + mayores.join(QStringLiteral(", "));
}

void Sesion::AnticiparPids(const QStringList& tablas, const QString& columna) const
{
    Anticipar(*this, SentenciaPids(tablas, columna));
}

QVector<qint64> Sesion::ProximosPid(const QStringList& tablas, const QString& columna) const
{
    Consulta c(*this, SentenciaPids(tablas, columna));
    const bool hay = c.Siguiente();
    QVector<qint64> claves;
    // An empty table gives NULL: its first key is 1.
    for (qsizetype i = 0; i < tablas.size(); ++i)
        claves << (hay ? c.Valor(int(i)).toLongLong() + 1 : 1);
    return claves;
}
