// kvpack build: the Package it writes, read back entry by entry with the module's reader,
// as one file and as a volume set; the same bytes for the same inputs.
#include <stdlib.h>
#include <time.h>

#include <gtest/gtest.h>

#include "package_fixture.h"
#include "tools/kvpack/build_plan.h"
#include "tools/kvpack/file_time.h"

namespace {

using namespace kvtest;

// The reader reports this in both version words for an entry that carries no version, as the loop
// over unversioned entries checks.
constexpr uint32_t kNoVersion = 0xFFFFFFFFu;

// Entry names in archive order, so the whole order can be compared at once.
std::vector<std::string> Names(const Archive &archive)
{
    std::vector<std::string> names;
    for (const Entry &e : archive.entries) names.push_back(e.name);
    return names;
}

const Entry *Find(const Archive &archive, const std::string &name)
{
    for (const Entry &e : archive.entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

std::vector<uint8_t> ReadAll(const fs::path &path)
{
    return test_files::Read(path.u8string());
}

TEST(KvpackBuild, WritesEveryEntryInTheOrderTheModuleReadsThem)
{
    PackageFixture inputs(TestFolder());
    Result result = Kvpack(inputs.args);
    ASSERT_EQ(kExitOk, result.status) << result.err;
    fs::path package = inputs.out / "Setup.exe";
    Archive archive = ReadArchive(package);
    ASSERT_TRUE(archive.opened);

    // Four fixed entries come first, then source paths sorted by byte value ('Z' 0x5A before 'a'
    // 0x61, '-' 0x2D before '\\' 0x5C, so "bin-x.txt" precedes "bin\\..."), with a folder kept as
    // an empty entry ending in a backslash, and the miscellaneous files last.
    EXPECT_EQ((std::vector<std::string>{"KVII", "KVWB", "KVLI", "KVPI", "Src\\Z.txt", "Src\\a.txt",
                                        "Src\\bin-x.txt", "Src\\bin\\data.bin", "Src\\bin\\tool.exe",
                                        "Src\\docs\\empty\\", "Src\\readme.txt", "Misc1", "Misc2"}),
              Names(archive));
    std::vector<uint8_t> bytes = ReadAll(package);
    EXPECT_EQ(bytes.size(), archive.totalSize);
    // A single-file Package reports this volume size and one volume, and its total size is the
    // whole file.
    EXPECT_EQ(0xFFFFFFFFu, archive.volumeSize);
    EXPECT_EQ(1u, archive.volumeCount);
    // The Package starts with the module's bytes unchanged, and the archive follows them.
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + kModuleSize, FakeModule().begin()));

    EXPECT_EQ(ReadAll(inputs.root / "setup.ini"), Find(archive, "KVII")->data);
    std::vector<uint8_t> bitmap = Bitmap(110, 280, 8);
    // The stored bitmap is the input bitmap with its first two signature bytes replaced by 'K' and
    // 'V'.
    bitmap[0] = 'K', bitmap[1] = 'V';
    EXPECT_EQ(bitmap, Find(archive, "KVWB")->data);
    EXPECT_EQ(Bytes("Licence line 1\r\nLicence line 2\r\nLine 3\r\n"), Find(archive, "KVLI")->data);
    EXPECT_EQ(Bytes("Read me first.\r\n"), Find(archive, "KVPI")->data);
    EXPECT_EQ(ReadAll(inputs.source / "bin" / "data.bin"), Find(archive, "Src\\bin\\data.bin")->data);
    EXPECT_EQ(ReadAll(inputs.root / "misc" / "kvshared.dll"), Find(archive, "Misc1")->data);
    EXPECT_TRUE(Find(archive, "Src\\docs\\empty\\")->data.empty());

    const Entry *tool = Find(archive, "Src\\bin\\tool.exe");
    // Each version word holds two 16-bit parts, high then low, so tool.exe carries version
    // 1.2.3.4.
    EXPECT_EQ(0x00010002u, tool->versionMS);
    EXPECT_EQ(0x00030004u, tool->versionLS);
    EXPECT_EQ(0x00020005u, Find(archive, "Misc1")->versionMS);
    for (const char *unversioned : {"KVII", "KVWB", "KVLI", "Src\\a.txt", "Src\\docs\\empty\\", "Misc2"}) {
        EXPECT_EQ(kNoVersion, Find(archive, unversioned)->versionMS) << unversioned;
        EXPECT_EQ(kNoVersion, Find(archive, unversioned)->versionLS) << unversioned;
    }
    EXPECT_NE(std::string::npos, result.out.find("13 entries")) << result.out;
    // A SpaceNeeded of 0 only draws a warning on stderr, and the build still exits with kExitOk.
    EXPECT_NE(std::string::npos, result.err.find("warning: " + inputs.P("setup.ini") + ": [General] SpaceNeeded is 0"))
        << "a warning, which does not stop the build: " << result.err;
    // Besides Setup.exe the build leaves nothing in the output folder.
    EXPECT_EQ((std::vector<std::string>{"Setup.exe"}), Listing(inputs.out));
}

#ifndef _WIN32
// Wine takes its time zone from its own start, so this runs natively, where TZ can be set.
TEST(KvpackBuild, StoresLastWriteTimesAsLocalTimeOfTheirDate)
{
    // TZ is saved and put back before any assertion, so a failing ASSERT cannot leave the zone
    // changed for later tests; tzset makes each change take effect.
    const char *old = getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    PackageFixture inputs(TestFolder());
    Result result = Kvpack(inputs.args);
    old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
    tzset();
    ASSERT_EQ(kExitOk, result.status) << result.err;
    Archive archive = ReadArchive(inputs.out / "Setup.exe");
    // 10:00:00 UTC in January is 11:00:00 in Berlin; 10:00:03 UTC in July is 12:00:03,
    // stored as 12:00:02 (two-second steps).
    EXPECT_EQ(DosDateTime(2023, 1, 15, 11, 0, 0), Find(archive, "Src\\a.txt")->dateTime);
    EXPECT_EQ(DosDateTime(2023, 7, 15, 12, 0, 2), Find(archive, "Src\\bin\\tool.exe")->dateTime);
    EXPECT_EQ(DosDateTime(2023, 1, 15, 11, 0, 0), Find(archive, "Src\\docs\\empty\\")->dateTime);
}
#endif

TEST(KvpackBuild, EncodesDatesWithinTheMsDosRange)
{
    // Worked example: the date word is (2023-1980)=43 shifted left 9, month 7 shifted left 5, then
    // day 15; the time word is hour 12 shifted left 11, minute 0 shifted left 5, then 3/2=1,
    // because seconds are stored in two-second steps.
    EXPECT_EQ((43u << 9 | 7u << 5 | 15u) << 16 | (12u << 11 | 0u << 5 | 1u), DosDateTime(2023, 7, 15, 12, 0, 3));
    // Dates before 1980 clamp to the first MS-DOS date and dates past 2107 clamp to the last,
    // while a second of 60 becomes 58 instead of rolling over into the next minute.
    EXPECT_EQ(DosDateTime(1980, 1, 1, 0, 0, 0), DosDateTime(1970, 1, 1, 0, 0, 0));
    EXPECT_EQ(DosDateTime(2107, 12, 31, 23, 59, 58), DosDateTime(2150, 6, 1, 0, 0, 0));
    EXPECT_EQ(DosDateTime(2020, 1, 1, 0, 0, 58), DosDateTime(2020, 1, 1, 0, 0, 60));
}

TEST(KvpackBuild, WritesAVolumeSetThatTheReaderReadsAcrossVolumes)
{
    PackageFixture inputs(TestFolder());
    // 100000 pattern bytes push the Package past 70000, so the split build needs more than one
    // volume, and the fixed time keeps the two builds comparable.
    WriteFile(inputs.source / "noise.bin", test_files::Pattern(100000, 9, false));
    SetFileTime(inputs.source / "noise.bin", kJanuary2023);
    Result single = Kvpack(inputs.With("--output", (inputs.out / "One.exe").u8string()));
    ASSERT_EQ(kExitOk, single.status) << single.err;
    // Without --output this build writes Setup.exe plus numbered volumes into the same folder as
    // One.exe.
    Result split = Kvpack(inputs.With("--volume-size", "70000"));
    ASSERT_EQ(kExitOk, split.status) << split.err;

    std::vector<std::string> files = Listing(inputs.out);
    EXPECT_EQ((std::vector<std::string>{"One.exe", "Setup.001", "Setup.002", "Setup.exe"}), files);
    // Every volume but the last is exactly the volume size, so the total is twice 70000 plus the
    // last volume's size.
    EXPECT_EQ(70000u, fs::file_size(inputs.out / "Setup.exe"));
    EXPECT_EQ(70000u, fs::file_size(inputs.out / "Setup.001"));
    Archive set = ReadArchive(inputs.out / "Setup.exe");
    ASSERT_TRUE(set.opened);
    EXPECT_EQ(3u, set.volumeCount);
    EXPECT_EQ(70000u, set.volumeSize);
    EXPECT_EQ(2 * 70000u + fs::file_size(inputs.out / "Setup.002"), set.totalSize);

    Archive one = ReadArchive(inputs.out / "One.exe");
    ASSERT_EQ(Names(one), Names(set));
    // Equal data and dates for each entry show that splitting changes no content.
    for (size_t i = 0; i < one.entries.size(); i++) {
        EXPECT_EQ(one.entries[i].data, set.entries[i].data) << one.entries[i].name;
        EXPECT_EQ(one.entries[i].dateTime, set.entries[i].dateTime) << one.entries[i].name;
    }
    EXPECT_NE(std::string::npos, split.out.find("a set of 3 volumes")) << split.out;
    Result verify = Kvpack({"verify", (inputs.out / "Setup.exe").u8string()});
    EXPECT_EQ(kExitOk, verify.status) << verify.err;
}

TEST(KvpackBuild, WritesTheSameBytesForTheSameInputs)
{
    fs::path folder = TestFolder();
    PackageFixture first(folder / "first");
    // The same files, made in another order.
    PackageFixture second(folder / "second");
    // The second source folder is rebuilt in another order and its times are set again, because
    // rewriting the files gives them new times.
    fs::remove_all(second.source);
    WriteFile(second.source / "readme.txt", std::string("Installed read-me.\r\n"));
    fs::create_directories(second.source / "docs" / "empty");
    WriteFile(second.source / "bin" / "data.bin", test_files::Pattern(5000, 3, false));
    WriteFile(second.source / "bin" / "tool.exe", images::BuildPe(images::PeLayout()));
    WriteFile(second.source / "bin-x.txt", std::string("'-' sorts before '\\'\r\n"));
    WriteFile(second.source / "a.txt", std::string("a\r\n"));
    WriteFile(second.source / "Z.txt", std::string("capital Z sorts before small a\r\n"));
    second.SetTimes(kJanuary2023);
    SetFileTime(second.source / "bin" / "tool.exe", kJuly2023);

    ASSERT_EQ(kExitOk, Kvpack(first.args).status);
    ASSERT_EQ(kExitOk, Kvpack(second.args).status);
    std::vector<uint8_t> a = ReadAll(first.out / "Setup.exe"), b = ReadAll(second.out / "Setup.exe");
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b);

