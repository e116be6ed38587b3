// The archive format's fixed numbers, shared by the reader and the writer.
#ifndef KORVANE_ARCHIVE_FORMAT_H
#define KORVANE_ARCHIVE_FORMAT_H

#include <stdint.h>

// Offset of a Package's archive: the module image is exactly this long.
constexpr uint32_t kModuleSize = 69632;

// Bytes of the ArchiveHeader and of an EntryHeader without its name.
constexpr uint32_t kArchiveHeaderSize = 17;
constexpr uint32_t kEntryHeaderSize = 29;

// Volume size of an archive in one file.
constexpr uint32_t kNoVolumes = 0xFFFFFFFFu;

// Compressed data moves in blocks of this size; also the size of the CopyBuffer.
constexpr uint32_t kBlockSize = 16384;

// Raw deflate never expands data more than this many times (258 bytes from one bit pair),
// so an entry claiming more cannot be backed by its stored bytes.
constexpr uint32_t kMaxDeflateRatio = 1032;

// Entry header fields are little-endian 32-bit values; tags are read as such values too.
constexpr uint32_t Tag(const char (&text)[5])
{
    return (uint32_t)(uint8_t)text[0] | (uint32_t)(uint8_t)text[1] << 8 |
           (uint32_t)(uint8_t)text[2] << 16 | (uint32_t)(uint8_t)text[3] << 24;
}
constexpr uint32_t kArchiveTag = Tag("KVAH");
constexpr uint32_t kEntryTag = Tag("KVFH");

#endif
