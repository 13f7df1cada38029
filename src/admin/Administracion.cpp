/*
 * Administrative operations built on the data layer: random passwords, adding users, loading a
 * demo data set, and the reconciliation as text. CargarDemo adds sectors, routes and forms first,
 * then services and stock that use those same sector, route and form numbers, then the admin user,
 * all inside one Transaccion confirmed at the end. TextoConciliacion only formats a Conciliacion
 * that was built elsewhere.
 */
#include "Administracion.h"

#include "data/Conciliacion.h"
#include "data/Formularios.h"
#include "data/Rutas.h"
#include "data/Sectores.h"
#include "data/Servicios.h"
#include "data/Stock.h"
#include "data/Usuarios.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <sodium.h>

namespace administracion {

QString ContraAleatoria(int largo)
{
    static const char kSimbolos[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Returns an empty password when libsodium fails to initialise. A largo of zero or less also
    // gives an empty string.
    if (sodium_init() < 0)
        return {};
    QString c;
    for (int i = 0; i < largo; ++i)
        c += QLatin1Char(kSimbolos[randombytes_uniform(sizeof kSimbolos - 1)]);
    return c;
}

qint16 AgregarUsuario(Sesion& s, const QString& nusuario, const QString& nombre, qint16 nivel, const QString& contra)
{
    UsuarioReg rec;
    // The key is taken before the insert, from usuarios::ProximoPidUsuario.
    rec.PID = usuarios::ProximoPidUsuario(s);
    rec.Nusuario = nusuario.toLower();
    rec.Nombre = nombre;
    rec.Nivel = nivel;
    rec.Contra = contra;
    return usuarios::AgregarUsuario(s, rec);
}

namespace {

struct ServicioDemo {
    qint16 ruta, sector, formula;
    const char *horario, *origen, *destino;
    qint16 noCorre;  // weekday (0 Monday .. 6 Sunday) on which it does not run, or -1
};

void AgregarServicios(Sesion& s)
{
    // Sector 1 or 2, route 1–3 and forms 12, 15 and 20, as CargarDemo adds them.
    const ServicioDemo servicios[] = {
        {1, 1, 12, "06:30", "Terminal Central", "Mar del Plata", -1},
        {1, 1, 12, "09:15", "Terminal Central", "Mar del Plata", 6},
        {1, 2, 12, "14:00", "Norte", "Mar del Plata", -1},
        {2, 1, 15, "07:45", "Terminal Central", "Bahia Blanca", 5},
        {2, 2, 15, "22:30", "Norte", "Bahia Blanca", -1},
        {3, 1, 20, "11:00", "Terminal Central", "Tandil", -1},
        {3, 1, 20, "18:20", "Terminal Central", "Tandil", 0},
    };
    for (const ServicioDemo& v : servicios) {
        const qint16 pid =
            servicios::AgregarServicio(s, v.sector, QString::fromLatin1(v.horario), QString::fromLatin1(v.origen),
                                       QString::fromLatin1(v.destino), QString::number(v.formula), v.ruta);
        // Services with −1 run every day and get no mark.
        if (v.noCorre >= 0)
            servicios::MarcarDiaSinServicio(s, pid, v.noCorre);
    }
}

// Deliveries of 500 tickets per form, cut into booklets of 50 as the offices load them.
void AgregarStock(Sesion& s)
{
    // Ranges 1–500 are cut into ten booklets: 1–50, 51–100, up to 451–500. Each one is stored
    // under its form.
    for (int formula : {12, 15, 20}) {
        for (const stock::Rango& r : stock::CortarEnLibrecos(formula, 1, 500).rangos)
            stock::GuardarRango(s, r.desde, r.hasta, QString::number(formula));
    }
}

QString Tramos(const QVector<conciliacion::Tramo>& tramos)
{
    QStringList l;
    for (const conciliacion::Tramo& t : tramos)
        l << QStringLiteral("%1-%2 (%3)").arg(t.desde).arg(t.hasta).arg(t.cantidad());
    return l.isEmpty() ? QStringLiteral("ninguno") : l.join(QStringLiteral(", "));
}

}  // namespace

void CargarDemo(Sesion& s, const QString& contraAdmin)
{
    // Every write below goes inside this transaction, and Confirmar is reached only after the
    // admin user is added.
    Transaccion t(s);
    sectores::AgregarSector(s, QStringLiteral("Terminal Central"), 1, 3);
    sectores::AgregarSector(s, QStringLiteral("Boletería Norte"), 1, 2);
    sectores::AgregarSector(s, QStringLiteral("Agencia Sur"), 0, 0);
    for (const char* ruta : {"MAR DEL PLATA", "BAHIA BLANCA", "TANDIL"})
        rutas::AgregarRuta(s, QString::fromLatin1(ruta));
    for (const char* f : {"12", "15", "20", "30"})
        formularios::AgregarFormulario(s, QString::fromLatin1(f), QString(), qstrcmp(f, "30") == 0 ? 0 : 1);
    AgregarServicios(s);
    AgregarStock(s);
    AgregarUsuario(s, QStringLiteral("admin"), QStringLiteral("Administrador del sistema"), 3, contraAdmin);
    t.Confirmar();
}

QStringList TextoConciliacion(const conciliacion::Conciliacion& c)
{
    // An error replaces the whole report. The "no tickets" line appears only when there are
    // neither forms nor sales differences.
    if (!c.error.isEmpty())
        return {c.error};
    if (c.formulas.isEmpty() && c.ventas.isEmpty())
        return {QStringLiteral("No hay boletos registrados")};
    QStringList l;
    for (const conciliacion::PorFormula& p : c.formulas) {
        l << QStringLiteral("Formulario %1: %2").arg(p.formula).arg(p.cuadra() ? "cuadra" : "NO CUADRA");
        l << QStringLiteral("  recibidos %1 - retirados %2 = %3").arg(p.recibidos).arg(p.retirados).arg(p.esperados());
        l << QStringLiteral("  libres %1 + en librecos %2 + vendidos %3 + anulados %4 = %5")
                 .arg(p.libres)
                 .arg(p.enLibrecos)
                 .arg(p.vendidos)
                 .arg(p.anulados)
                 .arg(p.contados());
        l << QStringLiteral("  faltantes: ") + Tramos(p.faltantes);
        l << QStringLiteral("  duplicados: ") + Tramos(p.duplicados);
    }
    // Any entry in ventas is a difference in the totals, so the heading appears only when there is
    // one.
    if (!c.ventas.isEmpty())
        l << QStringLiteral("Totales de ventas: NO CUADRAN");
    for (const totales::Diferencia& d : c.ventas)
        l << QStringLiteral("  ") + totales::Texto(d);
    return l;
}

}  // namespace administracion
