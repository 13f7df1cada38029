#include "Administracion.h"

#include "codec/Contrasenas.h"
#include "data/Sectores.h"
#include "data/Stock.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <sodium.h>

namespace administracion {

QString ContraAleatoria()
{
    static const char kSimbolos[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    if (sodium_init() < 0)
        return {};
    QString c;
    for (int i = 0; i < 12; ++i)
        c += QLatin1Char(kSimbolos[randombytes_uniform(sizeof kSimbolos - 1)]);
    return c;
}

qint16 AgregarRuta(Sesion& s, const QString& nombre)
{
    Transaccion t(s);
    const qint64 pid = s.ProximoPid(QStringLiteral("Rutas"));
    Ejecutar(s, QStringLiteral("INSERT INTO Rutas (PID, Ruta) VALUES (?, ?)"), {pid, nombre});
    t.Confirmar();
    return static_cast<qint16>(pid);
}

qint16 AgregarUsuario(Sesion& s, const QString& nusuario, const QString& nombre, qint16 nivel, const QString& contra)
{
    Transaccion t(s);
    const qint64 pid = s.ProximoPid(QStringLiteral("Usuarios"));
    Ejecutar(s, QStringLiteral("INSERT INTO Usuarios (PID, Contra, Nombre, Nivel, Nusuario) VALUES (?, ?, ?, ?, ?)"),
             {pid, contrasenas::Hash(contra), nombre, nivel, nusuario.toLower()});
    t.Confirmar();
    return static_cast<qint16>(pid);
}

bool CambiarContra(Sesion& s, const QString& nusuario, const QString& contra)
{
    return Ejecutar(s, QStringLiteral("UPDATE Usuarios SET Contra = ? WHERE Nusuario = ?"),
                    {contrasenas::Hash(contra), nusuario.toLower()}) > 0;
}

namespace {

struct ServicioDemo {
    int ruta, sector, formula;
    const char *horario, *origen, *destino;
    const char* noCorre;  // weekday column on which it does not run, or nullptr
};

void AgregarServicios(Sesion& s)
{
    const ServicioDemo servicios[] = {
        {1, 1, 12, "06:30", "Terminal Central", "Mar del Plata", nullptr},
        {1, 1, 12, "09:15", "Terminal Central", "Mar del Plata", "Dom"},
        {1, 2, 12, "14:00", "Norte", "Mar del Plata", nullptr},
        {2, 1, 15, "07:45", "Terminal Central", "Bahia Blanca", "Sab"},
        {2, 2, 15, "22:30", "Norte", "Bahia Blanca", nullptr},
        {3, 1, 20, "11:00", "Terminal Central", "Tandil", nullptr},
        {3, 1, 20, "18:20", "Terminal Central", "Tandil", "Lun"},
    };
    int pid = 0;
    for (const ServicioDemo& v : servicios) {
        ++pid;
        Ejecutar(s, QStringLiteral("INSERT INTO Servicios (PID, codigo, numero, horario, origen, destino, formula, ruta, "
                                   "Deshabilitado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                 {pid, v.sector, pid, v.horario, v.origen, v.destino, QString::number(v.formula), v.ruta});
        if (v.noCorre) {
            // The weekday column comes from the fixed list above, never from input.
            Ejecutar(s, QStringLiteral("INSERT INTO HabilitServ (IDServ, Lun, Mar, Mie, Jue, Vie, Sab, Dom) "
                                       "VALUES (?, 0, 0, 0, 0, 0, 0, 0)"), {pid});
            Ejecutar(s, QStringLiteral("UPDATE HabilitServ SET %1 = 1 WHERE IDServ = ?").arg(QLatin1String(v.noCorre)),
                     {pid});
        }
    }
}

// Deliveries of 500 tickets per form, cut into booklets of 50 as the offices load them.
void AgregarStock(Sesion& s)
{
    for (int formula : {12, 15, 20}) {
        for (const stock::Rango& r : stock::CortarEnLibrecos(formula, 1, 500).rangos)
            stock::GuardarRango(s, r.desde, r.hasta, QString::number(formula));
    }
}

}  // namespace

void CargarDemo(Sesion& s, const QString& contraAdmin)
{
    Transaccion t(s);
    sectores::AgregarSector(s, QStringLiteral("Terminal Central"), 1, 3);
    sectores::AgregarSector(s, QStringLiteral("Boletería Norte"), 1, 2);
    sectores::AgregarSector(s, QStringLiteral("Agencia Sur"), 0, 0);
    for (const char* ruta : {"MAR DEL PLATA", "BAHIA BLANCA", "TANDIL"})
        AgregarRuta(s, QString::fromLatin1(ruta));
    int pid = 0;
    for (const char* f : {"12", "15", "20", "30"})
        Ejecutar(s, QStringLiteral("INSERT INTO Formularios (pid, formulario, detalle, activado) VALUES (?, ?, '', ?)"),
                 {++pid, QString::fromLatin1(f), pid == 4 ? 0 : 1});
    AgregarServicios(s);
    AgregarStock(s);
    AgregarUsuario(s, QStringLiteral("admin"), QStringLiteral("Administrador del sistema"), 3, contraAdmin);
    t.Confirmar();
}

}  // namespace administracion
