/*
 * Reads and changes the catalogue of ticket forms. Both changes first check the texts, then write
 * inside one Transaccion and note the change in the ledger through libro::Anotar before
 * confirming. The form row and its ledger entry are therefore kept together.
 */
#include "Formularios.h"

#include "Cifras.h"
#include "Columnas.h"
#include "Libro.h"
#include "Textos.h"
#include "startup/Consulta.h"
#include "startup/Sesion.h"

#include <limits>

namespace formularios {
namespace {

using columnas::SinNulo;

void AnotarFormulario(Sesion& s, libro::Operacion op, qint64 pid, const QString& formulario, qint16 activado)
{
    libro::Movimiento m;
    // The form's text read as a number. When it does not read as one, the ledger row has no
    // Formula.
    m.Formula = cifras::LeerNumero32(formulario);
    // For pid 7, form "12" and activado 1 the detail reads "7: formulario 12, activado".
    m.Detalle = QStringLiteral("%1: formulario %2, %3")
                    .arg(QString::number(pid), formulario,
                         activado ? QStringLiteral("activado") : QStringLiteral("desactivado"));
    libro::Anotar(s, op, m);
}

void ComprobarFormulario(const QString& formulario, const QString& detalle)
{
    textos::Comprobar(QStringLiteral("El formulario"), formulario);
    textos::Comprobar(QStringLiteral("El detalle del formulario"), detalle);
}

}  // namespace

ListaFormularios ListarFormularios(const Sesion& s, qint16 filtro)
{
    // Only filtro 0 narrows the list to active forms; any other value lists every form.
    const QString sql =
        filtro == 0 ? QStringLiteral(
            "SELECT pid, formulario, detalle, activado FROM formularios where activado = 1 order by formulario")
                    : QStringLiteral("SELECT pid, formulario, detalle, activado FROM formularios order by formulario");
    ListaFormularios l;
    Consulta c(s, sql);
    while (c.Siguiente()) {
        l.Reg.append({static_cast<qint16>(c.Valor(0).toInt()), c.Valor(1).toString(), c.Valor(2).toString(),
                      static_cast<qint16>(c.Valor(3).toInt())});
    }
    // An empty list reports -1, not 0.
    l.Cantidad = l.Reg.isEmpty() ? qint32(-1) : static_cast<qint32>(l.Reg.size());
    return l;
}

void ModificarFormulario(Sesion& s, qint16 pid, const QString& formulario, const QString& detalle, qint16 activado)
{
    ComprobarFormulario(formulario, detalle);
    // The texts are checked before the transaction opens, so bad input throws before anything is
    // read or written.
    Transaccion t(s);
    Ejecutar(s, QStringLiteral("update formularios set formulario = ?, detalle = ?, activado = ? where pid = ?"),
             {SinNulo(formulario), SinNulo(detalle), activado, pid});
    AnotarFormulario(s, libro::Operacion::FormularioModificacion, pid, formulario, activado);
    t.Confirmar();
}

qint16 AgregarFormulario(Sesion& s, const QString& formulario, const QString& detalle, qint16 activado)
{
    ComprobarFormulario(formulario, detalle);
    Transaccion t(s);
    // The key is taken inside the transaction, just before the insert that uses it.
    const qint64 pid = s.ProximoPid(QStringLiteral("Formularios"), QStringLiteral("pid"));
    if (pid > std::numeric_limits<qint16>::max())
        throw ErrorBD(QStringLiteral("No se pueden agregar más formularios: se alcanzó el número 32767"));
    Ejecutar(s, QStringLiteral("INSERT INTO Formularios (pid, formulario, Detalle, activado) VALUES (?, ?, ?, ?)"),
             {pid, SinNulo(formulario), SinNulo(detalle), activado});
    AnotarFormulario(s, libro::Operacion::FormularioAlta, pid, formulario, activado);
    t.Confirmar();
    // The limit check above keeps this narrowing within the 16-bit range.
    return static_cast<qint16>(pid);
}

}  // namespace formularios
