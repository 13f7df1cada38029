#pragma once

#include <QString>

#include <stdexcept>

// A statement the database refused or could not run; screens show its text and stay usable.
class ErrorBD : public std::runtime_error {
public:
    explicit ErrorBD(const QString& texto) : std::runtime_error(texto.toStdString()), texto_(texto) {}
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};
