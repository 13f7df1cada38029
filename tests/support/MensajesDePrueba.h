#pragma once

#include "controls/Mensajes.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Records every message instead of showing it and answers from a queue; without a queued answer
// a question gets its first button (Aceptar or Si) and an input dialog is cancelled.
class MensajesDePrueba : public Mensajes {
public:
    struct Mostrado {
        QString texto;
        QString titulo;
        Icono icono;
        Botones botones;
    };

    Respuesta Mostrar(QWidget* padre, const QString& texto, Icono icono, Botones botones,
                      const QString& titulo) override;
    std::optional<QString> Pedir(QWidget* padre, const QString& texto, const QString& titulo,
                                 const QString& defecto) override;

    QList<Mostrado> mostrados;
    QQueue<Respuesta> respuestas;
    QQueue<std::optional<QString>> entradas;

    QStringList textos() const;
    QString ultimo() const { return mostrados.isEmpty() ? QString() : mostrados.last().texto; }
};
