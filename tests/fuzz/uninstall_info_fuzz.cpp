// libFuzzer target: arbitrary bytes read as an uninstall information file, in the order the
// uninstaller reads it: the header's signature, the archive after the header, the install
// record (KVUI) and the source-file list (KVFL) read through, the list walked record by
// record (a length byte, then that many bytes of path), and the wizard bitmap (KVWB) read whole.
#include <string.h>

#include <string>

#include "archive/format.h"
#include "archive/reader.h"
#include "fuzz_input.h"

namespace {

const uint32_t kHeaderSize = 270;  // signature (9), Title (260), Language (1)
const char kSignature[] = "KVUI0208";

// Reads the current entry through in blocks, as the extraction to a work file does; the
// bytes, or false when the entry is damaged.
bool ReadEntry(ArchiveHandle *archive, std::string *bytes)
{
    static uint8_t block[kBlockSize];
    if (ArchiveBeginReading(archive) != 0) return false;
    int32_t count;
    while ((count = ArchiveRead(archive, block, sizeof block)) > 0) bytes->append((const char *)block, count);
    return ArchiveEndReading(archive) == 0 && count == 0;
}

// Walks the source-file list: each record a length byte and that many bytes of path; a record
// cut short ends the list.
size_t CountSourceFiles(const std::string &list)
{
    size_t records = 0;
    for (size_t at = 0; at < list.size(); records++) {
        size_t length = (uint8_t)list[at];
        if (list.size() - at - 1 < length) break;
        char path[256];
        memcpy(path, list.data() + at + 1, length);
        path[length] = '\0';
        at += 1 + length;
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < kHeaderSize || memcmp(data, kSignature, sizeof kSignature) != 0) return 0;
    ArchiveHandle *archive = OpenInputArchive(data, size, kHeaderSize);
    if (!archive) return 0;
    std::string record, list;
    if (archive->totalSize <= size && ArchiveEntryNameIs(archive, "KVUI") && ReadEntry(archive, &record) &&
        ArchiveNextEntry(archive) == 0 && ArchiveEntryNameIs(archive, "KVFL") && ReadEntry(archive, &list)) {
        CountSourceFiles(list);
        if (ArchiveNextEntry(archive) == 0 && ArchiveEntryNameIs(archive, "KVWB")) {
            uint32_t length;
            MemFree(ArchiveReadWholeEntry(archive, &length));
        }
    }
    ArchiveClose(archive);
    return 0;
}
