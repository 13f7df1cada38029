/*
 * Records each message and input request in mostrados, with an empty title replaced by
 * TituloPorDefecto(), instead of showing a dialog. Answers are taken from queues a test fills
 * beforehand, one per call. When a queue is empty, a question gets its first button and the other
 * dialogs are cancelled.
 */
#include "MensajesDePrueba.h"

#include <QPrinter>

Mensajes::Respuesta MensajesDePrueba::Mostrar(QWidget*, const QString& texto, Icono icono, Botones botones,
                                              const QString& titulo)
{
    mostrados.append({texto, titulo.isEmpty() ? TituloPorDefecto() : titulo, icono, botones});
    if (!respuestas.isEmpty())
        return respuestas.dequeue();
    return botones == Botones::SiNo ? Respuesta::Si : Respuesta::Aceptar;
}

std::optional<QString> MensajesDePrueba::Pedir(QWidget*, const QString& texto, const QString& titulo, const QString&)
{
    // An input request is recorded like an Aceptar/Cancelar message with no icon, so textos() and
    // ultimo() include it.
    mostrados.append({texto, titulo.isEmpty() ? TituloPorDefecto() : titulo, Icono::Ninguno, Botones::AceptarCancelar});
    return entradas.isEmpty() ? std::nullopt : entradas.dequeue();
}

std::optional<QString> MensajesDePrueba::ElegirArchivoParaGuardar(QWidget*, const QString&, const QString& propuesto,
                                                                  const QString&)
{
    // The proposed name is recorded even when the dialog is then cancelled.
    propuestos << propuesto;
    return archivos.isEmpty() ? std::nullopt : archivos.dequeue();
}

bool MensajesDePrueba::ElegirImpresora(QWidget*, QPrinter& impresora)
{
    // An empty queue and a queued nullopt both cancel and leave the printer untouched.
    const std::optional<QString> ruta = impresiones.isEmpty() ? std::nullopt : impresiones.dequeue();
    if (!ruta)
        return false;
    // PDF output must be set along with the file name so that printing writes that file instead of
    // going to a device.
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(*ruta);
    return true;
}

QStringList MensajesDePrueba::textos() const
{
    QStringList t;
    for (const Mostrado& m : mostrados)
        t << m.texto;
    return t;
}
