// Volume sets: volume file names and the switches between volumes, reading and writing.
#include "archive/volumes.h"

#include <string.h>

#include "archive/format.h"
#include "config/paths.h"

VolumeCallback gVolumeCallback = nullptr;

int ArchiveSetVolumeCallback(VolumeCallback callback)
{
    // A null callback is refused with -1 and leaves the installed one in place. While
    // gVolumeCallback is null, ArchiveMoveTo opens volumes without asking anyone.
    if (!callback) return -1;
    gVolumeCallback = callback;
    return 0;
}

int VolumeName(const char *first, int volume, char *out)
{
    out[0] = '\0';
    AppendBounded(kMaxPath, out, first);
    // Volume 0 is the given name itself. It is only copied, bounded to kMaxPath, and needs no
    // extension.
    if (volume == 0) return 1;
    char *name = out;
#ifndef _WIN32
    // POSIX paths of the package builder: only the file name may carry the extension.
    if (char *slash = strrchr(out, '/')) name = slash + 1;
#endif
    const char *extension = ExtensionPart(name);
    // Only volumes 1 to 254 get a numbered name. Negative numbers, 255 and above, and a name with
    // no extension all give 0.
    if (!extension[0] || volume < 0 || volume >= kMaxVolumes) return 0;
    // The old extension is dropped and four characters are added. The result plus its NUL must fit
    // in kMaxPath, or the call gives 0 rather than a cut-off name.
    if (strlen(out) - strlen(extension) + 4 > kMaxPath - 1) return 0;
    // The three digits are hundreds, tens and units. Volume 12 gives 0, 1, 2, so SETUP.EXE becomes
    // SETUP.012.
    char number[5] = {'.', (char)('0' + volume / 100), (char)('0' + volume / 10 % 10),
                      (char)('0' + volume % 10), '\0'};
    ReplaceExtension(name, number);
    return 1;
}

// Closes the current volume; the handle then has no open file until a switch succeeds.
static void CloseVolume(ArchiveHandle *archive)
{
    FileClose(archive->file);
    archive->file = nullptr;
}

int ArchiveMoveTo(ArchiveHandle *archive, uint8_t volume, uint32_t offset)
{
    if (!archive->file) return -1;
    if (volume != archive->currentVolume) {
        // The current volume is closed before anything else is checked. Every -1 below therefore
        // leaves the handle with no open file, as the header states.
        CloseVolume(archive);
        char name[kMaxPath];
        // The range is checked before the callback, so the callback is never asked for a volume
        // past the set. A nonzero answer from the callback fails the move.
        if (volume >= archive->volumeCount || (gVolumeCallback && gVolumeCallback(volume) != 0) ||
            !VolumeName(archive->path, volume, name)) {
            return -1;
        }
        archive->file = FileOpen(name, kOpenRead);
        if (!archive->file) return -1;
        // currentVolume changes only after the open succeeds.
        archive->currentVolume = volume;
    }
    if (!FileSeek(archive->file, offset)) {
        CloseVolume(archive);
        return -1;
    }
    archive->position = offset;
    return 0;
}

int ArchiveNextVolume(ArchiveHandle *archive)
{
    // Past the last volume the reader is closed. With volumeCount 3 and currentVolume 2, 3 >= 3
    // gives -1.
    if (archive->currentVolume + 1 >= archive->volumeCount) {
        CloseVolume(archive);
        return -1;
    }
    return ArchiveMoveTo(archive, (uint8_t)(archive->currentVolume + 1), 0);
}

int WriterNewVolume(ArchiveWriter *writer)
{
    char name[kMaxPath];
    // The writer stops at kMaxVolumes. Going from volume 254 to 255 fails, which keeps
    // currentVolume + 1 within the one-byte count in the ArchiveHeader.
    if (writer->currentVolume + 1 >= kMaxVolumes || !VolumeName(writer->path, writer->currentVolume + 1, name)) {
        return -1;
    }
    // The next file is opened before the old one is closed. On failure the writer keeps its
    // current file and position.
    KvFile next = FileOpen(name, kCreateWrite);
    if (!next) return -1;
    FileClose(writer->file);
    writer->file = next;
    writer->currentVolume++;
    writer->position = 0;
    return 0;
}

int WriterPatch(ArchiveWriter *writer, const uint8_t *bytes, uint32_t n)
{
    while (n) {
        // A patch crossing a volume end goes on at offset 0 of the next volume, the same way
        // WriteBytes split the data. With volumeSize 1000, patchOffset 995 and n 16, 5 bytes go
        // here and 11 go to the next volume.
        if (writer->patchOffset >= writer->volumeSize) {
            writer->patchVolume++;
            writer->patchOffset = 0;
        }
        uint32_t room = writer->volumeSize - writer->patchOffset;
        uint32_t k = n < room ? n : room;
        KvFile file = writer->file;
        // Earlier volumes are reopened for writing in place and closed again after the patch.
        if (writer->patchVolume < writer->currentVolume) {
            char name[kMaxPath];
            file = VolumeName(writer->path, writer->patchVolume, name) ? FileOpen(name, kOpenWrite) : nullptr;
            if (!file) return -1;
        }
        int ok = FileSeek(file, writer->patchOffset) && FileWrite(file, bytes, k);
        // When the patch lands in the open file, it seeks back to position so the next WriteBytes
        // appends at the end.
        if (file != writer->file) FileClose(file);
        else ok = FileSeek(file, writer->position) && ok;
        if (!ok) return -1;
        writer->patchOffset += k;
        bytes += k;
        n -= k;
    }
    return 0;
}
