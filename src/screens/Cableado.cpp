#include "Cableado.h"

#include "Contexto.h"
#include "accountability/Conciliacion.h"
#include "accountability/Movimientos.h"
#include "administration/ABM.h"
#include "administration/ABMForma.h"
#include "administration/ABMLIBRECO.h"
#include "administration/ABMServicios.h"
#include "administration/ABMUsuarios.h"
#include "administration/AbmRutas.h"
#include "administration/AbmSect.h"
#include "administration/Usuarios.h"
#include "controls/ReglasComunes.h"
#include "help/Ayuda.h"
#include "queries/Consultas.h"
#include "queries/PanelVentas.h"
#include "services/Asignacion.h"
#include "services/SelRutF.h"
#include "services/Serv.h"
#include "services/Serv2.h"
#include "session/Configuracion.h"
#include "session/Isesion.h"
#include "session/Sectores.h"
#include "settlement/Alarma.h"
#include "settlement/FrmBoletos.h"
#include "stock/CARGA.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>

namespace cableado {

namespace {

template <class T> constexpr qint16 NivelDe()
{
    if constexpr (requires { T::NivelRequerido; })
        return T::NivelRequerido;
    else
        return 0;
}

// Registers T; conectar wires each new instance to the screens its announcements concern.
template <class T> void Pantalla(Ventanas& v, void (*conectar)(Ventanas&, T&) = nullptr)
{
    v.Registrar(Ventanas::Nombre<T>(), NivelDe<T>(), [&v, conectar](Contexto& ctx) -> QWidget* {
        auto* w = new T(ctx);
        if (conectar)
            conectar(v, *w);
        return w;
    });
}

// The log-in hands the user to the main window; the main window's log-out brings the log-in back.
void ConectarIsesion(Ventanas& v, Isesion& i)
{
    QObject::connect(&i, &Isesion::Ingresado, &i,
                     [&v](const QString& nombre, const QDate& fecha, qint16 nivel, bool servidor) {
                         v.Mostrar<Sectores>()->Ingresar(nombre, fecha, nivel, servidor);
                         // The alarm opened while the main window loaded: with booklets to show
                         // it comes back in front; an empty one closes by itself behind.
                         if (Alarma* a = v.Cargada<Alarma>(); a && a->HayPendientes())
                             Ventanas::Traer(a);
                     });
}

void ConectarSectores(Ventanas& v, Sectores& s)
{
    QObject::connect(&s, &Sectores::AlarmaPedida, &s, [&v] {
        v.Obtener<Alarma>()->Hacer_manual();
        v.Mostrar<Alarma>();
    });
    QObject::connect(&s, &Sectores::SectorElegido, &s,
                     [&v, &s](qint16 pid, qint16 perDiaAnt, const QStringList& rutas, const QString& nombre) {
                         SelRutF* r = v.Obtener<SelRutF>();
                         r->FijarRutas(rutas);
                         v.Mostrar<SelRutF>();
                         r->FijarPrincipal(&s);
                         r->FijarSector(pid, perDiaAnt);
                         r->setWindowTitle(QStringLiteral("Sector: ") + nombre);
                     });
    QObject::connect(&s, &Sectores::SesionCerrada, &s, [&v] {
        if (Isesion* i = v.Mostrar<Isesion>())
            i->PrepararIngreso();
    });
}

// The route and date selection feeds the services grid, which feeds the assignment; while either
// is loaded the selection keeps its date.
void ConectarSelRutF(Ventanas& v, SelRutF& s)
{
    QObject::connect(&s, &SelRutF::ServiciosListos, &s, [&v] {
        v.Obtener<Serv>()->Cargar_registros();
        v.Mostrar<Serv>();
    });
    QObject::connect(&s, &SelRutF::Cerrando, &s, [&v] {
        v.Descargar<Asignacion>();
        v.Descargar<Serv>();
    });
}

void ConectarServ(Ventanas& v, Serv& s)
{
    if (SelRutF* r = v.Cargada<SelRutF>())
        r->Entra1();
    QObject::connect(&s, &Serv::ServicioElegido, &s, [&v](const EleccionServicio& e) {
        Asignacion* a = v.Obtener<Asignacion>();
        a->CargarBoletos();
        a->HDF(e.Horario, e.Destino, e.Formula, e.Origen, e.Numero);
        if (SelRutF* r = v.Cargada<SelRutF>())
            r->Entra2();
    });
    QObject::connect(&s, &Serv::Cerrando, &s, [&v] {
        if (SelRutF* r = v.Cargada<SelRutF>()) {
            r->SalirFrm1();
            r->Restaurar();
        }
    });
}

void ConectarAsignacion(Ventanas& v, Asignacion& a)
{
    if (SelRutF* r = v.Cargada<SelRutF>()) {
        r->Entra2();
        a.FijarFecha(r->TextoFecha());
    }
    QObject::connect(&a, &Asignacion::Guardada, &a, [&v] { v.Descargar<Serv>(); });
    QObject::connect(&a, &Asignacion::Descargada, &a, [&v] {
        if (SelRutF* r = v.Cargada<SelRutF>())
            r->SalirFrm2();
    });
}

void ConectarConsultas(Ventanas& v, Consultas& c)
{
    ConectarVentas(v, c.PanelDeVentas());
    // The service picker feeds this screen only.
    QObject::connect(&c, &Consultas::Descargada, &c, [&v] { v.Descargar<Serv2>(); });
}

void ConectarUsuarios(Ventanas& v, Usuarios& u)
{
    QObject::connect(
        &u, &Usuarios::Editar, &u,
        [&v](qint16 pid, const QString& usuario, const QString& contra, qint16 nivel, const QString& nombre,
             qint16 tipo) { v.Obtener<ABMUsuarios>()->Cambio(pid, usuario, contra, nivel, nombre, tipo); });
}

void ConectarABMUsuarios(Ventanas& v, ABMUsuarios& a)
{
    QObject::connect(&a, &ABMUsuarios::Guardado, &a, [&v] {
        if (Usuarios* lista = v.Cargada<Usuarios>())
            lista->RL();
    });
}

// F1 anywhere in a screen of this registry, or in a message over one, opens the manual where it
// tells about that screen. One filter for the whole program: no screen needs to know of the help.
class TeclaDeAyuda : public QObject {
public:
    explicit TeclaDeAyuda(Ventanas& v) : v_(v)
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_F1 || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const QWidget* pantalla = Pantalla(static_cast<QWidget*>(o));
        if (!pantalla)
            return false;
        Ayuda* a = v_.Obtener<Ayuda>();
        if (a->IrAPantalla(pantalla->objectName()))
            v_.Mostrar<Ayuda>();
        else
            v_.Descargar<Ayuda>();
        return true;
    }

private:
    // The screen of this registry that holds w, or that the window holding w stands over.
    const QWidget* Pantalla(const QWidget* w) const
    {
        for (const QWidget* p = w->window(); p; p = p->parentWidget() ? p->parentWidget()->window() : nullptr) {
            if (v_.Cargada(p->objectName()) == p)
                return p;
        }
        return nullptr;
    }

