// kvpack build refuses unsound inputs before writing anything: each refusal names the file
// at fault, and no output, volume or temporary file is left behind; a failure while
// writing leaves an earlier Package as it was.
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "package_fixture.h"
#include "tools/kvpack/package_output.h"

namespace {

using namespace kvtest;

// One case of the refusal table: what labels the case in the test trace, arrange sets up the
// fixture for the fault, and says holds the text pieces the error output must contain.
struct Refusal {
    const char *what;
    // Changes the inputs; answers the arguments to run with.
    std::function<std::vector<std::string>(PackageFixture &)> arrange;
    std::vector<std::string> says;   // parts of the error output
};

// Rewrites setup.ini with one piece of the install information swapped, then answers the fixture's
// unchanged arguments.
std::vector<std::string> ReplaceInfo(PackageFixture &f, const std::string &from, const std::string &to)
{
    // Starts from kInstallInformation each time, not from the file on disk, so a second call in
    // the same case would drop the first call's change.
    std::string text = kInstallInformation;
    size_t at = text.find(from);
    // EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void, and this one returns the argument list.
    EXPECT_NE(std::string::npos, at) << from;
    text.replace(at, from.size(), to);
    WriteFile(f.root / "setup.ini", text);
    return f.args;
}

// Builds the whole table of refusals; the cases that need names, links or pipes a Linux file
// system allows are added only when not building for Windows.
std::vector<Refusal> Refusals()
{
    std::vector<Refusal> cases = {
        {"module that does not exist",
         [](PackageFixture &f) { return f.With("--module", f.P("nowhere.exe")); }, {"nowhere.exe", "cannot be read"}},
        {"module one byte short",
         [](PackageFixture &f) { WriteFile(f.root / "KVinst28.exe", FakeModule(kModuleSize - 1)); return f.args; },
         {"KVinst28.exe", "69631 bytes", "exactly 69632"}},
        {"module that is no program",
         [](PackageFixture &f) {
             // A module of the right size whose first byte is no longer 'M', so only the missing
             // "MZ" signature can be the fault.
             std::vector<uint8_t> module = FakeModule();
             module[0] = 'X';
             WriteFile(f.root / "KVinst28.exe", module);
             return f.args;
         },
         {"KVinst28.exe", "\"MZ\""}},
        {"licence text asked for but not given",
         [](PackageFixture &f) { return f.Without("--license"); }, {"setup.ini", "LicenseInfo", "--license"}},
        {"licence text given but not asked for",
         [](PackageFixture &f) { return ReplaceInfo(f, "LicenseInfo=1", "LicenseInfo=0"); },
         {"license.txt", "LicenseInfo=1"}},
        {"information text asked for but not given",
         [](PackageFixture &f) { return f.Without("--preinfo"); }, {"setup.ini", "PreInfo", "--preinfo"}},
        {"information text given but not asked for",
         [](PackageFixture &f) { return ReplaceInfo(f, "PreInfo=1\r\n", ""); }, {"readme.txt", "PreInfo=1"}},
        {"[MiscFile] item without its file",
         [](PackageFixture &f) { return f.Without("--misc", "2"); }, {"setup.ini", "MiscFile2 has no file", "--misc 2="}},
        {"file without its [MiscFile] item",
         [](PackageFixture &f) { return Plus(f.args, {"--misc", "3=" + f.P("readme.txt")}); },
         {"readme.txt", "no [MiscFile] MiscFile3"}},
        {"gap in the [MiscFile] numbering",
         [](PackageFixture &f) {
             // Renames MiscFile2 to MiscFile3 and, on the next line, supplies its file as --misc
             // 3, leaving MiscFile1 followed by MiscFile3 with no MiscFile2.
             ReplaceInfo(f, "MiscFile2=", "MiscFile3=");
             return Plus(f.Without("--misc", "2"), {"--misc", "3=" + f.P("misc/notes.txt")});
         },
         {"setup.ini", "MiscFile3 comes after a gap", "MiscFile2 is missing"}},
        {"[MiscFile] item the module never reads",
         [](PackageFixture &f) { return ReplaceInfo(f, "MiscFile2=", "MiscFile02="); },
         {"setup.ini", "MiscFile02 is never read"}},
        {"[MiscFile] item without destination",
         [](PackageFixture &f) { return ReplaceInfo(f, "MiscFile1={WinSysDir}\\kvshared.dll", "MiscFile1= "); },
         {"setup.ini", "MiscFile1 has no destination"}},
        {"empty title", [](PackageFixture &f) { return ReplaceInfo(f, "Title=Korvane Test", "Title=\"\""); },
         {"setup.ini", "[General] Title is missing or empty"}},
        {"no title", [](PackageFixture &f) { return ReplaceInfo(f, "Title=Korvane Test\r\n", ""); },
         {"setup.ini", "[General] Title is missing or empty"}},
        {"title with a backslash",
         [](PackageFixture &f) { return ReplaceInfo(f, "Title=Korvane Test", "Title=Korvane\\Test"); },
         {"setup.ini", "backslash"}},
        {"bitmap that is no BMP",
         [](PackageFixture &f) { WriteFile(f.root / "wizard.bmp", std::string(100, 'x')); return f.args; },
         {"wizard.bmp", "not a BMP file"}},
        {"output over the install information",
         [](PackageFixture &f) { return f.With("--output", f.P("setup.ini")); },
         {"setup.ini", "the install information", "overwrite"}},
        {"volume over a miscellaneous file",
         [](PackageFixture &f) {
             // Places a file in the output folder under the name a volume would take, then gives
             // it as miscellaneous file 2 with a volume size set, so the build's own volume would
             // land on its input.
             WriteFile(f.out / "Setup.001", std::string("a file that happens to be named like a volume\r\n"));
             return Plus(f.Without("--misc", "2"), {"--misc", "2=" + (f.out / "Setup.001").u8string(),
                                                    "--volume-size", "100000"});
         },
         {"Setup.001", "miscellaneous file 2", "overwrite"}},
        {"output inside the source folder",
         [](PackageFixture &f) { return f.With("--output", (f.source / "Setup.exe").u8string()); },
         {"Setup.exe", "inside the source folder"}},
        {"output folder missing",
         [](PackageFixture &f) { return f.With("--output", (f.root / "nowhere" / "Setup.exe").u8string()); },
         {"nowhere", "does not exist"}},
        {"volume too small for the module and the header",
         [](PackageFixture &f) { return f.With("--volume-size", "69648"); }, {"--volume-size", "69649"}},
        {"volume set without an extension to number",
         [](PackageFixture &f) {
             // An output named plain "Setup" leaves no extension to replace with volume numbers,
             // so "--volume-size 1M" cannot be honoured.
             return Plus(f.With("--output", (f.out / "Setup").u8string()), {"--volume-size", "1M"});
         },
         {"Setup", "no extension"}},
        {"source folder missing",
         [](PackageFixture &f) { return f.With("--source", f.P("nowhere")); }, {"nowhere", "is not a folder"}},
        {"folder too long for Windows",
         [](PackageFixture &f) {
             // A source folder name of 190 characters, long enough that the folder path under the
             // install folder is refused.
             WriteFile(f.source / std::string(190, 'd') / "x.txt", std::string("x"));
             return f.args;
         },
         {std::string(190, 'd'), "Windows allows for a folder path"}},
        {"destination too long for the uninstaller",
         [](PackageFixture &f) {
             // The folder (150) stays short enough, but with the 40-character file name the
             // installed path passes the uninstaller's limit, so the message must name the file,
             // not the folder.
             WriteFile(f.source / fs::u8path(std::string(150, 'd') + "/" + std::string(40, 'f')), std::string("x"));
             return f.args;
         },
         {std::string(40, 'f'), "the uninstaller can record"}},
    };
#ifndef _WIN32
    // Names a Linux file system holds but Windows cannot.
    struct Name {
        // name is the file to create in the source folder; says is the piece of the refusal
        // expected for it.
        const char *name, *says;
    };
    // Each name is legal on Linux but not on Windows: a colon, a question mark, a trailing dot, a
    // backslash, a leading blank, and a reserved device name.
    for (Name n : {Name{"a:b.txt", "':'"}, Name{"what?.txt", "'?'"}, Name{"trailing.", "a blank or a dot"},
                   Name{"back\\slash.txt", "backslash"}, Name{" leading.txt", "begins with a blank"},
                   Name{"CON.txt", "device"}}) {
        cases.push_back({n.name,
                         [n](PackageFixture &f) {
                             WriteFile(f.source / n.name, std::string("x"));
                             return f.args;
                         },
                         {n.name, n.says}});
    }
    cases.push_back({"a link to a folder that contains it",
                     [](PackageFixture &f) {
                         // A link inside the source tree pointing back at the source folder, so
                         // walking the tree would loop without end.
                         fs::create_directory_symlink(f.source, f.source / "bin" / "loop");
                         return f.args;
                     },
                     {"loop", "contains it"}});
    cases.push_back({"a named pipe",
                     [](PackageFixture &f) {
                         // mkfifo answers 0 on success; a pipe is neither a regular file nor a
                         // folder.
                         EXPECT_EQ(0, mkfifo((f.source / "pipe").c_str(), 0600));
                         return f.args;
                     },
                     {"pipe", "neither a file nor a folder"}});
    cases.push_back({"names that differ only in case",
                     [](PackageFixture &f) {
                         // Adds a name that matches an existing one except for letter case, so the
                         // expected message names both spellings.
                         WriteFile(f.source / "README.TXT", std::string("x"));
                         return f.args;
                     },
                     {"README.TXT", "readme.txt", "letter case"}});
#endif
    return cases;
}

// For every refusal, the run must fail, name the fault, say that nothing was written, and leave
// the output folder, the fixture root and setup.ini byte for byte as they were.
TEST(KvpackBuildRefusals, NamesTheFileAndWritesNothing)
{
    fs::path folder = TestFolder();
    // Numbers the per-case folders so each case works on fresh inputs, untouched by the changes an
    // earlier case made.
    int index = 0;
    for (const Refusal &refusal : Refusals()) {
        SCOPED_TRACE(refusal.what);
        PackageFixture inputs(folder / std::to_string(index++));
        std::vector<std::string> args = refusal.arrange(inputs);
        // Listings taken after arrange, so any files the case itself created are part of the
        // expected state.
        std::vector<std::string> before = Listing(inputs.out), rootBefore = Listing(inputs.root);
        // Kept so the check at the end can show that setup.ini is never written, not even when the
        // output was aimed at it.
        std::vector<uint8_t> info = test_files::Read(inputs.P("setup.ini"));

        Result result = Kvpack(args);
        EXPECT_EQ(kExitFailed, result.status);
        for (const std::string &part : refusal.says) {
            EXPECT_NE(std::string::npos, result.err.find(part)) << "missing \"" << part << "\" in:\n" << result.err;
        }
        // Every refusal, whatever its cause, must also state that nothing was written.
        EXPECT_NE(std::string::npos, result.err.find("nothing was written")) << result.err;
        EXPECT_EQ(before, Listing(inputs.out));
        EXPECT_EQ(rootBefore, Listing(inputs.root));
        EXPECT_EQ(info, test_files::Read(inputs.P("setup.ini")));
    }
}

// Three independent faults in one run, a short module, a bad bitmap and a missing licence, must
// all appear in the same error output rather than only the first one found.
TEST(KvpackBuildRefusals, ReportsEveryProblemOfARunAtOnce)
{
    PackageFixture inputs(TestFolder());
    WriteFile(inputs.root / "KVinst28.exe", FakeModule(100));
    WriteFile(inputs.root / "wizard.bmp", std::string(100, 'x'));
    Result result = Kvpack(inputs.Without("--license"));
    EXPECT_EQ(kExitFailed, result.status);
    EXPECT_NE(std::string::npos, result.err.find("100 bytes")) << result.err;
    EXPECT_NE(std::string::npos, result.err.find("not a BMP file")) << result.err;
    EXPECT_NE(std::string::npos, result.err.find("--license FILE")) << result.err;
}

// One malformed command line: change is appended to the fixture's arguments, says is the expected
// piece of the usage error.
struct UsageCase {
    std::vector<std::string> change;   // option and value, or one argument to add
    const char *says;
};

// Malformed command lines end with kExitUsage, a different status from the kExitFailed of input
// refusals, and produce no output file.
TEST(KvpackBuildRefusals, RejectsMalformedCommandLines)
{
    PackageFixture inputs(TestFolder());
    const UsageCase cases[] = {
        {{"--volume-size", "12X"}, "--volume-size takes"},
        {{"--volume-size", "4294967295"}, "--volume-size takes"},
        {{"--misc", "1"}, "--misc takes N=FILE"},
        {{"--misc", "x=file"}, "--misc takes N=FILE"},
        {{"--misc", "1=" + inputs.P("readme.txt")}, "--misc 1= is given twice"},
        {{"--install-folder-room", "2"}, "--install-folder-room takes"},
        {{"--code-page", "cp949"}, "--code-page takes"},
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"--info", "second.ini"}, "--info is given twice"},
        {{"stray"}, "unexpected argument stray"},
    };
    // Every case starts from the same valid fixture arguments plus one change, so the change alone
    // is what is rejected.
    for (const UsageCase &c : cases) {
        SCOPED_TRACE(c.says);
        Result result = Kvpack(Plus(inputs.args, c.change));
        EXPECT_EQ(kExitUsage, result.status);
        EXPECT_NE(std::string::npos, result.err.find(c.says)) << result.err;
    }
    // Removes a required option rather than adding one, so it is checked outside the table.
    Result missing = Kvpack(inputs.Without("--module"));
    EXPECT_EQ(kExitUsage, missing.status);
    EXPECT_NE(std::string::npos, missing.err.find("missing --module")) << missing.err;
    // After all the usage errors above, the output folder must still be empty.
    EXPECT_TRUE(Listing(inputs.out).empty());
}

