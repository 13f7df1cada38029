#pragma once

#include <QString>

#include <optional>

class QPrinter;
class QWidget;
class ErrorBD;

// Every message box and input dialog of the screens goes through here, so tests can read what
// was shown and answer the questions. A message without a title shows "Librecos".
class Mensajes {
public:
    enum class Icono { Ninguno, Informacion, Critico, Pregunta, Exclamacion };
    enum class Botones { Aceptar, AceptarCancelar, SiNo };
    enum class Respuesta { Aceptar, Cancelar, Si, No };

    virtual ~Mensajes() = default;

    virtual Respuesta Mostrar(QWidget* padre, const QString& texto, Icono icono = Icono::Ninguno,
                              Botones botones = Botones::Aceptar, const QString& titulo = {});
    // An input dialog; nullopt when cancelled.
    virtual std::optional<QString> Pedir(QWidget* padre, const QString& texto, const QString& titulo = {},
                                         const QString& defecto = {});

    // A file to write, chosen in the save dialog (which asks before replacing one); nullopt when
    // cancelled. filtro as the dialog takes it: "Documentos PDF (*.pdf)".
    virtual std::optional<QString> ElegirArchivoParaGuardar(QWidget* padre, const QString& titulo,
                                                            const QString& propuesto, const QString& filtro);
    // The system's print dialog over impresora; false when cancelled.
    virtual bool ElegirImpresora(QWidget* padre, QPrinter& impresora);

    void Informar(QWidget* padre, const QString& texto, const QString& titulo = {})
    {
        Mostrar(padre, texto, Icono::Informacion, Botones::Aceptar, titulo);
    }
    void Critico(QWidget* padre, const QString& texto, const QString& titulo = {})
    {
        Mostrar(padre, texto, Icono::Critico, Botones::Aceptar, titulo);
    }
    bool PreguntarSiNo(QWidget* padre, const QString& texto, const QString& titulo = {})
    {
        return Mostrar(padre, texto, Icono::Pregunta, Botones::SiNo, titulo) == Respuesta::Si;
    }
    // A database error: its text with the critical icon; the screen stays usable.
    void ErrorBaseDeDatos(QWidget* padre, const ErrorBD& e);

    static QString TituloPorDefecto() { return QStringLiteral("Librecos"); }
};
