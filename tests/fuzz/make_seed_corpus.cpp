// Writes a few small archives with the writer: the seed corpus of the archive reader's fuzz target.
#include <stdio.h>
#include <string.h>

#include <string>

#include "archive/format.h"
#include "archive/writer.h"

static bool WriteSeed(const std::string &path, int entries, uint32_t volumeSize, uint32_t seed)
{
    remove(path.c_str());
    ArchiveWriter *writer = ArchiveWriterCreate(path.c_str(), 0, volumeSize);
    if (!writer) return false;
    uint8_t data[700];
    for (int i = 0; i < entries; i++) {
        for (size_t k = 0; k < sizeof data; k++) data[k] = (uint8_t)((seed + k * (i + 1)) % (i % 2 ? 251 : 7));
        char name[16];
        snprintf(name, sizeof name, i == 0 ? "KVII" : "Src\\f%d.txt", i);
        uint32_t length = (uint32_t)(i * 233 % sizeof data);
        if (ArchiveWriterBeginEntry(writer, name, 0x5A8C6B2A, 1, 2) != 0 ||
            ArchiveWriterWrite(writer, data, length) != 0 || ArchiveWriterFinishEntry(writer) != 0) {
            ArchiveWriterClose(writer);
            return false;
        }
    }
    return ArchiveWriterClose(writer) == 0;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_seed_corpus FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    bool ok = WriteSeed(folder + "/empty.bin", 0, kNoVolumes, 1) && WriteSeed(folder + "/one.bin", 1, kNoVolumes, 2) &&
              WriteSeed(folder + "/four.bin", 4, kNoVolumes, 3) && WriteSeed(folder + "/eight.bin", 8, kNoVolumes, 4);
    return ok ? 0 : 1;
}
