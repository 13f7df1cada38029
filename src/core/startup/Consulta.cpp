#include "Consulta.h"

#include "Conexion.h"

#include <QSqlError>

namespace {

// SQLite's SQLITE_CORRUPT and SQLITE_NOTADB: the file's pages are damaged or it is no database.
bool ArchivoDanado(const Conexion& sesion, const QSqlError& e)
{
    if (sesion.dialecto().motor() != Dialecto::Motor::SQLite)
        return false;
    bool ok = false;
    const int codigo = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (codigo == 11 || codigo == 26);
}

QString Describir(const Conexion& sesion, const QSqlError& e, const QString& sql)
{
    if (ArchivoDanado(sesion, e))
        return QStringLiteral(
                   "El archivo de la base de datos está dañado o no es una base de datos (%1). "
                   "Restáurelo desde un respaldo.")
            .arg(e.text().trimmed());
    return QStringLiteral("Error de base de datos: %1\n(%2)").arg(e.text().trimmed(), sql.simplified());
}

// Some drivers bind 16-bit and 8-bit integers as text; widen them so numbers travel as numbers.
QVariant Ensanchar(const QVariant& v)
{
    switch (v.metaType().id()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return v.toInt();
        default:
            return v;
    }
}

}  // namespace

Consulta::Consulta(const Conexion& sesion, const QString& sql, const QVariantList& valores) : q_(sesion.db())
{
    if (!sesion.db().isOpen())
        throw ErrorBD(QStringLiteral("Error de base de datos: no hay conexión abierta"));
    q_.setForwardOnly(true);
    // A statement without values runs as it is: PostgreSQL cannot prepare DDL.
    if (valores.isEmpty()) {
        if (!q_.exec(sql))
            throw ErrorBD(Describir(sesion, q_.lastError(), sql));
        return;
    }
    if (!q_.prepare(sql))
        throw ErrorBD(Describir(sesion, q_.lastError(), sql));
    for (const QVariant& v : valores)
        q_.addBindValue(Ensanchar(v));
    if (!q_.exec())
        throw ErrorBD(Describir(sesion, q_.lastError(), sql));
}

int Ejecutar(const Conexion& sesion, const QString& sql, const QVariantList& valores)
{
    Consulta c(sesion, sql, valores);
    return c.FilasAfectadas();
}

std::optional<QVariant> Escalar(const Conexion& sesion, const QString& sql, const QVariantList& valores)
{
    Consulta c(sesion, sql, valores);
    if (!c.Siguiente())
        return std::nullopt;
    return c.Valor(0);
}

Transaccion::Transaccion(Conexion& sesion) : sesion_(sesion)
{
    exterior_ = sesion_.profundidadTransaccion_ == 0;
    ++sesion_.profundidadTransaccion_;
    if (!exterior_)
        return;
    const Dialecto& d = sesion_.dialecto();
    try {
        if (d.TransaccionDelDriver() && !sesion_.db().transaction())
            throw ErrorBD(QStringLiteral("Error de base de datos: ") + sesion_.db().lastError().text());
        for (const QString& s : d.InicioEscritura())
            Ejecutar(sesion_, s);
    } catch (...) {
        if (d.TransaccionDelDriver())
            sesion_.db().rollback();
        --sesion_.profundidadTransaccion_;
        throw;
    }
}

Transaccion::~Transaccion()
{
    --sesion_.profundidadTransaccion_;
    if (exterior_ && !terminada_)
        sesion_.db().rollback();
}

void Transaccion::Confirmar()
{
    if (!exterior_ || terminada_)
        return;
    terminada_ = true;
    if (!sesion_.db().commit()) {
        const QString texto = sesion_.db().lastError().text();
        sesion_.db().rollback();
        throw ErrorBD(QStringLiteral("Error de base de datos: ") + texto);
    }
}
