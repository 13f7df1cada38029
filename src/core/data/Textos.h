#pragma once

#include <QString>

// What a text column can hold. Every text column is VARCHAR(255) (NVARCHAR on SQL Server, which
// counts UTF-16 units), and PostgreSQL keeps no NUL character; SQLite would take anything, so the
// operations check before they write and every engine keeps the same data.
namespace textos {

constexpr qsizetype LargoMaximo = 255;

// True when the text can be stored as it is on every engine.
bool Guardable(const QString& texto);

// Throws ErrorBD naming the field (e.g. "El nombre de la ruta") when the text cannot be stored.
void Comprobar(const QString& campo, const QString& texto);

}  // namespace textos
