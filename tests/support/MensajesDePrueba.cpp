#include "MensajesDePrueba.h"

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
    mostrados.append({texto, titulo.isEmpty() ? TituloPorDefecto() : titulo, Icono::Ninguno, Botones::AceptarCancelar});
    return entradas.isEmpty() ? std::nullopt : entradas.dequeue();
}

QStringList MensajesDePrueba::textos() const
{
    QStringList t;
    for (const Mostrado& m : mostrados)
        t << m.texto;
    return t;
}
