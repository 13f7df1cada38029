#include "Formularios.h"

#include "startup/Consulta.h"
#include "startup/Sesion.h"

namespace formularios {

ListaFormularios ListarFormularios(const Sesion& s, qint16 filtro)
{
    const QString sql = filtro == 0
        ? QStringLiteral("SELECT pid, formulario, detalle, activado FROM formularios where activado = 1 order by formulario")
        : QStringLiteral("SELECT pid, formulario, detalle, activado FROM formularios order by formulario");
    ListaFormularios l;
    Consulta c(s, sql);
    while (c.Siguiente()) {
        l.Reg.append({static_cast<qint16>(c.Valor(0).toInt()), c.Valor(1).toString(), c.Valor(2).toString(),
                      static_cast<qint16>(c.Valor(3).toInt())});
    }
    l.Cantidad = l.Reg.isEmpty() ? qint16(-1) : static_cast<qint16>(l.Reg.size());
    return l;
}

}  // namespace formularios
