#include "Prueba.h"

#include "codec/Contrasenas.h"

#include <QApplication>
#include <QFileInfo>
#include <QMap>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
struct Registrada {
    prueba::Aplicacion aplicacion;
    prueba::Correr correr;
};

// Filled by the static initializers of the test files, before main.
QMap<QString, Registrada>& Registro()
{
    static QMap<QString, Registrada> registro;
    return registro;
}
}  // namespace

bool prueba::Registrar(const char* archivo, Aplicacion aplicacion, Correr correr)
{
    Registro().insert(QFileInfo(QString::fromLocal8Bit(archivo)).completeBaseName(), {aplicacion, correr});
    return true;
}

int main(int argc, char** argv)
{
    const auto it = argc > 1 ? Registro().constFind(QString::fromLocal8Bit(argv[1])) : Registro().cend();
    if (it == Registro().cend()) {
        std::fprintf(stderr, "Uso: %s PRUEBA [OPCIONES DE QTEST]\nPruebas:", argv[0]);
        for (const QString& nombre : Registro().keys())
            std::fprintf(stderr, " %s", qPrintable(nombre));
        std::fprintf(stderr, "\n");
        return 2;
    }
    contrasenas::CosteMinimoParaPruebas();
    // Qt Test reads the rest of the arguments as its own, as when the class had a program to itself.
    std::vector<char*> resto{argv[0]};
    resto.insert(resto.end(), argv + 2, argv + argc);
    int n = int(resto.size());
    std::unique_ptr<QCoreApplication> app;
    if (it->aplicacion == prueba::Aplicacion::SinVentanas)
        app = std::make_unique<QCoreApplication>(n, resto.data());
    else
        app = std::make_unique<QApplication>(n, resto.data());
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    return it->correr(n, resto.data());
}