    // One changed time alone must change the bytes, because entry dates are stored in the Package.
    SetFileTime(second.source / "a.txt", kJuly2023);
    ASSERT_EQ(kExitOk, Kvpack(second.args).status);
    EXPECT_FALSE(a == ReadAll(second.out / "Setup.exe")) << "a changed time must change the Package";
}

TEST(KvpackBuild, ConvertsNonAsciiNamesToTheGivenCodePage)
{
    PackageFixture inputs(TestFolder());
    // "설명.txt" (Korean for "description").
    WriteFile(inputs.source / fs::u8path("\xEC\x84\xA4\xEB\xAA\x85.txt"), std::string("korean\r\n"));
    // A name outside ASCII is refused until a code page is given, and the error names the option.
    Result refused = Kvpack(inputs.args);
    EXPECT_EQ(kExitFailed, refused.status);
    EXPECT_NE(std::string::npos, refused.err.find("--code-page")) << refused.err;

    Result result = Kvpack(Plus(inputs.args, {"--code-page", "949"}));
    ASSERT_EQ(kExitOk, result.status) << result.err;
    Archive archive = ReadArchive(inputs.out / "Setup.exe");
    // The reader sees the name as it was converted to code page 949 bytes.
    const Entry *korean = Find(archive, "Src\\\xBC\xB3\xB8\xED.txt");
    ASSERT_NE(nullptr, korean);
    EXPECT_EQ(Bytes("korean\r\n"), korean->data);
}

