#include "UsoLocal.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

UsoLocal::~UsoLocal()
{
    Soltar();
}

UsoLocal::Estado UsoLocal::Tomar(const QString& rutaBase, Modo modo)
{
    Soltar();
    // Close-on-exec: a program started from here (the dump tools) must not keep the lock alive.
    const QByteArray ruta = QFile::encodeName(rutaBase + QStringLiteral("-uso"));
    fd_ = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return Estado::Error;
    }
    // flock locks belong to the open file, so two opens in one process exclude each other too.
    if (::flock(fd_, (modo == Modo::Exclusivo ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
        return Estado::Tomado;
    const int e = errno;
    Soltar();
    if (e == EWOULDBLOCK)
        return Estado::Ocupado;
    error_ = QString::fromLocal8Bit(std::strerror(e));
    return Estado::Error;
}

void UsoLocal::Soltar()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}
