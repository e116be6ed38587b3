// The file version kvpack stores with each entry: found in PE and NE version resources as
// Windows finds it, absent from everything else, and never read past a damaged file.
#include <string.h>

#include <gtest/gtest.h>

#include "executable_images.h"
#include "package_inputs.h"
#include "tools/kvpack/file_version.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;
using images::BuildNe;
using images::BuildPe;
using images::PeLayout;

// Expected value of both halves when a file has no version; the Windows check maps a failed lookup
// to it too, so both readings compare alike.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// One input image with the ms and ls halves the reader must answer, or kNone for both.
struct VersionCase {
    const char *what;
    std::vector<uint8_t> bytes;
    uint32_t ms, ls;
};

std::vector<VersionCase> Cases()
{
    PeLayout pe64;
    pe64.pe64 = true;
    pe64.languages = {{0, 0x00070008, 0x0009000A}};
    PeLayout neutralAmongOthers;
    // Neutral, US English and Korean versions side by side: the expected answer is the neutral
    // one, 0x00010000, not the first or last.
    neutralAmongOthers.languages = {{0, 0x00010000, 0}, {0x409, 0x00020000, 0}, {0x412, 0x00030000, 0}};
    PeLayout englishAmongOthers;
    // With no neutral language, the US English version 0x00020000 is expected over German and
    // Korean.
    englishAmongOthers.languages = {{0x407, 0x00010000, 0}, {0x409, 0x00020000, 0}, {0x412, 0x00030000, 0}};
    PeLayout noResources;
    noResources.withResources = false;
    PeLayout otherType;
    otherType.versionType = 6;
    PeLayout otherName;
    otherName.nameId = 2;
    // BuildPe writes "PE" at 0x40 and 0x41; changing the 'E' keeps the MZ header and its pointer
    // but leaves no PE signature.
    std::vector<uint8_t> notPe = BuildPe(PeLayout());
    notPe[0x41] = 'X';
    return {
        {"PE32 with version 1.2.3.4", BuildPe(PeLayout()), 0x00010002, 0x00030004},
        {"PE32+ with version 7.8.9.10", BuildPe(pe64), 0x00070008, 0x0009000A},
        {"several languages, neutral among them", BuildPe(neutralAmongOthers), 0x00010000, 0},
        {"several languages, US English among them", BuildPe(englishAmongOthers), 0x00020000, 0},
        {"PE without resources", BuildPe(noResources), kNone, kNone},
        {"PE with resources but no version", BuildPe(otherType), kNone, kNone},
        {"version resource not numbered 1", BuildPe(otherName), kNone, kNone},
        {"NE with version 3.4.5.6", BuildNe(0x00030004, 0x00050006), 0x00030004, 0x00050006},
        {"MZ without a PE or NE header", notPe, kNone, kNone},
        {"text file", kvtest::Bytes("MZ is how this text begins, but it is text\r\n"), kNone, kNone},
        {"empty file", {}, kNone, kNone},
    };
}

// Each image is read twice, from memory and from a file on disk, and on Windows also through the
// system's version API, and all readings must agree.
TEST(KvpackFileVersion, ReadsVersionResourcesAsWindowsDoes)
{
    fs::path folder = kvtest::TestFolder();
    int index = 0;
    for (const VersionCase &c : Cases()) {
        SCOPED_TRACE(c.what);
        FileVersion fromBytes = FileVersionOfBytes(c.bytes);
        EXPECT_EQ(c.ms, fromBytes.ms);
        EXPECT_EQ(c.ls, fromBytes.ls);
        fs::path file = folder / ("case" + std::to_string(index++) + ".dll");
        kvtest::WriteFile(file, c.bytes);
        FileVersion fromFile = FileVersionOfFile(file);
        EXPECT_EQ(c.ms, fromFile.ms);
        EXPECT_EQ(c.ls, fromFile.ls);
#ifdef _WIN32
        // Windows' own reading of the same file must agree.
        std::string path = file.u8string();
        DWORD handle = 0, size = GetFileVersionInfoSizeA(path.c_str(), &handle);
        // At least one byte, so data() points at storage even when Windows reports no version
        // information.
        std::vector<uint8_t> info(size ? size : 1);
        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT length = 0;
        bool found = size && GetFileVersionInfoA(path.c_str(), 0, size, info.data()) &&
                     VerQueryValueA(info.data(), "\\", (void **)&fixed, &length) && fixed;
        // A failed lookup counts as kNone, so files without a version must also fail in Windows'
        // reading.
        EXPECT_EQ(c.ms, found ? fixed->dwFileVersionMS : kNone) << "as Windows reads it";
        EXPECT_EQ(c.ls, found ? fixed->dwFileVersionLS : kNone) << "as Windows reads it";
#endif
    }
}

// Every prefix of a valid image is a damaged file: no read may leave it, and the answer is
// the version or none, never something else.
TEST(KvpackFileVersion, StaysInsideCutShortFiles)
{
    // Each prefix of a valid PE and NE image is tried, from the empty file up to one byte short of
    // the whole.
    for (const std::vector<uint8_t> &whole : {BuildPe(PeLayout()), BuildNe(0x00030004, 0x00050006)}) {
        FileVersion full = FileVersionOfBytes(whole);
        ASSERT_TRUE(full.Known());
        for (size_t length = 0; length < whole.size(); length++) {
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + (ptrdiff_t)length);
            // The reader refuses any read past the prefix, and EXPECT_LE records each attempt, so
            // a stray read fails the test instead of reading foreign memory.
            FileVersion version = FindFileVersion(
                [&cut](uint64_t offset, void *out, size_t n) {
                    EXPECT_LE(offset + n, cut.size());
                    if (offset + n > cut.size()) return false;
                    memcpy(out, cut.data() + offset, n);
                    return true;
                },
                cut.size());
            // A cut file may lose its version, but must never yield a different one.
            EXPECT_TRUE(!version.Known() || (version.ms == full.ms && version.ls == full.ls)) << length;
        }
    }
}

TEST(KvpackFileVersion, IgnoresResourceOffsetsPointingOutsideTheFile)
{
    // The scan below starts at 0x200, where BuildPe places the resource section's raw data.
    std::vector<uint8_t> image = BuildPe(PeLayout());
    // The version block's data entry: move its RVA far past the section.
    for (size_t at = 0x200; at + 8 < image.size(); at += 4) {
        // The top byte is cast to uint32_t before the shift so it cannot shift into the sign bit
        // of an int.
        uint32_t rva = image[at] | image[at + 1] << 8 | image[at + 2] << 16 | (uint32_t)image[at + 3] << 24;
        uint32_t size = image[at + 4] | image[at + 5] << 8;
        // Matches the data entries BuildPe writes (an RVA within the section starting at 0x1000,
        // size 92) and points them far past the end of the file.
        if (rva > 0x1000 && rva < 0x2000 && size == 92) images::Put32(image, at, 0x7FFFFFF0);
    }
    EXPECT_FALSE(FileVersionOfBytes(image).Known());
}

#ifdef KV_VERSIONED_FIXTURE
// The build's own fixtures, linked by the toolchain from a resource script.
TEST(KvpackFileVersion, ReadsProgramsLinkedByTheToolchain)
{
    FileVersion versioned = FileVersionOfFile(fs::u8path(KV_VERSIONED_FIXTURE));
    EXPECT_EQ(0x00010002u, versioned.ms);
    EXPECT_EQ(0x00030004u, versioned.ls);
    EXPECT_FALSE(FileVersionOfFile(fs::u8path(KV_UNVERSIONED_FIXTURE)).Known());
}
#endif

}  // namespace
