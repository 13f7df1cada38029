#pragma once

#include <QString>

#include <optional>

// Questions to the person at the terminal: the logins and passwords the tool never keeps.
namespace terminal {

// Shows texto and reads one line; without echo when oculto. nullopt when the standard input is no
// terminal (a script, a test), so that the caller says what to pass instead.
std::optional<QString> Preguntar(const QString& texto, bool oculto);

}  // namespace terminal
