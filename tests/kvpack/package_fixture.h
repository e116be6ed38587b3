// A complete set of Package inputs in a test folder, with the kvpack build arguments for
// them, for tests that build Packages and change one thing at a time.
#ifndef KORVANE_TESTS_KVPACK_PACKAGE_FIXTURE_H
#define KORVANE_TESTS_KVPACK_PACKAGE_FIXTURE_H

#include "executable_images.h"
#include "package_inputs.h"

namespace kvtest {

constexpr int64_t kJanuary2023 = 1673776800;   // 2023-01-15 10:00:00 UTC
constexpr int64_t kJuly2023 = 1689415203;      // 2023-07-15 10:00:03 UTC

// MiscFile1 and MiscFile2 pair with the "--misc 1=" and "--misc 2=" arguments built below.
const char kInstallInformation[] =
    "[General]\r\n"
    "Title=Korvane Test\r\n"
    "Language=1\r\n"
    "DefInstallFolder={ProgramFiles}\\Korvane Test\r\n"
    "[Info]\r\n"
    "LicenseInfo=1\r\n"
    "PreInfo=1\r\n"
    "[MiscFile]\r\n"
    "MiscFile1={WinSysDir}\\kvshared.dll,1,0,1\r\n"
    "MiscFile2={InstallDir}\\notes.txt,2,1\r\n";

// root holds the module, the install information, the bitmap and the texts. src is the tree passed
// to --source, and out receives Setup.exe.
struct PackageFixture {
    fs::path root, out, source;
    std::vector<std::string> args;

    explicit PackageFixture(const fs::path &folder) : root(folder), out(folder / "out"), source(folder / "src")
    {
        fs::create_directories(out);
        WriteFile(root / "KVinst28.exe", FakeModule());
        WriteFile(root / "setup.ini", std::string(kInstallInformation));
        // The wizard bitmap is 8 bits per pixel with a palette, a kind the wizard bitmap test
        // accepts.
        WriteFile(root / "wizard.bmp", Bitmap(110, 280, 8));
        WriteFile(root / "license.txt", std::string("Licence line 1\nLicence line 2\r\nLine 3\n"));
        WriteFile(root / "readme.txt", std::string("Read me first.\n"));
        WriteFile(source / "readme.txt", std::string("Installed read-me.\r\n"));
        // By byte value, 'Z' (0x5A) comes before 'a' (0x61), and '-' (0x2D) before '\\' (0x5C). So
        // "bin-x.txt" comes before everything under "bin\\".
        WriteFile(source / "Z.txt", std::string("capital Z sorts before small a\r\n"));
        WriteFile(source / "a.txt", std::string("a\r\n"));
        WriteFile(source / "bin-x.txt", std::string("'-' sorts before '\\'\r\n"));
        WriteFile(source / "bin" / "tool.exe", images::BuildPe(images::PeLayout()));
        WriteFile(source / "bin" / "data.bin", test_files::Pattern(5000, 3, false));
        // An empty folder with no files in it, created under docs.
        fs::create_directories(source / "docs" / "empty");
        // kvshared.dll is built from a PeLayout given a languages list. tool.exe uses the default
        // layout.
        images::PeLayout shared;
        shared.languages = {{0x409, 0x00020005, 0x00000001}};
        WriteFile(root / "misc" / "kvshared.dll", images::BuildPe(shared));
        WriteFile(root / "misc" / "notes.txt", std::string("Notes.\r\n"));
        // Order matters here: SetTimes stamps everything with kJanuary2023 first, then tool.exe
        // alone gets kJuly2023. Swapping the two lines would overwrite the later time.
        SetTimes(kJanuary2023);
        SetFileTime(source / "bin" / "tool.exe", kJuly2023);
        // Every path is absolute. Each --misc value is "number=path", where the number names the
        // MiscFile key it supplies.
        args = {"build",
                "--module", P("KVinst28.exe"),
                "--info", P("setup.ini"),
                "--bitmap", P("wizard.bmp"),
                "--license", P("license.txt"),
                "--preinfo", P("readme.txt"),
                "--source", source.u8string(),
                "--misc", "1=" + P("misc/kvshared.dll"),
                "--misc", "2=" + P("misc/notes.txt"),
                "--output", (out / "Setup.exe").u8string()};
    }

    // fs::u8path keeps relative names outside ASCII intact on Windows.
    std::string P(const std::string &relative) const { return (root / fs::u8path(relative)).u8string(); }

    // Every file and folder under root gets the same last-write time.
    void SetTimes(int64_t unixSeconds) const
    {
        // The iteration is recursive and covers folders as well as files, including docs/empty.
        for (const auto &item : fs::recursive_directory_iterator(root)) SetFileTime(item.path(), unixSeconds);
    }

    // The arguments without option (and its value); with misc, only the --misc of that item.
    std::vector<std::string> Without(const std::string &option, const std::string &misc = "") const
    {
        std::vector<std::string> result;
        for (size_t i = 0; i < args.size(); i++) {
            // An option is dropped only when a value follows it; a trailing option with no value
            // is kept. With misc "2", the prefix tested is "2=", so "--misc 2=…/notes.txt" goes
            // but "--misc 1=…" and a value like "20=…" stay.
            bool drop = args[i] == option && i + 1 < args.size() &&
                        (misc.empty() || args[i + 1].compare(0, misc.size() + 1, misc + "=") == 0);
            // Skipping i drops the option's value together with the option.
            if (drop) i++;
            else result.push_back(args[i]);
        }
        return result;
    }

    // The arguments with option set to value (replacing a previous value).
    std::vector<std::string> With(const std::string &option, const std::string &value) const
    {
        // Without is called with no misc, so it removes every occurrence of the option.
        // With("--misc", v) therefore leaves only the new misc pair, placed at the end.
        std::vector<std::string> result = Without(option);
        result.push_back(option);
        result.push_back(value);
        return result;
    }
};

// args is taken by value, so the caller's vector is left unchanged.
inline std::vector<std::string> Plus(std::vector<std::string> args, const std::vector<std::string> &more)
{
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

}  // namespace kvtest

#endif
