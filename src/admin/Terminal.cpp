/*
 * Shows a question on standard error and reads one answer line from standard input, but only when
 * standard input is a terminal. SinEco turns the terminal's echo off in its constructor and
 * restores the saved mode in its destructor. Preguntar scopes it around the single getline, so
 * echo comes back even when reading fails.
 */
#include "Terminal.h"

#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace terminal {
namespace {

// Echo off for one answer, back on however it ends.
class SinEco {
public:
    // When activo is false, neither the constructor nor the destructor touches the terminal, so
    // callers pass oculto straight through.
    explicit SinEco(bool activo) : activo_(activo)
    {
        if (!activo_)
            return;
#ifdef Q_OS_WIN
        consola_ = GetStdHandle(STD_INPUT_HANDLE);
        GetConsoleMode(consola_, &modo_);
        SetConsoleMode(consola_, modo_ & ~ENABLE_ECHO_INPUT);
#else
        tcgetattr(STDIN_FILENO, &modo_);
        termios sinEco = modo_;
        sinEco.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &sinEco);
#endif
    }
    ~SinEco()
    {
        if (!activo_)
            return;
#ifdef Q_OS_WIN
        SetConsoleMode(consola_, modo_);
#else
        tcsetattr(STDIN_FILENO, TCSANOW, &modo_);
#endif
        std::cerr << std::endl;  // the Enter typed was not echoed
    }
    SinEco(const SinEco&) = delete;
    SinEco& operator=(const SinEco&) = delete;

private:
    bool activo_;
#ifdef Q_OS_WIN
    HANDLE consola_ = nullptr;
    DWORD modo_ = 0;
#else
    termios modo_{};
#endif
};

bool EsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

}  // namespace

std::optional<QString> Preguntar(const QString& texto, bool oculto)
{
    if (!EsTerminal())
        return std::nullopt;
    // The prompt goes to standard error and is flushed before reading, which leaves standard
    // output to results.
    std::cerr << texto.toStdString() << std::flush;
    std::string linea;
    {
        SinEco sinEco(oculto);
        // End of input returns nullopt; leaving the block still runs the destructor, which
        // restores echo.
        if (!std::getline(std::cin, linea))
            return std::nullopt;
    }
    return QString::fromStdString(linea);
}

}  // namespace terminal
