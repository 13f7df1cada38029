/*
 * Mensajes builds every message box and dialog from Qt's standard ones, with Spanish captions and
 * the default title when none is given. Mostrar maps Icono to the box's icon and Botones to the
 * buttons added, then turns the clicked button into a Respuesta. The other dialogs return nullopt
 * or false when the user cancels.
 */
#include "Mensajes.h"

#include "startup/ErrorBD.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>

Mensajes::Respuesta Mensajes::Mostrar(QWidget* padre, const QString& texto, Icono icono, Botones botones,
                                      const QString& titulo)
{
    QMessageBox caja(padre);
    // An empty title falls back to TituloPorDefecto.
    caja.setWindowTitle(titulo.isEmpty() ? TituloPorDefecto() : titulo);
    caja.setText(texto);
    switch (icono) {
        case Icono::Ninguno:
            caja.setIcon(QMessageBox::NoIcon);
            break;
        case Icono::Informacion:
            caja.setIcon(QMessageBox::Information);
            break;
        case Icono::Critico:
            caja.setIcon(QMessageBox::Critical);
            break;
        case Icono::Pregunta:
            caja.setIcon(QMessageBox::Question);
            break;
        case Icono::Exclamacion:
            caja.setIcon(QMessageBox::Warning);
            break;
    }
    switch (botones) {
        case Botones::Aceptar:
            caja.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
            caja.exec();
            // With a single button the answer is always Aceptar, however the box was closed.
            return Respuesta::Aceptar;
        case Botones::AceptarCancelar: {
            auto* si = caja.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
            caja.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
            caja.exec();
            // Anything other than the Aceptar button, such as Escape or closing the window, counts
            // as Cancelar.
            return caja.clickedButton() == si ? Respuesta::Aceptar : Respuesta::Cancelar;
        }
        case Botones::SiNo: {
            auto* si = caja.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
            caja.addButton(QStringLiteral("No"), QMessageBox::NoRole);
            caja.exec();
            // Anything other than the Sí button counts as No.
            return caja.clickedButton() == si ? Respuesta::Si : Respuesta::No;
        }
    }
    // Reached only when botones holds a value outside the enum.
    return Respuesta::Aceptar;
}

std::optional<QString> Mensajes::Pedir(QWidget* padre, const QString& texto, const QString& titulo,
                                       const QString& defecto)
{
    bool ok = false;
    const QString t = QInputDialog::getText(padre, titulo.isEmpty() ? TituloPorDefecto() : titulo, texto,
                                            QLineEdit::Normal, defecto, &ok);
    // ok is false only when cancelled, so an accepted empty text comes back as an empty string,
    // not as nullopt.
    return ok ? std::optional<QString>(t) : std::nullopt;
}

std::optional<QString> Mensajes::ElegirArchivoParaGuardar(QWidget* padre, const QString& titulo,
                                                          const QString& propuesto, const QString& filtro)
{
    const QString ruta = QFileDialog::getSaveFileName(padre, titulo, propuesto, filtro);
    // The dialog gives an empty path when cancelled, which becomes nullopt.
    return ruta.isEmpty() ? std::nullopt : std::optional<QString>(ruta);
}

bool Mensajes::ElegirImpresora(QWidget* padre, QPrinter& impresora)
{
    QPrintDialog dialogo(&impresora, padre);
    dialogo.setWindowTitle(QStringLiteral("Imprimir"));
    // True only when the dialog is accepted.
    return dialogo.exec() == QDialog::Accepted;
}

void Mensajes::ErrorBaseDeDatos(QWidget* padre, const ErrorBD& e)
{
    // The title is always "Error de base de datos", whatever the screen.
    Mostrar(padre, e.texto(), Icono::Critico, Botones::Aceptar, QStringLiteral("Error de base de datos"));
}
