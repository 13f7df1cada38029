/*
 * Reads cells out of an .xlsx workbook for tests. ParteDeXlsx unzips one named part into memory.
 * CeldasDeXlsx first collects the shared strings, then walks one worksheet's <c> elements and
 * turns each into "reference sStyle value". A missing file or part yields empty data, so the
 * result is an empty list.
 */
#include "LectorXlsx.h"

#include <QFile>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

QByteArray ParteDeXlsx(const QString& xlsx, const char* nombre)
{
    unzFile z = unzOpen(QFile::encodeName(xlsx).constData());
    if (!z)
        return {};
    QByteArray datos;
    if (unzLocateFile(z, nombre, 0) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
        char buf[4096];
        int n;
        // Reads in 4096-byte blocks until the reader returns 0 at the end or a negative error,
        // keeping whatever was read before an error.
        while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
            datos.append(buf, n);
        unzCloseCurrentFile(z);
    }
    unzClose(z);
    return datos;
}

namespace {

// The text inside the current element, every <t> in it joined.
QString Texto(QXmlStreamReader& x)
{
    QString t;
    const auto fin = x.name().toString();
    // Runs to the end tag carrying the starting element's name, so rich text such as
    // <si><r><t>Ho</t></r><r><t>la</t></r></si> gives "Hola".
    while (!x.atEnd() && !(x.readNext() == QXmlStreamReader::EndElement && x.name() == fin)) {
        if (x.isStartElement() && x.name() == QLatin1String("t"))
            t += x.readElementText();
    }
    return t;
}

}  // namespace

QStringList CeldasDeXlsx(const QString& xlsx, int n)
{
    QStringList compartidos;
    QXmlStreamReader t(ParteDeXlsx(xlsx, "xl/sharedStrings.xml"));
    while (!t.atEnd()) {
        if (t.readNext() == QXmlStreamReader::StartElement && t.name() == QLatin1String("si"))
            compartidos << Texto(t);
    }
    QStringList celdas;
    // Worksheet n is the part sheetN.xml, so n = 1 reads xl/worksheets/sheet1.xml.
    QXmlStreamReader x(ParteDeXlsx(xlsx, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n).toUtf8().constData()));
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("c"))
            continue;
        const QString lugar = x.attributes().value("r").toString();
        const QString estilo = x.attributes().value("s").toString();
        const QString tipo = x.attributes().value("t").toString();
        QString valor;
        if (tipo == QLatin1String("inlineStr")) {
            valor = Texto(x);
        } else {
            while (!x.atEnd() && !(x.readNext() == QXmlStreamReader::EndElement && x.name() == QLatin1String("c"))) {
                if (x.isStartElement() && x.name() == QLatin1String("v"))
                    valor = x.readElementText();
            }
            // For t="s" the value is an index into the shared strings; an index out of range gives
            // an empty string.
            if (tipo == QLatin1String("s"))
                valor = compartidos.value(valor.toInt());
        }
        // A cell r="B2" s="3" whose shared string is "Total" becomes "B2 s3 Total"; without an s
        // attribute it is "B2 s Total".
        celdas << QStringLiteral("%1 s%2 %3").arg(lugar, estilo, valor);
    }
    return celdas;
}
