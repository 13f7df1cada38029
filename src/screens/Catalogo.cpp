/*
 * Lists each screen by its form's name, in a fixed order, with a loader that goes through the
 * window registry's Obtener: a screen is made on the first call and the same one is returned while
 * it stays open.
 */
#include "Catalogo.h"

#include "Contexto.h"

namespace {

// The loader keeps its own copy of the name. It neither shows the screen nor makes the level check
// that Ventanas::Mostrar does.
PantallaDelCatalogo Entrada(const char* nombre)
{
    const QString n = QString::fromLatin1(nombre);
    return {n, [n](Ventanas& v) { return v.Obtener(n); }};
}

}  // namespace

QList<PantallaDelCatalogo> CatalogoDePantallas()
{
    return {Entrada("Isesion"),        Entrada("Sectores"),   Entrada("ABM"),           Entrada("Usuarios"),
            Entrada("ABMUsuarios"),    Entrada("ABMForma"),   Entrada("CARGA"),         Entrada("SelRutF"),
            Entrada("Serv"),           Entrada("Asignacion"), Entrada("ABMServicios"),  Entrada("AbmSect"),
            Entrada("AbmRutas"),       Entrada("ABMLIBRECO"), Entrada("Configuracion"), Entrada("FrmBoletos"),
            Entrada("Alarma"),         Entrada("Consultas"),  Entrada("Serv2"),         Entrada("FrmConciliacion"),
            Entrada("FrmMovimientos"), Entrada("Ayuda")};
}
