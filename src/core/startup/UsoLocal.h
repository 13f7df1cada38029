#pragma once

#include <QString>

// An advisory lock on a file beside the local database (its name plus "-uso"). The program and the
// administration tool hold it shared while they run; a restore holds it alone, so that it never
// replaces a file another program has open. The lock goes with the object or with the process.
class UsoLocal {
public:
    enum class Modo { Compartido, Exclusivo };
    enum class Estado { Tomado, Ocupado, Error };

    UsoLocal() = default;
    ~UsoLocal();
    UsoLocal(const UsoLocal&) = delete;
    UsoLocal& operator=(const UsoLocal&) = delete;

    // Never waits: Ocupado when another holder's mode conflicts with modo; Error when the lock file
    // cannot be opened (error() says why).
    Estado Tomar(const QString& rutaBase, Modo modo);
    void Soltar();
    const QString& error() const { return error_; }

private:
    int fd_ = -1;
    QString error_;
};
