#include "Usuarios.h"

#include "codec/Contrasenas.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <limits>

namespace usuarios {
namespace {

// User keys are 16-bit.
qint16 ClaveUsuario(qint64 pid)
{
    if (pid > std::numeric_limits<qint16>::max())
        throw ErrorBD(QStringLiteral("No se pueden agregar más usuarios: se alcanzó el número 32767"));
    return static_cast<qint16>(pid);
}

}  // namespace

UsuarioReg ValidarUsuario(Sesion& s, const QString& usuario, const QString& contra)
{
    UsuarioReg r;
    QString guardada;
    {
        // Only the first row counts: log-in names are not unique.
        Consulta c(s, QStringLiteral("SELECT PID, Contra, Nombre, Nivel From Usuarios where Nusuario= ?"),
                   {usuario.toLower()});
        if (!c.Siguiente())
            return r;
        r.PID = static_cast<qint16>(c.Valor(0).toInt());
        guardada = c.Valor(1).toString();
        r.Nombre = c.Valor(2).toString();
        r.Nivel = static_cast<qint16>(c.Valor(3).toInt());
    }
    const contrasenas::Verificacion v = contrasenas::Verificar(contra, guardada);
    if (!v.valida)
        return UsuarioReg{};
    r.Valido = true;
    r.Fecha = s.FechaServidor();
    if (v.reescribir)
        Ejecutar(s, QStringLiteral("Update usuarios set contra = ? where pid = ?"),
                 {contrasenas::Hash(contra), r.PID});
    return r;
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
    const QString hash = contrasenas::Hash(rec.Contra);
    Transaccion t(s);
    qint16 pid = rec.PID;
    if (Escalar(s, QStringLiteral("SELECT PID From Usuarios where PID = ?"), {pid}))
        pid = ClaveUsuario(s.ProximoPid(QStringLiteral("Usuarios")));
    Ejecutar(s, QStringLiteral("Insert Into Usuarios (PID, Contra, Nombre, Nivel, Nusuario) Values (?, ?, ?, ?, ?)"),
             {pid, hash, rec.Nombre, rec.Nivel, rec.Nusuario});
    t.Confirmar();
    return pid;
}

void ModificarUsuario(Sesion& s, const UsuarioReg& rec)
{
    if (rec.Contra.isEmpty())
        Ejecutar(s, QStringLiteral("Update Usuarios set Nombre = ?, Nivel = ?, Nusuario = ? where PID = ?"),
                 {rec.Nombre, rec.Nivel, rec.Nusuario, rec.PID});
    else
        Ejecutar(s, QStringLiteral("Update Usuarios set Contra = ?, Nombre = ?, Nivel = ?, Nusuario = ? where PID = ?"),
                 {contrasenas::Hash(rec.Contra), rec.Nombre, rec.Nivel, rec.Nusuario, rec.PID});
}

qint16 ProximoPidUsuario(const Sesion& s) { return ClaveUsuario(s.ProximoPid(QStringLiteral("Usuarios"))); }

}  // namespace usuarios
