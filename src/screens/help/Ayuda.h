#pragma once

#include "startup/Manual.h"

#include <QWidget>

struct Contexto;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextBrowser;
class QUrl;

// The manual, shown by Qt itself from its Markdown: the chapters on the left ("Contenido"), the
// chapter on the right, and "Buscar", which finds a text in the chapter shown and then in the
// chapters after it. F1 on any screen opens it at that screen's chapter (the wiring does that).
// The manual is looked for beside the program; when it is missing the window says where it
// looked.
class Ayuda : public QWidget {
    Q_OBJECT
public:
    explicit Ayuda(Contexto& ctx, QWidget* padre = nullptr);

    // Shows where the manual tells about the screen named nombre (the index when no chapter
    // shows it). False, after telling the user where the manual was looked for, when it is
    // missing.
    bool IrAPantalla(const QString& nombre);
    // Shows a chapter of the manual, at the heading whose anchor is ancla (the top when empty).
    void Abrir(const QString& archivo, const QString& ancla = {});

    // The chapter shown, relative to the manual's folder; empty when none is.
    const QString& Archivo() const { return archivo_; }
    // Finds texto after the cursor, going on through the next chapters; false when the manual
    // does not hold it.
    bool Buscar(const QString& texto);

private:
    void Construir();
    void CargarContenido();
    void Enlace(const QUrl& url);
    void IrAlEncabezado(const QString& ancla);
    void AjustarImagenes();
    void Contenido_Cambio(int fila);
    void Buscar_Click();

    Contexto& ctx_;
    QLineEdit* txtBuscar;
    QPushButton* cmdBuscar;
    QListWidget* Contenido;
    QTextBrowser* Texto;
    QLabel* lblEstado;
    QPushButton* cmdSalir;

    QStringList carpetas_;
    QString carpeta_;  // where the manual was found; empty when missing
    QVector<manual::Capitulo> capitulos_;
    QString archivo_;
};
