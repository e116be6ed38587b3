// The archive reader: entries walked strictly in order, data inflated with a CRC-32 check.
#include "archive/reader.h"

#include <string.h>

#include "archive/format.h"
#include "archive/volumes.h"
#include "archive/zlib_memory.h"

#ifdef _WIN32
#include <windows.h>
#define CompareNoCase lstrcmpiA
#else
#include <strings.h>
#define CompareNoCase strcasecmp
#endif

// Reads n bytes at the current position, crossing into the next volumes as needed.
static int ReadBytes(ArchiveHandle *archive, void *out, uint32_t n)
{
    uint8_t *to = (uint8_t *)out;
    while (n) {
        if (archive->position >= archive->volumeSize && ArchiveNextVolume(archive) != 0) return -1;
        uint32_t room = archive->volumeSize - archive->position;
        uint32_t k = n < room ? n : room;
        if (!archive->file || FileRead(archive->file, to, k) != (int32_t)k) return -1;
        archive->position += k;
        to += k;
        n -= k;
    }
    return 0;
}

static uint32_t Little32(const uint8_t *bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}

// A 32-bit little-endian field; ReadBytes lets it straddle two volumes.
static int ReadField(ArchiveHandle *archive, uint32_t *value)
{
    uint8_t bytes[4];
    if (ReadBytes(archive, bytes, 4) != 0) return -1;
    *value = Little32(bytes);
    return 0;
}

// The EntryHeader: seven fields and the name's length in one read (a read costs a system call
// per entry, not per byte), then the name.
static int ReadHeaderOnce(ArchiveHandle *archive)
{
    if (archive->headerRead) return 0;
    uint8_t head[kEntryHeaderSize];
    if (ReadBytes(archive, head, sizeof head) != 0 || Little32(head) != kEntryTag) return -1;
    uint32_t *fields[] = {&archive->remainingUncompressed, &archive->remainingCompressed, &archive->storedCrc,
                          &archive->dateTime, &archive->versionMS, &archive->versionLS};
    for (int i = 0; i < 6; i++) *fields[i] = Little32(head + 4 + 4 * i);
    archive->nameLength = head[kEntryHeaderSize - 1];
    if (ReadBytes(archive, archive->name, archive->nameLength) != 0) return -1;
    archive->name[archive->nameLength] = '\0';
    archive->headerRead = 1;
    return 0;
}

static void StopInflating(ArchiveHandle *archive)
{
    if (archive->inflating) inflateEnd(&archive->stream);
    archive->inflating = 0;
}

ArchiveHandle *ArchiveOpen(const char *path, uint32_t offset)
{
    ArchiveHandle *archive = (ArchiveHandle *)MemAlloc(sizeof(ArchiveHandle));
    if (!archive) return nullptr;
    archive->input = (uint8_t *)MemAlloc(kBlockSize);
    archive->file = FileOpen(path, kOpenRead);
    AppendBounded(sizeof archive->path, archive->path, path);

    // No volume switch may happen inside the ArchiveHeader.
    archive->volumeSize = kNoVolumes;
    archive->position = offset;
    uint32_t tag, volumeSize;
    if (!archive->input || !archive->file || !FileSeek(archive->file, offset) ||
        ReadField(archive, &tag) != 0 || tag != kArchiveTag || ReadField(archive, &archive->totalSize) != 0 ||
        ReadField(archive, &volumeSize) != 0 || ReadBytes(archive, &archive->volumeCount, 1) != 0 ||
        ReadField(archive, &archive->entryCount) != 0 ||
        // Sizes that would divide by zero, name no volume, or put the header itself across
        // volumes cannot describe an archive.
        volumeSize == 0 || archive->volumeCount == 0 || archive->position > volumeSize) {
        ArchiveClose(archive);
        return nullptr;
    }
    archive->volumeSize = volumeSize;
    return archive;
}

int ArchiveEntryInfo(ArchiveHandle *archive, EntryInfo *info)
{
    if (!archive || ReadHeaderOnce(archive) != 0) return -1;
    info->name = archive->name;
    info->uncompressedSize = archive->remainingUncompressed;
    info->lastWriteTime = DosDateTimeToFileTimeValue(archive->dateTime);
    info->versionMS = archive->versionMS;
    info->versionLS = archive->versionLS;
    return 0;
}

int ArchiveEntryNameIs(ArchiveHandle *archive, const char *name)
{
    return archive && ReadHeaderOnce(archive) == 0 && CompareNoCase(archive->name, name) == 0;
}

int ArchiveNextEntry(ArchiveHandle *archive)
{
    if (!archive) return -1;
    if ((uint64_t)archive->entryIndex + 1 >= archive->entryCount) {
        archive->entryIndex = archive->entryCount;  // stays past the end on every further call
        return -2;
    }
    archive->entryIndex++;
    if (ReadHeaderOnce(archive) != 0) return -1;

    // The next header follows the stored data: count whole volumes off (at most 255, and
    // without a division, which would cost the module a run-time helper); 64-bit so that no
    // size can wrap the position back before this entry.
    uint64_t next = (uint64_t)archive->position + archive->remainingCompressed;
    uint32_t volume = archive->currentVolume;
    while (next >= archive->volumeSize) {
        next -= archive->volumeSize;
        if (++volume >= archive->volumeCount) return -1;
    }
    StopInflating(archive);
    if (ArchiveMoveTo(archive, (uint8_t)volume, (uint32_t)next) != 0) return -1;
    archive->headerRead = 0;
    return 0;
}

