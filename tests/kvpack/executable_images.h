// Minimal but loadable PE and NE images with version resources, made byte by byte, so that
// version extraction is tested on every platform without a toolchain.
#ifndef KORVANE_TESTS_KVPACK_EXECUTABLE_IMAGES_H
#define KORVANE_TESTS_KVPACK_EXECUTABLE_IMAGES_H

#include <stdint.h>

#include <string>
#include <vector>

namespace images {

struct VersionResource {
    uint32_t language;   // 0 neutral, 0x409 US English, ...
    uint32_t ms, ls;     // dwFileVersionMS, dwFileVersionLS
};

struct PeLayout {
    bool pe64 = false;
    bool withResources = true;
    uint32_t versionType = 16;    // RT_VERSION; another type leaves the file without version
    uint32_t nameId = 1;          // VS_VERSION_INFO
    std::vector<VersionResource> languages = {{0, 0x00010002, 0x00030004}};
};

inline void Put16(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = (uint8_t)v;
    b[at + 1] = (uint8_t)(v >> 8);
}

inline void Put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

inline size_t Align(size_t n, size_t to)
{
    return (n + to - 1) / to * to;
}

// VS_FIXEDFILEINFO of a file version (product version 9.9.9.9).
inline void PutFixedInfo(std::vector<uint8_t> &b, size_t at, uint32_t ms, uint32_t ls)
{
    Put32(b, at, 0xFEEF04BD);
    Put32(b, at + 4, 0x00010000);
    Put32(b, at + 8, ms);
    Put32(b, at + 12, ls);
    Put32(b, at + 16, 0x00090009);
    Put32(b, at + 20, 0x00090009);
    Put32(b, at + 24, 0x3F);
    Put32(b, at + 28, 0);
    Put32(b, at + 32, 0x40004);
    Put32(b, at + 36, 1);
    Put32(b, at + 40, 0);
    Put32(b, at + 44, 0);
    Put32(b, at + 48, 0);
}

// A 32-bit VS_VERSIONINFO block: header, UTF-16 key, padding, fixed info; 92 bytes.
inline std::vector<uint8_t> VersionBlock32(uint32_t ms, uint32_t ls)
{
    std::vector<uint8_t> b;
    const char key[] = "VS_VERSION_INFO";
    Put16(b, 0, 92);
    Put16(b, 2, 52);
    Put16(b, 4, 0);
    for (size_t i = 0; i < sizeof key; i++) Put16(b, 6 + 2 * i, (uint8_t)key[i]);
    PutFixedInfo(b, 40, ms, ls);
    return b;
}

// A PE image with one .rsrc section whose tree holds the version resource as laid out.
inline std::vector<uint8_t> BuildPe(const PeLayout &layout)
{
    const size_t kSectionRva = 0x1000, kRawOffset = 0x200;
    // The resource section: root, type and name directories, a language directory, data
    // entries, then the version blocks.
    std::vector<uint8_t> rsrc;
    size_t languageCount = layout.languages.size();
    size_t typeDir = 0, nameDir = 24, languageDir = 48, dataEntries = languageDir + 16 + 8 * languageCount;
    size_t blocks = Align(dataEntries + 16 * languageCount, 8);
    Put16(rsrc, typeDir + 14, 1);
    Put32(rsrc, typeDir + 16, layout.versionType);
    Put32(rsrc, typeDir + 20, 0x80000000u | (uint32_t)nameDir);
    Put16(rsrc, nameDir + 14, 1);
    Put32(rsrc, nameDir + 16, layout.nameId);
    Put32(rsrc, nameDir + 20, 0x80000000u | (uint32_t)languageDir);
    Put16(rsrc, languageDir + 14, (uint32_t)languageCount);
    for (size_t i = 0; i < languageCount; i++) {
        const VersionResource &r = layout.languages[i];
        size_t entry = dataEntries + 16 * i, block = blocks + 96 * i;
        Put32(rsrc, languageDir + 16 + 8 * i, r.language);
        Put32(rsrc, languageDir + 20 + 8 * i, (uint32_t)entry);
        Put32(rsrc, entry, (uint32_t)(kSectionRva + block));
        Put32(rsrc, entry + 4, 92);
        std::vector<uint8_t> version = VersionBlock32(r.ms, r.ls);
        if (rsrc.size() < block + version.size()) rsrc.resize(block + version.size());
        std::copy(version.begin(), version.end(), rsrc.begin() + (ptrdiff_t)block);
    }

    std::vector<uint8_t> b(kRawOffset, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, 0x40);
    b[0x40] = 'P';
    b[0x41] = 'E';
    size_t coff = 0x44, optional = 0x58;
    size_t optionalSize = layout.pe64 ? 240 : 224, directories = optional + (layout.pe64 ? 112 : 96);
    Put16(b, coff, layout.pe64 ? 0x8664 : 0x14C);
    Put16(b, coff + 2, 1);
    Put16(b, coff + 16, (uint32_t)optionalSize);
    Put16(b, coff + 18, layout.pe64 ? 0x0022 : 0x0102);
    Put16(b, optional, layout.pe64 ? 0x20B : 0x10B);
    if (layout.pe64) {
        Put32(b, optional + 24, 0x00400000);
    } else {
        Put32(b, optional + 24, kSectionRva);
        Put32(b, optional + 28, 0x00400000);
    }
    Put32(b, optional + 32, 0x1000);
    Put32(b, optional + 36, 0x200);
    Put16(b, optional + 40, 4);
    Put16(b, optional + 48, 4);
    Put32(b, optional + 56, (uint32_t)(kSectionRva + Align(rsrc.size(), 0x1000)));
    Put32(b, optional + 60, (uint32_t)kRawOffset);
    Put16(b, optional + 68, 2);
    Put32(b, directories - 4, 16);
    if (layout.withResources) {
        Put32(b, directories + 16, (uint32_t)kSectionRva);
        Put32(b, directories + 20, (uint32_t)rsrc.size());
    }
    size_t section = optional + optionalSize;
    const char name[] = ".rsrc";
    for (size_t i = 0; i < 5; i++) b[section + i] = (uint8_t)name[i];
    Put32(b, section + 8, (uint32_t)rsrc.size());
    Put32(b, section + 12, (uint32_t)kSectionRva);
    Put32(b, section + 16, (uint32_t)Align(rsrc.size(), 0x200));
    Put32(b, section + 20, (uint32_t)kRawOffset);
    Put32(b, section + 36, 0x40000040);
    rsrc.resize(Align(rsrc.size(), 0x200));
    b.insert(b.end(), rsrc.begin(), rsrc.end());
    return b;
}

// A 16-bit NE image whose resource table holds one version resource.
inline std::vector<uint8_t> BuildNe(uint32_t ms, uint32_t ls)
{
    const size_t kNe = 0x40, kTable = 0x40, kBlock = 0x100;
    std::vector<uint8_t> b(kBlock, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 0x3C, (uint32_t)kNe);
    b[kNe] = 'N';
    b[kNe + 1] = 'E';
    size_t table = kNe + kTable;
    Put16(b, kNe + 0x24, (uint32_t)kTable);                // resource table
    Put16(b, kNe + 0x26, (uint32_t)(kTable + 2 + 8 + 12 + 2));  // resident names, right after it
    Put16(b, kNe + 0x36, 2);                                // target: Windows
    Put16(b, table, 4);                                     // offsets in 16-byte units
    Put16(b, table + 2, 0x8010);
    Put16(b, table + 4, 1);
    Put16(b, table + 10, (uint32_t)(kBlock >> 4));
    Put16(b, table + 12, (uint32_t)(Align(72, 16) >> 4));
    Put16(b, table + 14, 0x0030);
    Put16(b, table + 16, 0x8001);
    Put16(b, table + 22, 0);                                // end of the types
    const char key[] = "VS_VERSION_INFO";
    Put16(b, kBlock, 72);
    Put16(b, kBlock + 2, 52);
    for (size_t i = 0; i < sizeof key; i++) b.push_back((uint8_t)key[i]);
    PutFixedInfo(b, kBlock + 20, ms, ls);
    b.resize(kBlock + Align(72, 16));
    return b;
}

}  // namespace images

#endif
