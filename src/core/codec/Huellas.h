#pragma once

#include <QByteArrayList>
#include <QString>

// Chained digests: each one covers some fields and the digest before it, so that changing,
// removing or reordering anything already digested breaks every digest after it.
namespace huellas {

// The BLAKE2b-256 digest (libsodium's generic hash) of anterior followed by each field with its
// length in front, as 64 lower-case hexadecimal digits. anterior is empty for the first.
QString Encadenar(const QString& anterior, const QByteArrayList& campos);

}  // namespace huellas
