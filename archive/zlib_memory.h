// zlib's allocator over the archive's heap functions (the module's zlib has no default one).
#ifndef KORVANE_ARCHIVE_ZLIB_MEMORY_H
#define KORVANE_ARCHIVE_ZLIB_MEMORY_H

#include <zlib.h>

#include "archive/file_io.h"

inline voidpf ZlibAlloc(voidpf, uInt items, uInt size)
{
    uint64_t bytes = (uint64_t)items * size;
    return bytes > 0x7FFFFFFF ? Z_NULL : MemAlloc((uint32_t)bytes);
}

inline void ZlibFree(voidpf, voidpf memory)
{
    MemFree(memory);
}

#endif
