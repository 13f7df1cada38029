#pragma once

#include "controls/Mensajes.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Records every message instead of showing it and answers from a queue; without a queued answer
// a question gets its first button (Aceptar or Si) and an input dialog is cancelled. The save and
// print dialogs answer from their own queues and are cancelled when those are empty; a print
// answered with a path prints into that PDF file, as a printer set to print to a file does.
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
    std::optional<QString> ElegirArchivoParaGuardar(QWidget* padre, const QString& titulo, const QString& propuesto,
                                                    const QString& filtro) override;
    bool ElegirImpresora(QWidget* padre, QPrinter& impresora) override;

    QList<Mostrado> mostrados;
    QQueue<Respuesta> respuestas;
    QQueue<std::optional<QString>> entradas;
    QQueue<std::optional<QString>> archivos;
    QQueue<std::optional<QString>> impresiones;
    QStringList propuestos;  // the file names the save dialog was opened with

    QStringList textos() const;
    QString ultimo() const { return mostrados.isEmpty() ? QString() : mostrados.last().texto; }
};
