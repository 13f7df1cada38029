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

// The link to the server broke. The text tells the clerk what became of the operation in flight;
// the next action connects again by itself.
class ConexionPerdida : public ErrorBD {
public:
    enum class Escritura {
        Ninguna,     // no write was under way
        NoGuardada,  // the write was cut before its commit: the server kept nothing of it
        Guardada,    // the commit went through; only its answer was lost
        Incierta,    // the commit was sent and the server could not be asked afterwards
    };
    explicit ConexionPerdida(Escritura e, const QString& causa = {}) : ErrorBD(Texto(e, causa)), escritura_(e) {}
    Escritura escritura() const { return escritura_; }

    static QString Texto(Escritura e, const QString& causa);

private:
    Escritura escritura_;
};
