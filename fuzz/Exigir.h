#pragma once

#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken property stops the run like a crash, so that libFuzzer keeps the input that broke it.
#define EXIGIR(condicion, detalle)                                                                        \
    do {                                                                                                  \
        if (!(condicion)) {                                                                               \
            std::fprintf(stderr, "Propiedad rota: %s\n  %s\n", #condicion, qPrintable(QString(detalle))); \
            std::abort();                                                                                 \
        }                                                                                                 \
    } while (false)