    Ventanas& v_;
};

}  // namespace

void ConectarVentas(Ventanas& v, PanelVentas& panel)
{
    QObject::connect(&panel, &PanelVentas::ServiciosPedidos, &panel, [&v, &panel] {
        Serv2* s = v.Obtener<Serv2>();
        QObject::connect(s, &Serv2::ServicioElegido, &panel, &PanelVentas::FijarServicio, Qt::UniqueConnection);
        s->Cargar_registros();
        s->FijarConsulta(panel.window());
        v.Mostrar<Serv2>();
    });
}

void Registrar(Ventanas& v)
{
    Pantalla<Isesion>(v, ConectarIsesion);
    Pantalla<Sectores>(v, ConectarSectores);
    Pantalla<ABM>(v);
    Pantalla<Usuarios>(v, ConectarUsuarios);
    Pantalla<ABMUsuarios>(v, ConectarABMUsuarios);
    Pantalla<ABMForma>(v);
    Pantalla<CARGA>(v);
    Pantalla<SelRutF>(v, ConectarSelRutF);
    Pantalla<Serv>(v, ConectarServ);
    Pantalla<Asignacion>(v, ConectarAsignacion);
    Pantalla<ABMServicios>(v);
    Pantalla<AbmSect>(v);
    Pantalla<AbmRutas>(v);
    Pantalla<ABMLIBRECO>(v);
    Pantalla<Configuracion>(v);
    Pantalla<FrmBoletos>(v);
    Pantalla<Alarma>(v);
    Pantalla<Consultas>(v, ConectarConsultas);
    Pantalla<Serv2>(v);
    Pantalla<FrmConciliacion>(v);
    Pantalla<FrmMovimientos>(v);
    Pantalla<Ayuda>(v);
}

}  // namespace cableado

// The registry is made here, above the screens, so that it can hold them all without the screens'
// common header knowing any of them.
Ventanas::Ventanas(Sesion& sesion, Mensajes& mensajes)
    : ctx_{sesion, mensajes, *this, [] { QCoreApplication::exit(0); },
           [](const QString& ruta) { return QDesktopServices::openUrl(QUrl::fromLocalFile(ruta)); }}
{
    InstalarReglasComunes();
    cableado::Registrar(*this);
    teclaAyuda_ = std::make_unique<cableado::TeclaDeAyuda>(*this);
}
