// Finds VS_FIXEDFILEINFO in the resources of PE and NE executables, checking every offset
// against the file, since a packaged file may be anything.
#include "tools/kvpack/file_version.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;
constexpr uint32_t kFixedInfoSize = 52;
constexpr uint32_t kVersionType = 16;     // RT_VERSION
constexpr uint32_t kVersionInfoId = 1;    // VS_VERSION_INFO
constexpr uint32_t kNeutralLanguage = 0;
constexpr uint32_t kUsEnglish = 0x409;
// Resource trees are three levels deep; bounds the walk in a damaged file.
constexpr uint32_t kMaxDirectoryEntries = 4096;

// Little-endian reads through the caller's source, bounded by its size.
struct Source {
    // The source holds a reference to the caller's reader, so it must not outlive it.
    const ReadAt &read;
    uint64_t size;

    bool Bytes(uint64_t offset, void *out, size_t n) const
    {
        // The check is written as n <= size - offset after offset <= size so that offset + n can
        // never overflow. The reader is only called for bytes that lie wholly inside the source.
        return offset <= size && n <= size - offset && read(offset, out, n);
    }
    bool U16(uint64_t offset, uint32_t *value) const
    {
        uint8_t b[2];
        if (!Bytes(offset, b, 2)) return false;
        *value = (uint32_t)b[0] | (uint32_t)b[1] << 8;
        return true;
    }
    bool U32(uint64_t offset, uint32_t *value) const
    {
        uint8_t b[4];
        if (!Bytes(offset, b, 4)) return false;
        *value = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
        return true;
    }
};

uint64_t AlignTo4(uint64_t offset)
{
    // Rounds up to a multiple of four. Examples: 13 becomes 16, and 16 stays 16.
    return (offset + 3) & ~(uint64_t)3;
}

// The fixed file information of a version block whose value starts at valueOffset, with
// wValueLength valueLength; false when it is not there.
bool ReadFixedInfo(const Source &source, uint64_t valueOffset, uint32_t valueLength, uint64_t blockEnd,
                   FileVersion *version)
{
    uint32_t signature;
    // The whole 52-byte structure must lie inside the block, not only inside the file.
    if (valueLength < kFixedInfoSize || valueOffset + kFixedInfoSize > blockEnd ||
        !source.U32(valueOffset, &signature) || signature != kFixedInfoSignature) {
        return false;
    }
    // dwFileVersionMS and dwFileVersionLS sit at offsets 8 and 12, after the signature and the
    // structure version. Only when both reads succeed are they copied to *version, so a failure
    // leaves the caller's value unchanged.
    FileVersion found;
    if (!source.U32(valueOffset + 8, &found.ms) || !source.U32(valueOffset + 12, &found.ls)) return false;
    *version = found;
    return true;
}

// The 32-bit VS_VERSIONINFO: wLength, wValueLength, wType, a UTF-16 key, padding, value.
bool ReadVersionBlock32(const Source &source, uint64_t offset, uint64_t length, FileVersion *version)
{
    uint32_t blockLength, valueLength;
    if (!source.U16(offset, &blockLength) || !source.U16(offset + 2, &valueLength)) return false;
    // The block ends at the smaller of its own wLength and the room the caller found.
    uint64_t end = offset + (blockLength < length ? blockLength : length);
    uint64_t key = offset + 6;
    // key is advanced after each read, so the loop leaves it just past the terminating zero unit.
    // Example: the 15-unit key "VS_VERSION_INFO" at offset+6 ends at offset+38, which aligns to
    // offset+40.
    for (uint32_t unit = 1; unit != 0; key += 2) {
        if (key + 2 > end || !source.U16(key, &unit)) return false;
    }
    return ReadFixedInfo(source, AlignTo4(key), valueLength, end, version);
}

// The 16-bit VS_VERSIONINFO: wLength, wValueLength, an ANSI key, padding, value.
bool ReadVersionBlock16(const Source &source, uint64_t offset, uint64_t length, FileVersion *version)
{
    uint32_t blockLength, valueLength;
    if (!source.U16(offset, &blockLength) || !source.U16(offset + 2, &valueLength)) return false;
    uint64_t end = offset + (blockLength < length ? blockLength : length);
    uint64_t key = offset + 4;
    // Same scan as the 32-bit form, one byte per character from offset+4.
    for (uint8_t c = 1; c != 0; key++) {
        if (key + 1 > end || !source.Bytes(key, &c, 1)) return false;
    }
    return ReadFixedInfo(source, AlignTo4(key), valueLength, end, version);
}