TEST(KvpackBuild, MeasuresDestinationsAgainstTheInstallFolderRoomGiven)
{
    PackageFixture inputs(TestFolder());
    // A 190-character destination does not fit behind the default room of 64 characters for the
    // install folder but is accepted with a room of 40.
    std::string deep = std::string(90, 'd') + "/" + std::string(99, 'f');   // 190 characters
    WriteFile(inputs.source / fs::u8path(deep), std::string("deep\r\n"));
    Result refused = Kvpack(inputs.args);
    EXPECT_EQ(kExitFailed, refused.status);
    EXPECT_NE(std::string::npos, refused.err.find("install folder of up to 64 characters")) << refused.err;
    Result accepted = Kvpack(Plus(inputs.args, {"--install-folder-room", "40"}));
    EXPECT_EQ(kExitOk, accepted.status) << accepted.err;
}

TEST(KvpackBuild, PackagesWithoutTextsSourceOrMiscellaneousFiles)
{
    PackageFixture inputs(TestFolder());
    WriteFile(inputs.root / "setup.ini", std::string("[General]\r\nTitle=Bare\r\n"));
    // With only the module, the information file and the bitmap given, the Package holds just the
    // two fixed entries.
    Result result = Kvpack({"build", "--module", inputs.P("KVinst28.exe"), "--info", inputs.P("setup.ini"),
                            "--bitmap", inputs.P("wizard.bmp"), "-o", (inputs.out / "Bare.exe").u8string()});
    ASSERT_EQ(kExitOk, result.status) << result.err;
    EXPECT_EQ((std::vector<std::string>{"KVII", "KVWB"}), Names(ReadArchive(inputs.out / "Bare.exe")));
}

TEST(KvpackBuild, TextsGetCrLfLineEnds)
{
    // A lone LF becomes CRLF, an existing CRLF is not doubled, a last line without an end gets
    // none, and an empty text stays empty.
    EXPECT_EQ(Bytes("a\r\nb\r\n\r\nc"), WithCrLf(Bytes("a\nb\r\n\nc")));
    EXPECT_EQ(Bytes("\r\n"), WithCrLf(Bytes("\n")));
    EXPECT_EQ(Bytes(""), WithCrLf(Bytes("")));
}

}  // namespace
