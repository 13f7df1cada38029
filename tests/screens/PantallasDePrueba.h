#pragma once

#include "Contexto.h"
#include "MensajesDePrueba.h"
#include "controls/Grilla.h"
#include "controls/VistaPrevia.h"
#include "session/Isesion.h"
#include "startup/Sesion.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// What a message showed is compared in data-driven rows.
Q_DECLARE_METATYPE(Mensajes::Icono)

// The messages and windows of one screen test, with the logged-in level set. The windows go
// first, taking the screens they loaded with them.
struct PantallasDePrueba {
    explicit PantallasDePrueba(Sesion& s, qint16 nivel = 0) : v(s, m) { s.estado.NivelUsuario = nivel; }

    MensajesDePrueba m;
    Ventanas v;
};

// Replaces the text of the screen's box by what a user types (ASCII).
inline void Escribir(QWidget* w, const char* caja, const QString& texto)
{
    auto* e = w->findChild<QLineEdit*>(caja);
    e->clear();
    QTest::keyClicks(e, texto);
}

// The screen's control of that name and type.
template <class T> T* Control(QWidget* w, const QString& nombre)
{
    return w->findChild<T*>(nombre);
}

// The widget that has the keyboard focus.
inline QWidget* Foco()
{
    return QApplication::focusWidget();
}

// The cells of column c under the grid's title row.
inline QStringList Columna(const Grilla* g, int c)
{
    QStringList celdas;
    for (int f = 1; f < g->Rows(); ++f)
        celdas << g->TextMatrix(f, c);
    return celdas;
}

// Types the user name and password into the log-in window and presses INGRESAR.
inline void IngresarComo(Isesion* w, const QString& usuario, const QString& contra)
{
    Escribir(w, "Usr", usuario);
    Escribir(w, "pwd", contra);
    QTest::mouseClick(w->findChild<QPushButton*>("Ingreso"), Qt::LeftButton);
}

// Chooses b as voice control and switch access do, through its accessibility action and with no
// click: Toggle where the button offers it (options, check boxes), otherwise Press, waited for.
// False when the button offers neither.
[[nodiscard]] inline bool ElegirPorAccesibilidad(QAbstractButton* b)
{
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(b);
    QAccessibleActionInterface* a = i ? i->actionInterface() : nullptr;
    if (!a)
        return false;
    const QStringList acciones = a->actionNames();
    if (acciones.contains(QAccessibleActionInterface::toggleAction())) {
        a->doAction(QAccessibleActionInterface::toggleAction());
        return true;
    }
    if (!acciones.contains(QAccessibleActionInterface::pressAction()))
        return false;
    a->doAction(QAccessibleActionInterface::pressAction());
    return QTest::qWaitFor([b] { return !b->isDown(); });
}

// Chooses b by a click, or through its accessibility action when accesible.
[[nodiscard]] inline bool Elegir(QAbstractButton* b, bool accesible)
{
    if (accesible)
        return ElegirPorAccesibilidad(b);
    b->click();
    return true;
}
// The changes a view's model announces from now on. While an assistive tool listens (the
// desktop's accessibility bridge is on), the view turns each one into an accessibility event, so a
// list filled row by row sends one per row and keeps the tool busy for as long.
class CambiosDeLista {
public:
    explicit CambiosDeLista(const QAbstractItemView* v)
    {
        const QAbstractItemModel* m = v->model();
        const auto contar = [this] { ++cuenta_; };
        QObject::connect(m, &QAbstractItemModel::rowsInserted, &contexto_, contar);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, &contexto_, contar);
        QObject::connect(m, &QAbstractItemModel::rowsMoved, &contexto_, contar);
        QObject::connect(m, &QAbstractItemModel::columnsInserted, &contexto_, contar);
        QObject::connect(m, &QAbstractItemModel::columnsRemoved, &contexto_, contar);
        QObject::connect(m, &QAbstractItemModel::modelReset, &contexto_, contar);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, &contexto_, contar);
        QObject::connect(m, &QAbstractItemModel::dataChanged, &contexto_, contar);
    }
    int cuenta() const { return cuenta_; }

private:
    QObject contexto_;
    int cuenta_ = 0;
};

// Presses boton on the screen and reads what its print preview would print: the preview's PDF,
// saved through the test's save dialog, as text. Empty when no preview opened. The preview stays
// open, as the clerk leaves it.
inline QString TextoDeLaVista(PantallasDePrueba& p, QWidget* pantalla, const char* boton)
{
    const QList<VistaPrevia*> antes = pantalla->findChildren<VistaPrevia*>();
    pantalla->findChild<QPushButton*>(boton)->click();
    VistaPrevia* vista = nullptr;
    for (VistaPrevia* v : pantalla->findChildren<VistaPrevia*>())
        if (!antes.contains(v))
            vista = v;
    if (!vista || !vista->isVisible() || vista->windowTitle() != QStringLiteral("Vista previa de impresión"))
        return {};
    QTemporaryDir dir;
    p.m.archivos.enqueue(dir.filePath("vista.pdf"));
    vista->GuardarPdf();
    QPdfDocument doc;
    if (doc.load(dir.filePath("vista.pdf")) != QPdfDocument::Error::None)
        return {};
    QString texto;
    for (int i = 0; i < doc.pageCount(); ++i)
        texto += doc.getAllText(i).text() + QLatin1Char(' ');
    return texto.simplified();
}
