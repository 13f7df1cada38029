/*
 * Tunes the glibc allocator at start-up; other C libraries are left untouched.
 */
#include "Memoria.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace memoria {

void GuardarLoLiberado()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace memoria
