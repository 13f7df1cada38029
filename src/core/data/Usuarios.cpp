#include "Usuarios.h"

#include "Libro.h"
#include "Textos.h"
#include "codec/Contrasenas.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <limits>
#include <optional>

namespace usuarios {
namespace {

// User keys are 16-bit.
qint16 ClaveUsuario(qint64 pid)
{
    if (pid > std::numeric_limits<qint16>::max())
        throw ErrorBD(QStringLiteral("No se pueden agregar más usuarios: se alcanzó el número 32767"));
    return static_cast<qint16>(pid);
}

// The ledger row of a log-in attempt: the name as typed, never the password.
void AnotarIngreso(Sesion& s, const QString& usuario, bool aceptado, const QString& detalle)
{
    libro::Movimiento m;
    m.Usuario = usuario;
    m.Detalle = detalle;
    libro::Anotar(s, aceptado ? libro::Operacion::Ingreso : libro::Operacion::IngresoRechazado, m);
}

QString DetalleUsuario(const UsuarioReg& rec)
{
    // One arg() call, so that a % in a typed name is kept as typed.
    return QStringLiteral("Usuario %1 (%2), nivel %3").arg(rec.Nusuario, rec.Nombre, QString::number(rec.Nivel));
}

// The texts a user row keeps, and its level (0 disabled to 3).
void ComprobarTextos(const UsuarioReg& rec)
{
    textos::Comprobar(QStringLiteral("El nombre de usuario"), rec.Nusuario);
    textos::Comprobar(QStringLiteral("El nombre completo"), rec.Nombre);
    if (rec.Nivel < 0 || rec.Nivel > 3)
        throw ErrorBD(QStringLiteral("El nivel debe ser 0, 1, 2 o 3"));
}

struct Encontrado {
    UsuarioReg r;
    QString guardada;  // the stored password or its hash
    QDate hoy;         // today on the server
};

// The user's row by log-in name, with the server's date: the log-in asks both at once.
QString SentenciaUsuario(const Sesion& s)
{
    return QStringLiteral("SELECT PID, Contra, Nombre, Nivel, %1 From Usuarios where Nusuario= ?")
        .arg(s.dialecto().Hoy());
}

// The first row with the log-in name: log-in names are not unique. nullopt for a name no
// column could hold (PostgreSQL would refuse the lookup of one with a NUL).
std::optional<Encontrado> Buscar(const Sesion& s, const QString& usuario)
{
    if (!textos::Guardable(usuario.toLower()))
        return std::nullopt;
    // Asked once on a link: no statement is kept prepared for it.
    Consulta c(s, SentenciaUsuario(s), {usuario.toLower()}, Consulta::Envio::Suelta);
    if (!c.Siguiente())
        return std::nullopt;
    Encontrado e;
    e.r.PID = static_cast<qint16>(c.Valor(0).toInt());
    e.guardada = c.Valor(1).toString();
    e.r.Nombre = c.Valor(2).toString();
    e.r.Nivel = static_cast<qint16>(c.Valor(3).toInt());
    // The server may answer with a date and time: the day only.
    const QVariant hoy = c.Valor(4);
    e.hoy = hoy.toDateTime().isValid() ? hoy.toDateTime().date() : hoy.toDate();
    return e;
}

}  // namespace

void AnticiparIngreso(const Sesion& s, const QString& usuario)
{
    if (textos::Guardable(usuario.toLower()))
        Anticipar(s, SentenciaUsuario(s), {usuario.toLower()});
}

UsuarioReg ValidarUsuario(Sesion& s, const QString& usuario, const QString& contra)
{
    s.estado.UsuarioActual.clear();
    const auto e = Buscar(s, usuario);
    if (!e) {
        AnotarIngreso(s, usuario, false, QStringLiteral("Usuario inexistente"));
        return UsuarioReg{};
    }
    UsuarioReg r = e->r;
    const contrasenas::Verificacion v = contrasenas::Verificar(contra, e->guardada);
    if (!v.valida) {
        AnotarIngreso(s, usuario, false, QStringLiteral("Clave incorrecta"));
        return UsuarioReg{};
    }
    r.Valido = true;
    r.Fecha = s.config().Tipo != 0 || !e->hoy.isValid() ? s.FechaServidor() : e->hoy;
    // Hashing is slow: done before the write lock is taken.
    const QString hash = v.reescribir ? contrasenas::Hash(contra) : QString();
    Transaccion t(s);
    if (v.reescribir)
        Ejecutar(s, QStringLiteral("Update usuarios set contra = ? where pid = ?"), {hash, r.PID});
    AnotarIngreso(s, usuario, r.Nivel > 0,
                  r.Nivel > 0 ? QStringLiteral("Nivel %1").arg(r.Nivel) : QStringLiteral("Usuario inhabilitado"));
    t.Confirmar();
    if (r.Nivel > 0)
        s.estado.UsuarioActual = usuario.toLower();
    return r;
}

Aprobacion Aprobar(Sesion& s, const QString& usuario, const QString& contra, qint16 nivelMinimo)
{
    // Refused the way a log-in is, and noted as one: guessing passwords here shows in the same place.
    const QString pedido = QStringLiteral("Autorización pedida por %1: ").arg(s.estado.UsuarioActual);
    const auto e = Buscar(s, usuario);
    if (!e || !contrasenas::Verificar(contra, e->guardada).valida) {
        AnotarIngreso(s, usuario, false,
                      pedido + (e ? QStringLiteral("Clave incorrecta") : QStringLiteral("Usuario inexistente")));
        return Aprobacion::Rechazada;
    }
    if (e->r.Nivel <= 0) {
        AnotarIngreso(s, usuario, false, pedido + QStringLiteral("Usuario inhabilitado"));
        return Aprobacion::Inhabilitado;
    }
    return e->r.Nivel < nivelMinimo ? Aprobacion::NivelInsuficiente : Aprobacion::Aprobada;
}

ListaUsuarios ListarUsuarios(const Sesion& s)
{
    ListaUsuarios l;
    Consulta c(s, QStringLiteral("SELECT PID, Contra, Nombre, Nivel, Nusuario From Usuarios"));
    while (c.Siguiente()) {
        UsuarioReg u;
        u.Nivel = static_cast<qint16>(c.Valor(3).toInt());
        u.Nombre = c.Valor(2).toString();
        u.PID = static_cast<qint16>(c.Valor(0).toInt());
        u.Contra = c.Valor(1).toString();
        u.Nusuario = c.Valor(4).toString();
        l.Reg << u;
    }
    l.Cantidad = l.Reg.isEmpty() ? -1 : static_cast<qint32>(l.Reg.size());
    return l;
}

qint16 AgregarUsuario(Sesion& s, const UsuarioReg& rec)
{
    ComprobarTextos(rec);
    const QString hash = contrasenas::Hash(rec.Contra);
    Transaccion t(s);
    qint16 pid = rec.PID;
    if (Escalar(s, QStringLiteral("SELECT PID From Usuarios where PID = ?"), {pid}))
        pid = ClaveUsuario(s.ProximoPid(QStringLiteral("Usuarios")));
    Ejecutar(s, QStringLiteral("Insert Into Usuarios (PID, Contra, Nombre, Nivel, Nusuario) Values (?, ?, ?, ?, ?)"),
             {pid, hash, rec.Nombre, rec.Nivel, rec.Nusuario});
    libro::Movimiento m;
    m.Detalle = QString::number(pid) + QStringLiteral(": ") + DetalleUsuario(rec);
    libro::Anotar(s, libro::Operacion::UsuarioAlta, m);
    t.Confirmar();
    return pid;
}

void ModificarUsuario(Sesion& s, const UsuarioReg& rec)
{
    ComprobarTextos(rec);
    const QString hash = rec.Contra.isEmpty() ? QString() : contrasenas::Hash(rec.Contra);
    Transaccion t(s);
    if (hash.isEmpty())
        Ejecutar(s, QStringLiteral("Update Usuarios set Nombre = ?, Nivel = ?, Nusuario = ? where PID = ?"),
                 {rec.Nombre, rec.Nivel, rec.Nusuario, rec.PID});
    else
        Ejecutar(s, QStringLiteral("Update Usuarios set Contra = ?, Nombre = ?, Nivel = ?, Nusuario = ? where PID = ?"),
                 {hash, rec.Nombre, rec.Nivel, rec.Nusuario, rec.PID});
    libro::Movimiento m;
    m.Detalle = QString::number(rec.PID) + QStringLiteral(": ") + DetalleUsuario(rec)
                + (hash.isEmpty() ? QString() : QStringLiteral(", clave cambiada"));
    libro::Anotar(s, libro::Operacion::UsuarioModificacion, m);
    t.Confirmar();
}

bool CambiarContra(Sesion& s, const QString& nusuario, const QString& contra)
{
    const QString hash = contrasenas::Hash(contra);
    Transaccion t(s);
    if (Ejecutar(s, QStringLiteral("UPDATE Usuarios SET Contra = ? WHERE Nusuario = ?"), {hash, nusuario.toLower()})
        == 0)
        return false;
    libro::Movimiento m;
    m.Detalle = QStringLiteral("Usuario ") + nusuario.toLower();
    libro::Anotar(s, libro::Operacion::UsuarioClave, m);
    t.Confirmar();
    return true;
}

qint16 ProximoPidUsuario(const Sesion& s)
{
    return ClaveUsuario(s.ProximoPid(QStringLiteral("Usuarios")));
}

}  // namespace usuarios