struct Section {
    uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

// The file offset of a relative virtual address, and how many bytes of the section follow it.
bool RvaToOffset(const std::vector<Section> &sections, uint32_t rva, uint64_t *offset, uint64_t *room)
{
    for (const Section &s : sections) {
        // A section is matched over the larger of its virtual and raw sizes. An address past the
        // raw data is then rejected at once instead of being looked up in other sections.
        uint32_t span = s.virtualSize > s.rawSize ? s.virtualSize : s.rawSize;
        if (rva >= s.virtualAddress && (uint64_t)rva - s.virtualAddress < span) {
            uint64_t into = (uint64_t)rva - s.virtualAddress;
            if (into >= s.rawSize) return false;
            *offset = (uint64_t)s.rawOffset + into;
            *room = s.rawSize - into;
            return true;
        }
    }
    return false;
}

struct DirectoryEntry {
    uint32_t id;        // meaningful when !named
    bool named;
    bool subdirectory;
    uint32_t target;    // offset from the resource root
};

// The entries of the resource directory at offset directory (from the root at root).
bool ReadDirectory(const Source &source, uint64_t root, uint32_t directory, std::vector<DirectoryEntry> *entries)
{
    uint32_t named, ids;
    uint64_t at = root + directory;
    // NumberOfNamedEntries and NumberOfIdEntries sit at 12 and 14. The entries follow at 16, eight
    // bytes each. A sum above the limit is taken as damage.
    if (!source.U16(at + 12, &named) || !source.U16(at + 14, &ids) || named + ids > kMaxDirectoryEntries) {
        return false;
    }
    entries->clear();
    for (uint32_t i = 0; i < named + ids; i++) {
        uint32_t name, target;
        if (!source.U32(at + 16 + 8 * i, &name) || !source.U32(at + 20 + 8 * i, &target)) return false;
        // In the name word, the high bit marks a string name; in the target word, it marks a
        // subdirectory. The low 31 bits are the id or the offset from the root.
        entries->push_back({name & 0x7FFFFFFFu, (name & 0x80000000u) != 0, (target & 0x80000000u) != 0,
                            target & 0x7FFFFFFFu});
    }
    return true;
}

const DirectoryEntry *FindId(const std::vector<DirectoryEntry> &entries, uint32_t id)
{
    for (const DirectoryEntry &e : entries) {
        if (!e.named && e.id == id) return &e;
    }
    return nullptr;
}

const DirectoryEntry *PickLanguage(const std::vector<DirectoryEntry> &entries)
{
    if (const DirectoryEntry *e = FindId(entries, kNeutralLanguage)) return e;
    if (const DirectoryEntry *e = FindId(entries, kUsEnglish)) return e;
    return entries.empty() ? nullptr : &entries[0];
}

bool FindInPe(const Source &source, uint32_t peHeader, FileVersion *version)
{
    uint32_t sectionCount, optionalSize, magic;
    // The COFF header follows the four-byte "PE\0\0". NumberOfSections is at +2 and
    // SizeOfOptionalHeader at +16. The optional header follows the 20-byte COFF header.
    uint64_t coff = (uint64_t)peHeader + 4, optional = coff + 20;
    if (!source.U16(coff + 2, &sectionCount) || !source.U16(coff + 16, &optionalSize) ||
        !source.U16(optional, &magic)) {
        return false;
    }
    uint64_t directories;
    uint32_t directoryCount;
    // 0x10B is PE32 and 0x20B is PE32+. Their data directories start at 96 and 112, with
    // NumberOfRvaAndSizes in the dword just before.
    if (magic == 0x10B) directories = optional + 96;
    else if (magic == 0x20B) directories = optional + 112;
    else return false;
    // The resource directory is entry 2, so at least three entries, 24 bytes, must exist inside
    // the optional header.
    if (!source.U32(directories - 4, &directoryCount) || directoryCount < 3 ||
        directories + 24 > optional + optionalSize) {
        return false;
    }
    uint32_t resourceRva, resourceSize;
    if (!source.U32(directories + 16, &resourceRva) || !source.U32(directories + 20, &resourceSize) ||
        resourceRva == 0) {
        return false;
    }

    std::vector<Section> sections;
    // Section headers follow the optional header at 40 bytes each: VirtualSize at 8,
    // VirtualAddress at 12, SizeOfRawData at 16, PointerToRawData at 20.
    uint64_t table = optional + optionalSize;
    for (uint32_t i = 0; i < sectionCount; i++) {
        Section s;
        uint64_t at = table + 40 * (uint64_t)i;
        if (!source.U32(at + 8, &s.virtualSize) || !source.U32(at + 12, &s.virtualAddress) ||
            !source.U32(at + 16, &s.rawSize) || !source.U32(at + 20, &s.rawOffset)) {
            return false;
        }
        sections.push_back(s);
    }
    uint64_t root, room;
    if (!RvaToOffset(sections, resourceRva, &root, &room)) return false;

    std::vector<DirectoryEntry> entries;
    const DirectoryEntry *e;
    // The walk goes type, then name, then language. The first two levels must lead to
    // subdirectories, and the language entry must be a leaf that points at a data entry.
    if (!ReadDirectory(source, root, 0, &entries) || !(e = FindId(entries, kVersionType)) || !e->subdirectory) {
        return false;
    }
    if (!ReadDirectory(source, root, e->target, &entries) || !(e = FindId(entries, kVersionInfoId)) ||
        !e->subdirectory) {
        return false;
    }
    if (!ReadDirectory(source, root, e->target, &entries) || !(e = PickLanguage(entries)) || e->subdirectory) {
        return false;
    }
    uint32_t dataRva, dataSize;
    // The data entry holds an RVA at 0 and a size at 4. The RVA is mapped through the sections,
    // not taken from the resource root.
    if (!source.U32(root + e->target, &dataRva) || !source.U32(root + e->target + 4, &dataSize)) return false;
    uint64_t data;
    if (!RvaToOffset(sections, dataRva, &data, &room)) return false;
    // The block may not run past either the size the data entry declares or the section's raw
    // data.
    return ReadVersionBlock32(source, data, dataSize < room ? dataSize : room, version);
}

bool FindInNe(const Source &source, uint32_t neHeader, FileVersion *version)
{
    uint32_t tableOffset, shift;
    // The NE resource table offset is at 0x24, relative to the NE header. The table begins with
    // the alignment shift count.
    if (!source.U16((uint64_t)neHeader + 0x24, &tableOffset)) return false;
    uint64_t at = (uint64_t)neHeader + tableOffset;
    if (!source.U16(at, &shift) || shift > 24) return false;
    at += 2;
    for (uint32_t types = 0; types < kMaxDirectoryEntries; types++) {
        uint32_t type, count;
        // A type id of 0 ends the table. Each type record is id, count and four reserved bytes,
        // eight bytes in all.
        if (!source.U16(at, &type) || type == 0 || !source.U16(at + 2, &count)) return false;
        at += 8;
        // A set high bit marks an integer id, so the version type appears as 0x8010.
        if (type == (0x8000u | kVersionType)) {
            // Each resource record is 12 bytes: offset at 0, length at 2, id at 6.
            for (uint32_t i = 0; i < count; i++, at += 12) {
                uint32_t offset, length, id;
                if (!source.U16(at, &offset) || !source.U16(at + 2, &length) || !source.U16(at + 6, &id)) {
                    return false;
                }
                if (id == (0x8000u | kVersionInfoId)) {
                    // Offset and length are counted in units of 1 << shift. Example: shift 4 and
                    // offset 0x20 give file offset 0x200.
                    return ReadVersionBlock16(source, (uint64_t)offset << shift, (uint64_t)length << shift, version);
                }
            }
            // Once the version type is found without id 1, the file has no version; later types
            // are not searched.
            return false;
        }
        // Skips the resource records of a type that is not the version type.
        at += 12 * (uint64_t)count;
    }
    return false;
}

}  // namespace

