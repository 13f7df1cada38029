#pragma once

#include "MensajesDePrueba.h"

#include "Contexto.h"
#include "Isesion.h"
#include "startup/Sesion.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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

// Types the user name and password into the log-in window and presses INGRESAR.
inline void IngresarComo(Isesion* w, const QString& usuario, const QString& contra)
{
    Escribir(w, "Usr", usuario);
    Escribir(w, "pwd", contra);
    QTest::mouseClick(w->findChild<QPushButton*>("Ingreso"), Qt::LeftButton);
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
