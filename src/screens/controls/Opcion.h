#pragma once

#include <QAbstractButton>

#include <utility>

// Runs trabajo each time b becomes checked, however it was chosen: a click, Space, the arrows or an
// assistive tool's toggle action (which changes the state without a click). Choosing the option
// already checked is no change and runs nothing; nor does the option that gives way to another.
template <class F> void AlElegir(QAbstractButton* b, QObject* contexto, F trabajo)
{
    QObject::connect(b, &QAbstractButton::toggled, contexto, [trabajo = std::move(trabajo)](bool elegida) {
        if (elegida)
            trabajo();
    });
}
