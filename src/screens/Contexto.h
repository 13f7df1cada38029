#pragma once

#include "controls/Mensajes.h"
#include "startup/ErrorBD.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <typeindex>

class Sesion;
class Mensajes;
class Ventanas;
class Hoja;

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

// The screens, one instance each, loaded on first use and unloaded when closed, so that
// every screen can reach another by its class.
class Ventanas {
public:
    Ventanas(Sesion& sesion, Mensajes& mensajes);
    // Screens still loaded go with the context they hold.
    ~Ventanas();
    Ventanas(const Ventanas&) = delete;
    Ventanas& operator=(const Ventanas&) = delete;
    Contexto& contexto() { return ctx_; }

    // The screen, loading it when needed (loading does not show it).
    template <class T> T* Obtener()
    {
        QPointer<QWidget>& p = abiertas_[std::type_index(typeid(T))];
        if (!p) {
            T* w = new T(ctx_);
            w->setAttribute(Qt::WA_DeleteOnClose);
            p = w;
        }
        return static_cast<T*>(p.data());
    }

    // The screen when loaded, nullptr otherwise.
    template <class T> T* Cargada() const
    {
        const auto it = abiertas_.constFind(std::type_index(typeid(T)));
        return it == abiertas_.cend() ? nullptr : static_cast<T*>(it->data());
    }

    // Closes the screen (running its closing steps) when it is loaded.
    template <class T> void Descargar()
    {
        if (T* w = Cargada<T>())
            w->close();
    }

    // Shows the screen without blocking and brings it up. A screen that declares
    // `static constexpr qint16 NivelRequerido` refuses users below that level: nullptr.
    template <class T> T* Mostrar()
    {
        if constexpr (requires { T::NivelRequerido; }) {
            if (!NivelSuficiente(T::NivelRequerido))
                return nullptr;
        }
        T* w = Obtener<T>();
        Traer(w);
        return w;
    }

    // Shows a screen, restored if minimised, in front of the others and active: a screen shown
    // again while open must not stay behind the one that fed it.
    static void Traer(QWidget* w);

    // Closes every loaded screen except the ones given (at log-out, the log-in and the main
    // window), so that nothing opened by one user is left for the next.
    void DescargarOtras(std::initializer_list<const QWidget*> quedan);

private:
    // Tells the user when the logged-in level is below nivel.
    bool NivelSuficiente(qint16 nivel);

    Contexto ctx_;
    QHash<std::type_index, QPointer<QWidget>> abiertas_;
};

// Saves the sheet in a temporary folder, opens it for the user and tells where it is.
void EntregarHoja(Contexto& ctx, QWidget* padre, const Hoja& hoja, const QString& nombreArchivo);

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
