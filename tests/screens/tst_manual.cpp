#include "Catalogo.h"
#include "Prueba.h"
#include "startup/Manual.h"
#include "startup/Ubicacion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kManual = QStringLiteral(LIBRECOS_MANUAL);

// Every Markdown file of the manual, relative to its folder.
QStringList Archivos()
{
    return QDir(kManual).entryList({QStringLiteral("*.md")}, QDir::Files, QDir::Name);
}

void Escribir(const QDir& d, const QString& archivo, const QString& texto)
{
    QFile f(d.filePath(archivo));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

}  // namespace

// The manual in docs/manual as it is committed: its chapters, pictures and links hold together,
// and every screen of the program has its place in it.
class TstManual : public QObject {
    Q_OBJECT

private slots:
    // The index lists every chapter once, and every chapter it lists is there.
    void indiceCompleto()
    {
        const QVector<manual::Capitulo> capitulos = manual::Capitulos(kManual);
        QVERIFY(!capitulos.isEmpty());
        QStringList listados;
        for (const manual::Capitulo& c : capitulos) {
            QVERIFY2(QFileInfo(QDir(kManual).filePath(c.archivo)).isFile(), qPrintable(c.archivo));
            listados << c.archivo;
        }
        QStringList sueltos;
        for (const QString& a : Archivos()) {
            if (a != manual::kIndice && listados.count(a) != 1)
                sueltos << a;
        }
        QVERIFY2(sueltos.isEmpty(), qPrintable(sueltos.join(", ")));
    }

    // Every picture a chapter names is in imagenes/, made by the capture tool.
    void imagenesPresentes()
    {
        static const QRegularExpression imagen(QStringLiteral("!\\[[^\\]]*\\]\\(([^)]+)\\)"));
        QStringList faltan;
        int vistas = 0;
        for (const QString& a : Archivos()) {
            auto m = imagen.globalMatch(manual::Texto(kManual, a));
            while (m.hasNext()) {
                const QString ruta = m.next().captured(1);
                ++vistas;
                if (!ruta.startsWith(QStringLiteral("imagenes/")) || !QFileInfo::exists(QDir(kManual).filePath(ruta)))
                    faltan << a + ": " + ruta;
            }
        }
        QVERIFY(vistas > 0);
        QVERIFY2(faltan.isEmpty(), qPrintable(faltan.join(", ")));
    }

    void pantallaEnElManual_data()
    {
        QTest::addColumn<QString>("nombre");
        for (const PantallaDelCatalogo& p : CatalogoDePantallas())
            QTest::newRow(qPrintable(p.nombre)) << p.nombre;
    }

    // Each screen of the catalogue is shown, with its picture, in some chapter.
    void pantallaEnElManual()
    {
        QFETCH(QString, nombre);
        QVERIFY2(!manual::LugarDePantalla(kManual, nombre).archivo.isEmpty(),
                 qPrintable(QStringLiteral("no chapter shows imagenes/%1.png").arg(nombre)));
    }

    // A link inside the manual reaches a file of it and, when it names one, a heading of that file.
    void enlacesInternos()
    {
        static const QRegularExpression enlace(QStringLiteral("(?<!!)\\[[^\\]]*\\]\\(([^)]+)\\)"));
        QStringList rotos;
        for (const QString& a : Archivos()) {
            auto m = enlace.globalMatch(manual::Texto(kManual, a));
            while (m.hasNext()) {
                const QString destino = m.next().captured(1);
                if (destino.contains(QStringLiteral("://")))
                    continue;
                const QString archivo = destino.section(QLatin1Char('#'), 0, 0);
                const QString ancla = destino.section(QLatin1Char('#'), 1);
                const QString objetivo = archivo.isEmpty() ? a : archivo;
                const QString texto = manual::Texto(kManual, objetivo);
                bool hallada = ancla.isEmpty();
                for (const manual::Encabezado& e : manual::Encabezados(texto))
                    hallada = hallada || manual::Ancla(e.titulo) == ancla;
                if (texto.isEmpty() || !hallada)
                    rotos << a + " -> " + destino;
            }
        }
        QVERIFY2(rotos.isEmpty(), qPrintable(rotos.join(", ")));
    }

    void ancla_data()
    {
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("ancla");
        QTest::newRow("numbered") << "1. Entrar y salir del programa"
                                  << "1-entrar-y-salir-del-programa";
        QTest::newRow("accents kept") << "La conciliación"
                                      << "la-conciliación";
        QTest::newRow("punctuation dropped") << "La ayuda (F1)"
                                             << "la-ayuda-f1";
        QTest::newRow("apostrophe") << "El menú ABM'S"
                                    << "el-menú-abms";
    }

    void ancla()
    {
        QFETCH(QString, titulo);
        QFETCH(QString, ancla);
        QCOMPARE(manual::Ancla(titulo), ancla);
    }

    // The place of a screen is the heading right above its picture; a "#" in a code block is no
    // heading, and the chapter's own title is its top.
    void lugarDePantalla()
    {
        QTemporaryDir d;
        const QDir dir(d.path());
        Escribir(dir, manual::kIndice, "# Manual\n\n1. [Uno](uno.md)\n2. [Dos](dos.md)\n");
        Escribir(dir, "uno.md",
                 "# Uno\n\n![Arriba](imagenes/Arriba.png)\n\n## Carga de datos\n\n```\n# comentario\n```\n\n"
                 "![CARGA](imagenes/CARGA.png)\n");
        Escribir(dir, "dos.md", "# Dos\n\n## Otra vez\n\n![CARGA](imagenes/CARGA.png)\n");
        QCOMPARE(manual::LugarDePantalla(d.path(), "CARGA").archivo, QStringLiteral("uno.md"));
        QCOMPARE(manual::LugarDePantalla(d.path(), "CARGA").ancla, QStringLiteral("carga-de-datos"));
        QCOMPARE(manual::LugarDePantalla(d.path(), "Arriba").ancla, QString());
        QVERIFY(manual::LugarDePantalla(d.path(), "Ninguna").archivo.isEmpty());
    }

    // Without the manual, the lookup finds nothing and says where it looked.
    void manualFaltante()
    {
        QTemporaryDir d;
        const QStringList carpetas = manual::Carpetas(ubicacion::Portatil(d.path()));
        QVERIFY(manual::Buscar(carpetas).isEmpty());
        const QString aviso = manual::Faltante(carpetas);
        QVERIFY2(aviso.contains(QDir::toNativeSeparators(QDir(d.path()).filePath("manual/indice.md"))),
                 qPrintable(aviso));
        QVERIFY(!manual::Buscar({d.path(), kManual}).isEmpty());
    }
};

PRUEBA_GUILESS_MAIN(TstManual)
#include "tst_manual.moc"
