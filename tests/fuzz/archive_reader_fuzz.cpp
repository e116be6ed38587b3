// libFuzzer target: arbitrary bytes opened as an archive, every entry walked and read.
#include "archive/format.h"
#include "archive/reader.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ArchiveHandle *archive = OpenInputArchive(data, size, 0);
    if (!archive) return 0;
    static uint8_t block[kBlockSize];
    // Alternate whole-entry reads and block reads, and sometimes skip, so every path is walked.
    for (int index = 0; index < 64; index++) {
        EntryInfo info;
        if (ArchiveEntryInfo(archive, &info) != 0) break;
        if (index % 3 == 0) {
            uint32_t length;
            MemFree(ArchiveReadWholeEntry(archive, index % 2 ? &length : nullptr));
        } else if (index % 3 == 1 && ArchiveBeginReading(archive) == 0) {
            while (ArchiveRead(archive, block, sizeof block) > 0) {
            }
            ArchiveEndReading(archive);
        }
        if (ArchiveNextEntry(archive) != 0) break;
    }
    ArchiveClose(archive);
    return 0;
}
