#include "LectorXlsx.h"

#include <QFile>

#include <minizip/unzip.h>

QByteArray ParteDeXlsx(const QString& xlsx, const char* nombre)
{
    unzFile z = unzOpen(QFile::encodeName(xlsx).constData());
    if (!z)
        return {};
    QByteArray datos;
    if (unzLocateFile(z, nombre, 0) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
        char buf[4096];
        int n;
        while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
            datos.append(buf, n);
        unzCloseCurrentFile(z);
    }
    unzClose(z);
    return datos;
}
