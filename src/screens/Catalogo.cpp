#include "Catalogo.h"

#include "ABM.h"
#include "ABMForma.h"
#include "ABMLIBRECO.h"
#include "ABMServicios.h"
#include "ABMUsuarios.h"
#include "AbmRutas.h"
#include "Alarma.h"
#include "AbmSect.h"
#include "Asignacion.h"
#include "CARGA.h"
#include "Conciliacion.h"
#include "Configuracion.h"
#include "Consultas.h"
#include "Contexto.h"
#include "FrmBoletos.h"
#include "Isesion.h"
#include "Movimientos.h"
#include "Sectores.h"
#include "SelRutF.h"
#include "Serv.h"
#include "Serv2.h"
#include "Usuarios.h"

namespace {

template <class T> PantallaDelCatalogo Entrada(const char* nombre)
{
    return {QString::fromLatin1(nombre), [](Ventanas& v) -> QWidget* { return v.Obtener<T>(); }};
}

}  // namespace

QList<PantallaDelCatalogo> CatalogoDePantallas()
{
    return {Entrada<Isesion>("Isesion"),       Entrada<Sectores>("Sectores"),   Entrada<ABM>("ABM"),
            Entrada<Usuarios>("Usuarios"),     Entrada<ABMUsuarios>("ABMUsuarios"), Entrada<ABMForma>("ABMForma"),
            Entrada<CARGA>("CARGA"),           Entrada<SelRutF>("SelRutF"),     Entrada<Serv>("Serv"),
            Entrada<Asignacion>("Asignacion"), Entrada<ABMServicios>("ABMServicios"), Entrada<AbmSect>("AbmSect"),
            Entrada<AbmRutas>("AbmRutas"),
            Entrada<ABMLIBRECO>("ABMLIBRECO"), Entrada<Configuracion>("Configuracion"),
            Entrada<FrmBoletos>("FrmBoletos"), Entrada<Alarma>("Alarma"),
            Entrada<Consultas>("Consultas"), Entrada<Serv2>("Serv2"),
            Entrada<FrmConciliacion>("FrmConciliacion"), Entrada<FrmMovimientos>("FrmMovimientos")};
}
