/*
 * Finds the program's manual and reads its Markdown. Carpetas lists the candidate folders in
 * search order, Buscar takes the first one holding the index, and Faltante words the message shown
 * when none does. The index's links give the chapters. LugarDePantalla scans them for a screen's
 * image and returns the chapter together with the anchor of the heading above it. Files are read
 * again on every call.
 */
#include "Manual.h"

#include "Ubicacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace manual {

QStringList Carpetas(const Ubicacion& u)
{
    // The program's own manual folder comes first, so it wins over the documentation folder.
    QStringList l{QDir(u.programa).filePath(QStringLiteral("manual"))};
    if (!u.documentacion.isEmpty())
        l << u.documentacion;
    return l;
}

QString Buscar(const QStringList& carpetas)
{
    for (const QString& c : carpetas) {
        if (QFileInfo(QDir(c).filePath(kIndice)).isFile())
            return c;
    }
    return {};
}

QString Faltante(const QStringList& carpetas)
{
    QStringList lugares;
    for (const QString& c : carpetas)
        lugares << QDir::toNativeSeparators(QDir(c).filePath(kIndice));
    return QStringLiteral("No se encontró el manual del programa. Se buscó en:\n") + lugares.join(QLatin1Char('\n'));
}

QVector<Capitulo> Capitulos(const QString& carpeta)
{
    // [Título](archivo.md): a link to a whole chapter, not to a heading inside one.
    static const QRegularExpression enlace(QStringLiteral("\\[([^\\]]+)\\]\\(([^)#:]+\\.md)\\)"));
    QVector<Capitulo> l;
    auto m = enlace.globalMatch(Texto(carpeta, kIndice));
    while (m.hasNext()) {
        const auto e = m.next();
        l.append({e.captured(2), e.captured(1)});
    }
    return l;
}

QString Texto(const QString& carpeta, const QString& archivo)
{
    QFile f(QDir(carpeta).filePath(archivo));
    // A file that cannot be opened yields empty text, which gives no chapters and no headings
    // rather than an error.
    return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
}

QString Ancla(const QString& titulo)
{
    QString a;
    // "  Datos del Cliente (2)" becomes "datos-del-cliente-2". Each space turns into a hyphen,
    // punctuation is dropped, and accented letters are kept.
    for (const QChar c : titulo.trimmed().toLower()) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            a += c;
        else if (c.isSpace())
            a += QLatin1Char('-');
    }
    return a;
}

QVector<Encabezado> Encabezados(const QString& texto)
{
    // "## Alta ##" gives level 2 and title "Alta". "#Alta", without a space, is no heading.
    static const QRegularExpression encabezado(QStringLiteral("^(#{1,6})\\s+(.*?)\\s*#*\\s*$"));
    QVector<Encabezado> l;
    bool enCodigo = false;  // a "#" inside a fenced block is a shell comment, not a heading
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    // Line indices count every line of the same '\n' split that LugarDePantalla uses, so the two
    // agree.
    for (int i = 0; i < lineas.size(); ++i) {
        if (lineas[i].startsWith(QStringLiteral("```")))
            enCodigo = !enCodigo;
        if (enCodigo)
            continue;
        if (const auto m = encabezado.match(lineas[i]); m.hasMatch())
            l.append({i, static_cast<int>(m.capturedLength(1)), m.captured(2)});
    }
    return l;
}

Lugar LugarDePantalla(const QString& carpeta, const QString& nombre)
{
    // Matched from "](" on, so any alt text is accepted.
    const QString imagen = QStringLiteral("](imagenes/%1.png)").arg(nombre);
    for (const Capitulo& c : Capitulos(carpeta)) {
        const QString texto = Texto(carpeta, c.archivo);
        const QStringList lineas = texto.split(QLatin1Char('\n'));
        const QVector<Encabezado> encabezados = Encabezados(texto);
        for (int i = 0; i < lineas.size(); ++i) {
            if (!lineas[i].contains(imagen))
                continue;
            // The chapter's own title is its top: no anchor.
            QString ancla;
            // Headings come in line order, so the last one above the image stays. A level-1
            // heading clears the anchor, and with no heading above, the anchor stays empty.
            for (const Encabezado& e : encabezados) {
                if (e.linea < i)
                    ancla = e.nivel == 1 ? QString() : Ancla(e.titulo);
            }
            return {c.archivo, ancla};
        }
    }
    // An empty place means no chapter shows the image.
    return {};
}

}  // namespace manual
