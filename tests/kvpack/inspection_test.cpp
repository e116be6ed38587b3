// kvpack list and verify: what they show of a Package, and every kind of damage verify finds.
#include <string.h>

#include <functional>

#include <gtest/gtest.h>

#include "archive/writer.h"
#include "package_fixture.h"
#include "tools/kvpack/archive_path.h"

namespace {

using namespace kvtest;

// Builds the fixture's Package, then checks the list output: where the archive starts, the entry
// count, versioned and folder entries, and every named extra entry.
TEST(KvpackList, ShowsTheHeaderAndEveryEntry)
{
    PackageFixture inputs(TestFolder());
    ASSERT_EQ(kExitOk, Kvpack(inputs.args).status);
    std::string package = (inputs.out / "Setup.exe").u8string();
    Result result = Kvpack({"list", package});
    ASSERT_EQ(kExitOk, result.status) << result.err;
    // The archive follows the module, so its offset equals the module size the build accepts,
    // 69632.
    EXPECT_NE(std::string::npos, result.out.find("archive at offset 69632")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("one file, 13 entries")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("1.2.3.4          Src\\bin\\tool.exe\n")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("-                Src\\docs\\empty\\\n")) << result.out;
    for (const char *name : {"KVII", "KVWB", "KVLI", "KVPI", "Misc1", "Misc2"}) {
        EXPECT_NE(std::string::npos, result.out.find(std::string(" ") + name + "\n")) << name;
    }
    // A plain text file is no Package, so list fails on it.
    EXPECT_EQ(kExitFailed, Kvpack({"list", inputs.P("setup.ini")}).status);
}

// The installer's uninstall information: a 270-byte header, then an archive.
TEST(KvpackList, ReadsUninstallInformationFiles)
{
    // Writes the 270-byte uninstall header by hand and appends an archive behind it, the layout
    // list must recognise and verify must accept.
    fs::path file = TestFolder() / "KVU1A.inf";
    std::vector<uint8_t> header(270, 0);
    memcpy(header.data(), "KVUI0208", 8);
    memcpy(header.data() + 9, "Korvane Test", 12);
    // The last header byte is the language; 1 is expected to show as "language 1 (English)".
    header[269] = 1;
    WriteFile(file, header);
    // The archive is placed at offset 270, right after the header; the asserts below take 1 from
    // each add and 0 from close as success.
    ArchiveWriter *writer = ArchiveWriterCreate(file.u8string().c_str(), 270, 0xFFFFFFFFu);
    ASSERT_NE(nullptr, writer);
    ASSERT_EQ(1, ArchiveWriterAddMemory(writer, "[Folder]\r\n", 10, "KVUI"));
    ASSERT_EQ(1, ArchiveWriterAddMemory(writer, "", 0, "KVFL"));
    ASSERT_EQ(0, ArchiveWriterClose(writer));

    Result list = Kvpack({"list", file.u8string()});
    ASSERT_EQ(kExitOk, list.status) << list.err;
    EXPECT_NE(std::string::npos, list.out.find("uninstall information of \"Korvane Test\", language 1 (English)"))
        << list.out;
    EXPECT_NE(std::string::npos, list.out.find("archive at offset 270")) << list.out;
    Result verify = Kvpack({"verify", file.u8string()});
    EXPECT_EQ(kExitOk, verify.status) << verify.err;
}

// A Package just written by build must verify as sound with all 13 entries.
TEST(KvpackVerify, AcceptsWhatBuildWrote)
{
    PackageFixture inputs(TestFolder());
    ASSERT_EQ(kExitOk, Kvpack(inputs.args).status);
    Result result = Kvpack({"verify", (inputs.out / "Setup.exe").u8string()});
    EXPECT_EQ(kExitOk, result.status) << result.err;
    EXPECT_NE(std::string::npos, result.out.find("sound: 13 entries")) << result.out;
}

// A Package made with the writer directly, to hold what kvpack build never writes.
void WriteRawPackage(const fs::path &path, const std::string &info, const std::vector<std::string> &names)
{
    // Puts the fake module first, then the archive at kModuleSize, the layout build produces, but
    // with the entries chosen by the caller.
    WriteFile(path, FakeModule());
    ArchiveWriter *writer = ArchiveWriterCreate(path.u8string().c_str(), kModuleSize, 0xFFFFFFFFu);
    ASSERT_NE(nullptr, writer);
    std::vector<uint8_t> bitmap = Bitmap(8, 8, 24);
    bitmap[0] = 'K', bitmap[1] = 'V';
    ASSERT_EQ(1, ArchiveWriterAddMemory(writer, info.data(), (uint32_t)info.size(), "KVII"));
    ASSERT_EQ(1, ArchiveWriterAddMemory(writer, bitmap.data(), (uint32_t)bitmap.size(), "KVWB"));
    // The caller's names follow KVII and KVWB, so the first of them becomes entry 3 and the next
    // entry 4.
    for (const std::string &name : names) ASSERT_EQ(1, ArchiveWriterAddMemory(writer, "data", 4, name.c_str()));
    ASSERT_EQ(0, ArchiveWriterClose(writer));
}

// One kind of damage: apply changes the sound Package built for the case, says is the expected
// piece of verify's error.
struct Damage {
    const char *what;
    std::function<void(PackageFixture &, const fs::path &package)> apply;
    const char *says;
};

// Each case builds a sound Package in its own folder, damages it, and verify must fail, name the
// damage and call the Package not sound.
TEST(KvpackVerify, FindsEveryKindOfDamage)
{
    fs::path folder = TestFolder();
    const Damage damages[] = {
        {"a flipped byte in the last entry's data",
         [](PackageFixture &, const fs::path &package) {
             std::vector<uint8_t> bytes = test_files::Read(package.u8string());
             // Three bytes from the end lies inside the data of the last entry, which the expected
             // message names as entry 13, Misc2.
             bytes[bytes.size() - 3] ^= 0x55;
             test_files::Write(package.u8string(), bytes);
         },
         "entry 13 (Misc2)"},
        {"a Package cut short",
         [](PackageFixture &, const fs::path &package) {
             std::vector<uint8_t> bytes = test_files::Read(package.u8string());
             bytes.resize(bytes.size() - 10);
             test_files::Write(package.u8string(), bytes);
         },
         "cut short"},
        {"a missing volume",
         [](PackageFixture &f, const fs::path &package) {
             // Rebuilds with noise and a 70000-byte volume size so a volume set exists, then
             // deletes the file VolumePath gives for volume 1.
             WriteFile(f.source / "noise.bin", test_files::Pattern(100000, 9, false));
             ASSERT_EQ(kExitOk, Kvpack(f.With("--volume-size", "70000")).status);
             fs::remove(VolumePath(package, 1));
         },
         "volume 1 is missing"},
        {"a licence entry missing",
         [](PackageFixture &, const fs::path &package) {
             // LicenseInfo=1 calls for KVLI as entry 3, but Src\a.txt sits there.
             WriteRawPackage(package, "[General]\r\nTitle=T\r\n[Info]\r\nLicenseInfo=1\r\n", {"Src\\a.txt"});
         },
         "entry 3 must be KVLI"},
        {"a [MiscFile] entry missing",
         [](PackageFixture &, const fs::path &package) {
             // Two [MiscFile] items call for Misc1 and Misc2 after the entries before them; only
             // Misc1 is present, so entry 5 is the one missing.
             WriteRawPackage(package, "[General]\r\nTitle=T\r\n[MiscFile]\r\nMiscFile1=x\r\nMiscFile2=y\r\n",
                             {"Src\\a.txt", "Misc1"});
         },
         "entry 5 must be Misc2"},
        {"an entry nothing reads",
         [](PackageFixture &, const fs::path &package) {
             // KVPI is present as entry 4, but no PreInfo asks for it.
             WriteRawPackage(package, "[General]\r\nTitle=T\r\n", {"Src\\a.txt", "KVPI"});
         },
         "entry 4 (KVPI)"},
        {"no title", [](PackageFixture &, const fs::path &package) { WriteRawPackage(package, "[General]\r\n", {}); },
         "no [General] Title"},
    };
    int index = 0;
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        PackageFixture inputs(folder / std::to_string(index++));
        ASSERT_EQ(kExitOk, Kvpack(inputs.args).status);
        fs::path package = inputs.out / "Setup.exe";
        damage.apply(inputs, package);
        Result result = Kvpack({"verify", package.u8string()});
        EXPECT_EQ(kExitFailed, result.status);
        EXPECT_NE(std::string::npos, result.err.find(damage.says)) << result.err;
        EXPECT_NE(std::string::npos, result.err.find("is not sound")) << result.err;
    }
}

// Each command's help succeeds and begins with its usage line; no command, an unknown command,
// list without a file, and verify with two files are usage errors.
TEST(KvpackCommands, DescribeThemselvesAndRejectUnknownUse)
{
    for (const char *command : {"build", "list", "verify"}) {
        Result help = Kvpack({command, "--help"});
        EXPECT_EQ(kExitOk, help.status) << command;
        EXPECT_EQ(0u, help.out.find(std::string("Usage: kvpack ") + command)) << help.out;
    }
    Result overall = Kvpack({"--help"});
    EXPECT_EQ(kExitOk, overall.status);
    EXPECT_NE(std::string::npos, overall.out.find("verify")) << overall.out;
    EXPECT_EQ(kExitUsage, Kvpack({}).status);
    EXPECT_EQ(kExitUsage, Kvpack({"pack"}).status);
    EXPECT_EQ(kExitUsage, Kvpack({"list"}).status);
    EXPECT_EQ(kExitUsage, Kvpack({"verify", "a", "b"}).status);
}

}  // namespace
