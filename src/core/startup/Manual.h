#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct Ubicacion;

// The clerks' manual: Markdown chapters listed by an index, with the screens' pictures in
// imagenes/. Where it lies and what it holds, for the help window and its checks.
namespace manual {

// The index of the manual, the file every folder that holds it has.
inline const QString kIndice = QStringLiteral("indice.md");

// Where the manual is looked for, in order: beside the program, then, installed, in the system's
// documentation folder.
QStringList Carpetas(const Ubicacion& u);

// The first of carpetas that holds the index; empty when none does.
QString Buscar(const QStringList& carpetas);

// What the user is told when no folder holds the manual: every place looked at.
QString Faltante(const QStringList& carpetas);

struct Capitulo {
    QString archivo;  // relative to the manual's folder
    QString titulo;
};

// The chapters in the order the index links them.
QVector<Capitulo> Capitulos(const QString& carpeta);

// The text of a file of the manual; empty when it cannot be read.
QString Texto(const QString& carpeta, const QString& archivo);

// The anchor a heading gets, as the usual Markdown viewers make it: lower case, blanks to
// hyphens, punctuation dropped ("1. Cargar el stock" is "1-cargar-el-stock").
QString Ancla(const QString& titulo);

struct Encabezado {
    int linea;  // from 0
    int nivel;  // 1 for the chapter's title
    QString titulo;
};

// The headings of a chapter's text, outside fenced code blocks.
QVector<Encabezado> Encabezados(const QString& texto);

struct Lugar {
    QString archivo;  // empty when no chapter shows the screen
    QString ancla;    // the heading above the picture; empty for the chapter's top
};

// Where the manual tells about a screen: the first chapter that shows its picture
// (imagenes/<nombre>.png), at the heading above the picture.
Lugar LugarDePantalla(const QString& carpeta, const QString& nombre);

}  // namespace manual
