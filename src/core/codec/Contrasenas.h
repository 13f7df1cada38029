#pragma once

#include <QString>

// Every password the system writes is an argon2id hash. Rows written before hashing may still
// hold a Base64 value or a plain password; they are accepted and must then be rewritten.
namespace contrasenas {

QString Hash(const QString& contra);
bool EsHash(const QString& guardada);

struct Verificacion {
    bool valida = false;
    bool reescribir = false;  // the row holds a readable password: store Hash() of the typed one
};

Verificacion Verificar(const QString& tecleada, const QString& guardada);

// For the test programs only: hashes at libsodium's lowest cost. A test run hashes hundreds of
// passwords and each at the interactive cost takes 0.1-0.3 s of CPU; a hash records its own cost,
// so verifying is the same either way.
void CosteMinimoParaPruebas();

}  // namespace contrasenas
