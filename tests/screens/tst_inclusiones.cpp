#include "Catalogo.h"
#include "Prueba.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>

namespace {

// A unit is a header with its source: "screens/services/Serv" stands for Serv.h and Serv.cpp.
using Grafo = QHash<QString, QSet<QString>>;

const QDir kRaiz(QStringLiteral(LIBRECOS_SRC));

QString Unidad(const QString& ruta)
{
    const QFileInfo f(ruta);
    return kRaiz.relativeFilePath(f.path() + QLatin1Char('/') + f.completeBaseName());
}

// Where #include "x" leads: beside the file first, then the folders the libraries export.
QString Resolver(const QString& desde, const QString& incluido)
{
    const QString roots[] = {QFileInfo(desde).path(), kRaiz.filePath(QStringLiteral("core")),
                             kRaiz.filePath(QStringLiteral("screens")), kRaiz.filePath(QStringLiteral("admin"))};
    for (const QString& r : roots) {
        const QString p = QDir::cleanPath(r + QLatin1Char('/') + incluido);
        if (QFileInfo::exists(p))
            return p;
    }
    return {};
}

// Every unit of src/ and the units it includes, each file's own header left out.
Grafo Inclusiones(QHash<QString, QStringList>& quien)
{
    static const QRegularExpression inclusion(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                              QRegularExpression::MultilineOption);
    Grafo g;
    QDirIterator it(kRaiz.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString archivo = it.next();
        QFile f(archivo);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString desde = Unidad(archivo);
        g[desde];
        auto m = inclusion.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext()) {
            const QString destino = Resolver(archivo, m.next().captured(1));
            if (destino.isEmpty() || Unidad(destino) == desde)
                continue;
            g[desde].insert(Unidad(destino));
            quien[Unidad(destino)] << kRaiz.relativeFilePath(archivo);
        }
    }
    return g;
}

// The unit of screens/ whose header declares the class.
QString UnidadDeLaClase(const QString& clase)
{
    const QRegularExpression declaracion(QStringLiteral("^class %1 ").arg(clase), QRegularExpression::MultilineOption);
    QDirIterator it(kRaiz.filePath(QStringLiteral("screens")), {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && declaracion.match(QString::fromUtf8(f.readAll())).hasMatch())
            return Unidad(f.fileName());
    }
    return {};
}

// A circle of units, or empty when there is none.
QStringList Circulo(const Grafo& g)
{
    QHash<QString, int> estado;  // 1: on the path walked now, 2: done
    QStringList camino;
    std::function<bool(const QString&)> visitar = [&](const QString& u) {
        estado[u] = 1;
        camino << u;
        for (const QString& v : g.value(u)) {
            if (estado.value(v) == 1) {
                camino << v;
                return true;
            }
            if (estado.value(v) == 0 && visitar(v))
                return true;
        }
        camino.removeLast();
        estado[u] = 2;
        return false;
    };
    for (auto it = g.cbegin(); it != g.cend(); ++it) {
        if (estado.value(it.key()) == 0 && visitar(it.key()))
            return camino.mid(camino.indexOf(camino.last()));
    }
    return {};
}

}  // namespace

// The plan of the sources: no unit reaches back to one that reaches it, and a screen is known by
// its own source and by the wiring alone; screens reach each other by name.
class TstInclusiones : public QObject {
    Q_OBJECT

private slots:
    void sinCirculos()
    {
        QHash<QString, QStringList> quien;
        const QStringList c = Circulo(Inclusiones(quien));
        QVERIFY2(c.isEmpty(), qPrintable(c.join(QStringLiteral(" -> "))));
    }

    void soloElCableadoIncluyePantallas()
    {
        QHash<QString, QStringList> quien;
        const Grafo g = Inclusiones(quien);
        QStringList ajenos;
        for (const PantallaDelCatalogo& p : CatalogoDePantallas()) {
            const QString unidad = UnidadDeLaClase(p.nombre);
            QVERIFY2(!unidad.isEmpty(), qPrintable(p.nombre));
            for (const QString& archivo : quien.value(unidad)) {
                if (archivo != QLatin1String("screens/Cableado.cpp"))
                    ajenos << archivo + QStringLiteral(" -> ") + unidad;
            }
        }
        QVERIFY2(ajenos.isEmpty(), qPrintable(ajenos.join(QStringLiteral("; "))));
    }
};

PRUEBA_GUILESS_MAIN(TstInclusiones)
#include "tst_inclusiones.moc"
