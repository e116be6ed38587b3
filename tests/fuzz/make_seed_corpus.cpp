// Writes the seed corpora of the fuzz targets with the writer: a few small archives, and a few
// uninstall information files (header, install record, source-file list, wizard bitmap).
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

// An uninstall information file: "KVUI0208", the Title in 260 bytes, the Language, then the
// archive of the install record, a source-file list of files (every third one replaced) and,
// with bitmap, a small wizard bitmap.
static bool WriteUninstallSeed(const std::string &path, int files, bool bitmap)
{
    uint8_t header[270] = "KVUI0208";
    strcpy((char *)header + 9, "Gadget");
    FILE *file = fopen(path.c_str(), "wb");
    if (!file || fwrite(header, 1, sizeof header, file) != sizeof header) return false;
    fclose(file);
    ArchiveWriter *writer = ArchiveWriterCreate(path.c_str(), sizeof header, kNoVolumes);
    if (!writer) return false;
    std::string record = "[General]\r\nUninstallType=2\r\n[Folder]\r\nFolder1=C:\\Program Files\\Gadget\r\n";
    std::string list;
    for (int i = 0; i < files; i++) {
        std::string name = (i % 3 ? "C:\\Program Files\\Gadget\\f" : "*C:\\Program Files\\Gadget\\old") + std::to_string(i);
        list += (char)name.size();
        list += name;
    }
    uint8_t picture[62 + 4 * 4] = {'B', 'M'};  // a 4x4 one-bit bitmap: file header, info header, palette, rows
    picture[14] = 40;
    picture[18] = picture[22] = 4;
    picture[26] = 1;
    picture[28] = 1;
    bool ok = ArchiveWriterAddMemory(writer, record.data(), (uint32_t)record.size(), "KVUI") &&
              ArchiveWriterAddMemory(writer, list.data(), (uint32_t)list.size(), "KVFL") &&
              (!bitmap || ArchiveWriterAddMemory(writer, picture, sizeof picture, "KVWB"));
    return ArchiveWriterClose(writer) == 0 && ok;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: make_seed_corpus ARCHIVE_FOLDER UNINSTALL_INFO_FOLDER\n");
        return 2;
    }
    std::string folder = argv[1], uninstall = argv[2];
    bool ok = WriteSeed(folder + "/empty.bin", 0, kNoVolumes, 1) && WriteSeed(folder + "/one.bin", 1, kNoVolumes, 2) &&
              WriteSeed(folder + "/four.bin", 4, kNoVolumes, 3) && WriteSeed(folder + "/eight.bin", 8, kNoVolumes, 4) &&
              WriteUninstallSeed(uninstall + "/none.kvu", 0, false) && WriteUninstallSeed(uninstall + "/five.kvu", 5, true) &&
              WriteUninstallSeed(uninstall + "/forty.kvu", 40, false);
    return ok ? 0 : 1;
}