// A write that stops half-way (here: an interrupt) removes what it wrote and leaves the
// earlier Package, volumes included, exactly as it was.
TEST(KvpackBuildRefusals, AnInterruptedBuildLeavesTheEarlierPackage)
{
    PackageFixture inputs(TestFolder());
    // 100000 bytes of noise at 70000 bytes per volume make a first Package that spans volumes.
    std::vector<std::string> args = inputs.With("--volume-size", "70000");
    WriteFile(inputs.source / "noise.bin", test_files::Pattern(100000, 9, false));
    ASSERT_EQ(kExitOk, Kvpack(args).status);
    std::vector<std::string> before = Listing(inputs.out);
    // Three files in the output folder confirm the first build made a volume set before the
    // interrupted second one runs.
    ASSERT_EQ(3u, before.size());
    std::vector<uint8_t> first = test_files::Read((inputs.out / "Setup.exe").u8string());

    // Larger noise makes the second build differ from the first, so anything it left behind would
    // show in the listing or the bytes of Setup.exe.
    WriteFile(inputs.source / "noise.bin", test_files::Pattern(300000, 10, false));
    // The flag is set only around this one run and cleared right after, so later runs in the
    // process write normally.
    gWriteInterrupted = 1;
    Result result = Kvpack(args);
    gWriteInterrupted = 0;
    EXPECT_EQ(kExitFailed, result.status);
    EXPECT_NE(std::string::npos, result.err.find("interrupted; nothing was written")) << result.err;
    EXPECT_EQ(before, Listing(inputs.out));
    EXPECT_EQ(first, test_files::Read((inputs.out / "Setup.exe").u8string()));
}

// A set cannot have more than 255 volumes; finding that out takes writing them, and every
// one of them is removed again.
TEST(KvpackBuildRefusals, ASetOfMoreThan255VolumesFailsAndLeavesNoVolume)
{
    PackageFixture inputs(TestFolder());
    // Even 255 volumes of 69649 bytes hold only 254 × 69649 + 69649 bytes, less than the noise
    // alone, so the set must go past 255 volumes.
    WriteFile(inputs.source / "noise.bin", test_files::Pattern(254 * 69649 + 100000, 11, false));
    Result result = Kvpack(inputs.With("--volume-size", "69649"));
    EXPECT_EQ(kExitFailed, result.status);
    EXPECT_NE(std::string::npos, result.err.find("more than 255 volumes")) << result.err;
    // Every volume written before the limit was reached must have been removed again.
    EXPECT_TRUE(Listing(inputs.out).empty());
    // The fixture root must hold exactly its inputs and the out folder, with no temporary file
    // left beside them.
    EXPECT_EQ((std::vector<std::string>{"KVinst28.exe", "license.txt", "misc", "out", "readme.txt", "setup.ini",
                                        "src", "wizard.bmp"}),
              Listing(inputs.root));
}

}  // namespace