int ArchiveBeginReading(ArchiveHandle *archive)
{
    if (!archive || !archive->file || archive->inflating || ReadHeaderOnce(archive) != 0) return -1;
    archive->computedCrc = 0;
    memset(&archive->stream, 0, sizeof archive->stream);
    archive->stream.zalloc = ZlibAlloc;
    archive->stream.zfree = ZlibFree;
    if (inflateInit2(&archive->stream, -15) != Z_OK) return -1;
    archive->inflating = 1;
    return 0;
}

int32_t ArchiveRead(ArchiveHandle *archive, void *buffer, uint32_t capacity)
{
    if (!archive || !archive->inflating || !buffer) return -1;
    uint32_t limit = capacity < archive->remainingUncompressed ? capacity : archive->remainingUncompressed;
    if (limit > 0x7FFFFFFF) limit = 0x7FFFFFFF;

    z_stream *stream = &archive->stream;
    uint8_t *out = (uint8_t *)buffer;
    uint32_t produced = 0;
    while (produced < limit) {
        if (stream->avail_in == 0 && archive->remainingCompressed > 0) {
            uint32_t n = archive->remainingCompressed < kBlockSize ? archive->remainingCompressed : kBlockSize;
            if (ReadBytes(archive, archive->input, n) != 0) return -1;
            archive->remainingCompressed -= n;
            stream->next_in = archive->input;
            stream->avail_in = n;
        }
        stream->next_out = out + produced;
        stream->avail_out = limit - produced;
        int result = inflate(stream, Z_SYNC_FLUSH);
        uint32_t got = (uint32_t)(stream->next_out - (out + produced));
        archive->computedCrc = crc32(archive->computedCrc, out + produced, got);
        archive->remainingUncompressed -= got;
        produced += got;
        if (result == Z_STREAM_END) break;
        if (result != Z_OK) return -1;
    }
    return (int32_t)produced;
}

int ArchiveEndReading(ArchiveHandle *archive)
{
    if (!archive || !archive->inflating) return -1;
    // A stream that ended before its stated size is as damaged as one with a wrong CRC.
    if (archive->remainingUncompressed != 0 || archive->computedCrc != archive->storedCrc) return -1;
    int ended = inflateEnd(&archive->stream) == Z_OK;
    archive->inflating = 0;
    return ended ? 0 : -1;
}

// 1 when the stored bytes of the current entry can exist in the archive and can inflate to
// its stated size, so that nothing is allocated for sizes that no file backs.
static int EntryIsPlausible(ArchiveHandle *archive)
{
    uint64_t available;
    if (archive->volumeCount == 1) {
        int64_t length = FileLength(archive->file);
        if (length < archive->position) return 0;
        available = (uint64_t)length - archive->position;
    } else {
        available = (uint64_t)(archive->volumeCount - archive->currentVolume) * archive->volumeSize -
                    archive->position;
    }
    return archive->remainingCompressed <= available &&
           archive->remainingUncompressed <= (uint64_t)archive->remainingCompressed * kMaxDeflateRatio &&
           archive->remainingUncompressed < 0x7FFFFFFF;
}

void *ArchiveReadWholeEntry(ArchiveHandle *archive, uint32_t *size)
{
    EntryInfo info;
    if (ArchiveEntryInfo(archive, &info) != 0 || !archive->file || !EntryIsPlausible(archive)) return nullptr;
    uint8_t *data = (uint8_t *)MemAlloc(info.uncompressedSize + (size ? 0 : 1));
    if (!data) return nullptr;
    if (ArchiveBeginReading(archive) != 0 ||
        ArchiveRead(archive, data, info.uncompressedSize) != (int32_t)info.uncompressedSize ||
        ArchiveEndReading(archive) != 0) {
        StopInflating(archive);
        MemFree(data);
        return nullptr;
    }
    if (size) *size = info.uncompressedSize;
    else data[info.uncompressedSize] = '\0';
    return data;
}

int ArchiveClose(ArchiveHandle *archive)
{
    if (!archive) return -1;
    StopInflating(archive);
    FileClose(archive->file);
    MemFree(archive->input);
    MemFree(archive);
    return 0;
}

// Days from 1 January 1980 to the given date (years 1980 to 2107, all that MS-DOS dates hold;
// 2000 is a leap year and 2100 is not).
static uint32_t DaysSince1980(unsigned year, unsigned month, unsigned day)
{
    static const uint16_t kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    unsigned years = year - 1980;
    uint32_t days = years * 365 + (years + 3) / 4 - (year > 2100);
    int leap = year % 4 == 0 && year != 2100;
    return days + kDaysBeforeMonth[month - 1] + (month > 2 && leap) + day - 1;
}

static unsigned Clamp(unsigned value, unsigned low, unsigned high)
{
    return value < low ? low : value > high ? high : value;
}

uint64_t DosDateTimeToFileTimeValue(uint32_t dateTime)
{
    static const uint8_t kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    unsigned date = dateTime >> 16, time = dateTime & 0xFFFF;
    unsigned year = 1980 + (date >> 9);
    unsigned month = Clamp((date >> 5) & 15, 1, 12);
    unsigned day = Clamp(date & 31, 1, kDaysInMonth[month - 1]);
    if (month == 2 && day == 29 && (year % 4 != 0 || year == 2100)) day = 28;
    unsigned hour = Clamp(time >> 11, 0, 23), minute = Clamp((time >> 5) & 63, 0, 59);
    unsigned second = Clamp((time & 31) * 2, 0, 58);

    // At most 2107-12-31 23:59:58: below 2^32 seconds.
    uint32_t seconds = DaysSince1980(year, month, day) * 86400u + hour * 3600 + minute * 60 + second;
    const uint64_t kFileTime1980 = 119600064000000000ull;  // 1 January 1980 as a FILETIME value
    return kFileTime1980 + (uint64_t)seconds * 10000000u;
}
