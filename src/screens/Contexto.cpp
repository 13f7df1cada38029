/*
 * Keeps one instance of each screen: a name maps to its registered factory and required level, and
 * a second table holds the screens now loaded. Obtener makes a screen on first use and marks it to
 * be deleted on close, so closing unloads it and the next Obtener builds a new one. Mostrar adds
 * the level check and brings the window forward. EntregarHoja and MostrarVistaPrevia are the
 * shared way screens save a sheet as a workbook or preview it.
 */
#include "Contexto.h"

#include "controls/VistaPrevia.h"
#include "report/EscritorXlsx.h"
#include "report/Hoja.h"
#include "startup/Sesion.h"

#include <QDir>

#include <algorithm>

// Entries whose window already closed hold a null QPointer, and deleting null does nothing, so
// only screens still loaded are deleted here.
Ventanas::~Ventanas()
{
    for (const QPointer<QWidget>& w : std::as_const(abiertas_))
        delete w.data();
}

// QHash::insert replaces an earlier entry, so registering a name twice keeps the last factory and
// level.
void Ventanas::Registrar(const QString& nombre, qint16 nivel, Fabrica fabrica)
{
    registro_.insert(nombre, {nivel, std::move(fabrica)});
}

// An unregistered name stops the program through qFatal rather than returning null.
QWidget* Ventanas::Obtener(const QString& nombre)
{
    if (QWidget* w = Cargada(nombre))
        return w;
    const auto it = registro_.constFind(nombre);
    if (it == registro_.cend())
        qFatal("Ventanas: no screen is registered as %s", qPrintable(nombre));
    // Made first: wiring a new screen may load others.
    QWidget* w = it->fabrica(ctx_);
    // Closing now deletes the widget, the QPointer kept in abiertas_ turns null, and Cargada then
    // reports the screen as not loaded.
    w->setAttribute(Qt::WA_DeleteOnClose);
    abiertas_.insert(nombre, w);
    return w;
}

// A name never loaded and a screen already closed both give nullptr.
QWidget* Ventanas::Cargada(const QString& nombre) const
{
    const auto it = abiertas_.constFind(nombre);
    return it == abiertas_.cend() ? nullptr : it->data();
}

// close() runs the screen's own closing steps, and WA_DeleteOnClose then deletes it; nothing
// happens when it is not loaded.
void Ventanas::Descargar(const QString& nombre)
{
    if (QWidget* w = Cargada(nombre))
        w->close();
}

QWidget* Ventanas::Mostrar(const QString& nombre)
{
    // For a name never registered, value() gives a default Registro with level 0, so the check
    // passes and Obtener then stops the program.
    if (!NivelSuficiente(registro_.value(nombre).nivel))
        return nullptr;
    QWidget* w = Obtener(nombre);
    Traer(w);
    return w;
}

// Clearing only the minimised bit keeps any maximised or full-screen state the window had.
void Ventanas::Traer(QWidget* w)
{
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

void Ventanas::DescargarOtras(std::initializer_list<const QWidget*> quedan)
{
    // Closing one screen may close or restore another: walk a copy and skip what is gone.
    const QList<QPointer<QWidget>> cargadas = abiertas_.values();
    for (const QPointer<QWidget>& w : cargadas) {
        // The screens to keep are matched by pointer; a QPointer already null is skipped.
        if (w && std::find(quedan.begin(), quedan.end(), w.data()) == quedan.end())
            w->close();
    }
}

// Example: a user at level 2 opening a screen registered at 3 gets the critical message and false;
// at level 3 or above it passes without a message.
bool Ventanas::NivelSuficiente(qint16 nivel)
{
    if (ctx_.sesion.estado.NivelUsuario >= nivel)
        return true;
    ctx_.mensajes.Mostrar(nullptr, QStringLiteral("Su nivel de acceso no permite abrir esta pantalla"),
                          Mensajes::Icono::Critico, Mensajes::Botones::Aceptar, QStringLiteral("Acceso denegado"));
    return false;
}

void EntregarHoja(Contexto& ctx, QWidget* padre, const Hoja& hoja, const QString& nombreArchivo)
{
    const QString ruta = escritor_xlsx::RutaTemporal(nombreArchivo);
    QString error;
    // Starts at 1 so that a result Guardar does not change still means a single sheet.
    int hojas = 1;
    if (!escritor_xlsx::Guardar(hoja, ruta, &error, &hojas)) {
        ctx.mensajes.Critico(padre, QStringLiteral("No se pudo guardar la planilla: ") + error);
        return;
    }
    // A sheet holds 1,048,576 rows: a longer list goes on over further sheets, and the user is told.
    QString donde = QDir::toNativeSeparators(ruta);
    // Example: a list that Guardar splits over 3 sheets shows the path followed by "sigue en 3
    // hojas".
    if (hojas > 1)
        donde += QStringLiteral(
                     ". La lista no cabe en una hoja de cálculo (hasta 1.048.576 filas): "
                     "sigue en %1 hojas")
                     .arg(hojas);
    // The file stays saved either way; only the message differs when no program can open it.
    if (ctx.abrirArchivo(ruta))
        ctx.mensajes.Informar(padre, QStringLiteral("Planilla guardada en ") + donde);
    else
        ctx.mensajes.Informar(padre, QStringLiteral("No hay un programa de planillas para abrirla. "
                                                    "Planilla guardada en ")
                                         + donde);
}

VistaPrevia* MostrarVistaPrevia(Contexto& ctx, QWidget* padre, const Hoja& hoja, const QString& nombre)
{
    // The preview gets padre as its parent.
    auto* v = new VistaPrevia(ctx.mensajes, hoja, nombre, padre);
    // The sheet's data is shared, not copied: the workbook is written from the same cells.
    v->PermitirExcel([&ctx, v, hoja, nombre] { EntregarHoja(ctx, v, hoja, nombre + QStringLiteral(".xlsx")); });
    // Window-modal: it blocks its parent window but not the rest of the program.
    v->setWindowModality(Qt::WindowModal);
    v->show();
    return v;
}
