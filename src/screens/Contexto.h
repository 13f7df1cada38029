#pragma once

#include "controls/Mensajes.h"
#include "startup/ErrorBD.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>

class Sesion;
class Mensajes;
class Ventanas;
class Hoja;
class VistaPrevia;

// What every screen receives: the session, the message facade and the open windows.
struct Contexto {
    Sesion& sesion;
    Mensajes& mensajes;
    Ventanas& ventanas;
    // Ends the program at once, without the windows' closing steps.
    std::function<void()> terminar;
    // Hands a saved file to the desktop; false when nothing could open it.
    std::function<bool(const QString&)> abrirArchivo;
};

// The screens, one instance each, loaded on first use and unloaded when closed. Each is known by
// its form's name (its class name): a screen reaches another by that name alone, and the wiring
// registers how each is made and connects what it announces.
class Ventanas {
public:
    using Fabrica = std::function<QWidget*(Contexto&)>;

    // Registers every screen and installs the keyboard rules; made by the wiring (Cableado.cpp).
    Ventanas(Sesion& sesion, Mensajes& mensajes);
    // Screens still loaded go with the context they hold.
    ~Ventanas();
    Ventanas(const Ventanas&) = delete;
    Ventanas& operator=(const Ventanas&) = delete;
    Contexto& contexto() { return ctx_; }

    // How the screen named nombre is made, and the user level it asks for (0: any).
    void Registrar(const QString& nombre, qint16 nivel, Fabrica fabrica);

    // The screen, loading it when needed (loading does not show it).
    QWidget* Obtener(const QString& nombre);
    // The screen when loaded, nullptr otherwise.
    QWidget* Cargada(const QString& nombre) const;
    // Closes the screen (running its closing steps) when it is loaded.
    void Descargar(const QString& nombre);
    // Shows the screen without blocking and brings it up; nullptr, after telling the user, when
    // the logged-in level is below the screen's.
    QWidget* Mostrar(const QString& nombre);

    // The same by class, for the wiring and the tests that hold the screens' headers.
    template <class T> static QString Nombre() { return QString::fromLatin1(T::staticMetaObject.className()); }
    template <class T> T* Obtener() { return static_cast<T*>(Obtener(Nombre<T>())); }
    template <class T> T* Cargada() const { return static_cast<T*>(Cargada(Nombre<T>())); }
    template <class T> void Descargar() { Descargar(Nombre<T>()); }
    template <class T> T* Mostrar() { return static_cast<T*>(Mostrar(Nombre<T>())); }

    // Shows a screen, restored if minimised, in front of the others and active: a screen shown
    // again while open must not stay behind the one that fed it.
    static void Traer(QWidget* w);

    // Closes every loaded screen except the ones given (at log-out, the log-in and the main
    // window), so that nothing opened by one user is left for the next.
    void DescargarOtras(std::initializer_list<const QWidget*> quedan);

private:
    struct Registro {
        qint16 nivel = 0;
        Fabrica fabrica;
    };
    // Tells the user when the logged-in level is below nivel.
    bool NivelSuficiente(qint16 nivel);

    Contexto ctx_;
    QHash<QString, Registro> registro_;
    QHash<QString, QPointer<QWidget>> abiertas_;
    // F1 on any of these screens opens the manual at its chapter; made by the wiring.
    std::unique_ptr<QObject> teclaAyuda_;
};

// Saves the sheet in a temporary folder, opens it for the user and tells where it is.
void EntregarHoja(Contexto& ctx, QWidget* padre, const Hoja& hoja, const QString& nombreArchivo);

// Opens the print preview of the sheet ("Vista previa de impresión"), whose "Exportar excel" hands
// the workbook over as EntregarHoja does. nombre: the document's name, without extension.
VistaPrevia* MostrarVistaPrevia(Contexto& ctx, QWidget* padre, const Hoja& hoja, const QString& nombre);

// Runs f; a database error is shown and the screen stays usable. Returns false after an error.
template <class F> bool Protegido(Contexto& ctx, QWidget* padre, F&& f)
{
    try {
        f();
        return true;
    } catch (const ErrorBD& e) {
        ctx.mensajes.ErrorBaseDeDatos(padre, e);
        return false;
    }
}