FileVersion FindFileVersion(const ReadAt &read, uint64_t size)
{
    Source source{read, size};
    FileVersion version;
    uint8_t signature[4];
    uint32_t header;
    // e_lfanew at 0x3C gives the new header. The same four bytes are then reused for its
    // signature.
    if (!source.Bytes(0, signature, 2) || signature[0] != 'M' || signature[1] != 'Z' ||
        !source.U32(0x3C, &header) || !source.Bytes(header, signature, 4)) {
        return version;
    }
    if (signature[0] == 'P' && signature[1] == 'E' && signature[2] == 0 && signature[3] == 0) {
        // The result is ignored because version stays unknown unless ReadFixedInfo copied a
        // complete one.
        FindInPe(source, header, &version);
    } else if (signature[0] == 'N' && signature[1] == 'E') {
        FindInNe(source, header, &version);
    }
    return version;
}

FileVersion FileVersionOfBytes(const std::vector<uint8_t> &bytes)
{
    return FindFileVersion(
        [&bytes](uint64_t offset, void *out, size_t n) {
            // Requests beyond the vector fail instead of reading past its end.
            if (offset > bytes.size() || n > bytes.size() - offset) return false;
            std::copy(bytes.begin() + (ptrdiff_t)offset, bytes.begin() + (ptrdiff_t)(offset + n), (uint8_t *)out);
            return true;
        },
        bytes.size());
}

FileVersion FileVersionOfFile(const std::filesystem::path &path)
{
    std::error_code error;
    uint64_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    // An unknown size or an unopenable file gives a file without version.
    if (error || !file) return FileVersion();
    return FindFileVersion(
        [&file](uint64_t offset, void *out, size_t n) {
            // Clears the fail and end-of-file flags that an earlier failed read may have set, so
            // the seek is attempted again.
            file.clear();
            return (bool)file.seekg((std::streamoff)offset) && (bool)file.read((char *)out, (std::streamsize)n);
        },
        size);
}
