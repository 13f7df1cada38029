#pragma once

#include <QTest>

// The test classes of a folder link into one program (fewer, larger links); its first argument
// names the class to run, so that each class stays a test of its own and a failure names it.
// PRUEBA_MAIN and PRUEBA_GUILESS_MAIN stand where QTEST_MAIN and QTEST_GUILESS_MAIN would.
namespace prueba {
enum class Aplicacion { Ventanas, SinVentanas };
using Correr = int (*)(int argc, char** argv);
// The class is found by the base name of its source file (tst_codec for tst_codec.cpp).
bool Registrar(const char* archivo, Aplicacion aplicacion, Correr correr);

template <typename Clase> int Ejecutar(int argc, char** argv)
{
    Clase prueba;
    return QTest::qExec(&prueba, argc, argv);
}
}  // namespace prueba

// Named after the class, as the test files of a folder are compiled together.
#define PRUEBA_REGISTRAR(Clase, aplicacion)                                                    \
    namespace {                                                                                \
    const bool registrada##Clase =                                                             \
        prueba::Registrar(__FILE__, prueba::Aplicacion::aplicacion, &prueba::Ejecutar<Clase>); \
    }
#define PRUEBA_MAIN(Clase) PRUEBA_REGISTRAR(Clase, Ventanas)
#define PRUEBA_GUILESS_MAIN(Clase) PRUEBA_REGISTRAR(Clase, SinVentanas)
