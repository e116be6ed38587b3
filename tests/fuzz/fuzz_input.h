// What the fuzz targets share: the input opened by the real reader as an archive file.
#ifndef KORVANE_TESTS_FUZZ_FUZZ_INPUT_H
#define KORVANE_TESTS_FUZZ_FUZZ_INPUT_H

#include <stdio.h>
#include <unistd.h>

#include <string>

#include "archive/reader.h"

// Every volume a set asks for is there (the reader then finds the input's own file missing).
inline int AlwaysThere(int)
{
    return 0;
}

// Writes the input to a file of this process and opens the archive at offset of it; null
// when the reader refuses it.
inline ArchiveHandle *OpenInputArchive(const uint8_t *data, size_t size, uint32_t offset)
{
    static const std::string path = "/tmp/kvfuzz-" + std::to_string(getpid()) + ".bin";
    FILE *file = fopen(path.c_str(), "wb");
    if (!file) return nullptr;
    fwrite(data, 1, size, file);
    fclose(file);
    ArchiveSetVolumeCallback(AlwaysThere);
    return ArchiveOpen(path.c_str(), offset);
}

#endif
