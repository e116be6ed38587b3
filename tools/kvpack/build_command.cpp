// kvpack build: options, help, and the run from checks to the written Package.
#include <ctype.h>

#include <chrono>

#include "tools/kvpack/archive_path.h"
#include "tools/kvpack/build_plan.h"
#include "tools/kvpack/commands.h"
#include "tools/kvpack/command_line.h"
#include "tools/kvpack/entry_names.h"
#include "tools/kvpack/package_output.h"

namespace fs = std::filesystem;

namespace {

// Printed for --help, and only when the command line parses.
const char kBuildHelp[] =
    "Usage: kvpack build --module KVinst28.exe --info SETUP.INI --bitmap WIZARD.BMP\n"
    "                    [--license TEXT] [--preinfo TEXT] [--source FOLDER]\n"
    "                    [--misc N=FILE]... [--volume-size SIZE]\n"
    "                    [--install-folder-room N] [--code-page N] --output PACKAGE\n"
    "\n"
    "Makes a Package: the module followed by an archive of the install information (KVII),\n"
    "the wizard bitmap (KVWB), the licence text (KVLI) and information text (KVPI) when the\n"
    "install information's [Info] LicenseInfo and PreInfo ask for them, every file and empty\n"
    "folder of the source folder (Src\\...), and the [MiscFile] files (Misc1, Misc2, ...).\n"
    "\n"
    "  --module FILE         the module, exactly 69632 bytes\n"
    "  --info FILE           the install information (INI text)\n"
    "  --bitmap FILE         the wizard bitmap, an uncompressed BMP file\n"
    "  --license FILE        the licence text; needed exactly when [Info] LicenseInfo is set\n"
    "  --preinfo FILE        the information text; needed exactly when [Info] PreInfo is set\n"
    "  --source FOLDER       the files to install into the install folder\n"
    "  --misc N=FILE         the file of [MiscFile] MiscFileN; one for every item\n"
    "  --volume-size SIZE    cut the Package into volumes of SIZE bytes (suffix K or M for\n"
    "                        KiB or MiB; at least 69649); volumes after the first replace the\n"
    "                        output's extension with .001, .002, ...\n"
    "  --install-folder-room N\n"
    "                        the longest install folder the source paths must fit under\n"
    "                        (default 64 characters)\n"
    "  --code-page N         the Windows ANSI code page of non-ASCII file names (for example\n"
    "                        949 for Korean); without it names must be ASCII\n"
    "  --output FILE, -o FILE\n"
    "                        the Package to write\n"
    "\n"
    "Every input is checked before anything is written; kvpack names each problem and\n"
    "leaves no output behind. Entries carry their files' last-write times (local time) and\n"
    "the file versions of their version resources. Exit status: 0 written, 1 refused or\n"
    "failed, 2 wrong command line.\n";

// SIZE: decimal bytes, or with K or M for KiB or MiB; below 0xFFFFFFFF.
bool ParseVolumeSize(const std::string &text, uint32_t *size)
{
    // At most 10 digits, so stoull cannot overflow and even 9999999999 times 1048576 fits in 64
    // bits. For example "64K" gives 65536, while "4096M" (4294967296) and "4294967295" are
    // refused.
    size_t digits = 0;
    while (digits < text.size() && isdigit((unsigned char)text[digits])) digits++;
    if (digits == 0 || digits > 10) return false;
    uint64_t value = std::stoull(text.substr(0, digits));
    std::string unit = text.substr(digits);
    if (unit == "K" || unit == "k") value *= 1024;
    else if (unit == "M" || unit == "m") value *= 1024 * 1024;
    else if (!unit.empty()) return false;
    if (value >= 0xFFFFFFFFull) return false;
    *size = (uint32_t)value;
    return true;
}

bool ParseNumber(const std::string &text, long low, long high, long *value)
{
    // At most 9 digits, only 0-9 (no sign or spaces), so stol fits even a 32-bit long.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = std::stol(text);
    return *value >= low && *value <= high;
}

// The options into BuildOptions; false with why in error.
bool ReadOptions(const CommandLine &line, BuildOptions *options, std::string *error)
{
    // The four required options are checked in this order, and the first missing one is named.
    for (const char *required : {"--module", "--info", "--bitmap", "--output"}) {
        if (!line.Has(required)) {
            *error = std::string("missing ") + required;
            return false;
        }
    }
    if (!line.operands.empty()) {
        *error = "unexpected argument " + line.operands[0];
        return false;
    }
    // Each value is taken as UTF-8.
    auto path = [&line](const char *name) { return fs::u8path(line.Value(name)); };
    options->module = path("--module");
    options->info = path("--info");
    options->bitmap = path("--bitmap");
    options->license = path("--license");
    options->preinfo = path("--preinfo");
    options->source = path("--source");
    options->output = path("--output");
    // --misc may repeat, so every occurrence is read from line.options. For example "3=readme.txt"
    // gives misc[3]; "0=x", "3=" and "x" are refused.
    for (const auto &[name, value] : line.options) {
        if (name != "--misc") continue;
        size_t equals = value.find('=');
        long n;
        if (equals == std::string::npos || !ParseNumber(value.substr(0, equals), 1, 999999, &n) ||
            equals + 1 == value.size()) {
            *error = "--misc takes N=FILE with N the [MiscFile] item number, not " + value;
            return false;
        }
        // emplace leaves the first entry in place and reports false when the number was already
        // given.
        if (!options->misc.emplace((int)n, fs::u8path(value.substr(equals + 1))).second) {
            *error = "--misc " + std::to_string(n) + "= is given twice";
            return false;
        }
    }
    if (line.Has("--volume-size") && !ParseVolumeSize(line.Value("--volume-size"), &options->volumeSize)) {
        *error = "--volume-size takes a number of bytes below 4 GiB, optionally with K or M, not " +
                 line.Value("--volume-size");
        return false;
    }
    long number;
    if (line.Has("--install-folder-room")) {
        if (!ParseNumber(line.Value("--install-folder-room"), 3, 240, &number)) {
            *error = "--install-folder-room takes a number of characters from 3 to 240";
            return false;
        }
        // Only taken from 3 to 240.
        options->installFolderRoom = (size_t)number;
    }
    if (line.Has("--code-page")) {
        if (!ParseNumber(line.Value("--code-page"), 1, 65535, &number)) {
            *error = "--code-page takes a code page number, such as 949";
            return false;
        }
        options->codePage = (int)number;
    }
    return true;
}

std::string Count(size_t n, const char *one, const char *many)
{
    // For example Count(1, ...) gives "1 source file" and Count(2, ...) gives "2 source files".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void ReportWritten(const WrittenPackage &written, const BuildPlan &plan, uint32_t volumeSize, double seconds,
                   std::ostream &out)
{
    out << "kvpack build: wrote ";
    if (written.files.size() == 1) {
        out << fs::path(written.files[0]).make_preferred().u8string();
    } else {
        out << "a set of " << written.files.size() << " volumes of " << volumeSize << " bytes:";
        for (const fs::path &file : written.files) out << " " << fs::path(file).make_preferred().u8string();
    }
    char time[32];
    snprintf(time, sizeof time, "%.2f", seconds);
    // Information entries are whatever the plan's source files, folders and miscellaneous files
    // leave over: 20 entries with 15 files, 1 folder and 2 misc files give 2.
    size_t information = written.entryCount - plan.sourceFiles - plan.sourceFolders - plan.miscFiles;
    out << "\n  " << written.totalSize << " bytes, " << written.entryCount << " entries ("
        << Count(information, "information entry", "information entries") << ", "
        << Count(plan.sourceFiles, "source file", "source files") << ", "
        << Count(plan.sourceFolders, "empty folder", "empty folders") << ", "
        << Count(plan.miscFiles, "miscellaneous file", "miscellaneous files") << ") in " << time << " s\n";
}

// A volume file of an earlier, longer set that the new Package does not replace.
void WarnAboutOldVolumes(const WrittenPackage &written, const fs::path &output, std::ostream &err)
{
    std::error_code error;
    // files.size() is the number just past the last volume written: one file checks .001, three
    // check .003. next equals output when the output has no dot, and that case is skipped.
    fs::path next = VolumePath(output, (int)written.files.size());
    if (next != output && fs::exists(next, error)) {
        err << "kvpack build: warning: " << next.u8string()
            << " is left from an earlier build and is not part of this Package; delete it\n";
    }
}

}  // namespace

int RunBuild(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    // -o is mapped to --output before parsing, so the parser and ReadOptions only deal with long
    // names.
    std::vector<std::string> normalized = args;
    for (std::string &arg : normalized) {
        if (arg == "-o") arg = "--output";
    }
    CommandLine line;
    std::string error;
    // The first list holds the options that take a value; the second names --misc, the one option
    // ReadOptions reads occurrence by occurrence from line.options.
    bool parsed = ParseCommandLine(normalized,
                                   {"--module", "--info", "--bitmap", "--license", "--preinfo", "--source", "--misc",
                                    "--volume-size", "--install-folder-room", "--code-page", "--output"},
                                   {"--misc"}, &line, &error);
    // Help wins over missing options, but only when the command line parsed; otherwise it is a
    // usage error.
    if (parsed && line.help) {
        out << kBuildHelp;
        return kExitOk;
    }
    BuildOptions options;
    if (!parsed || !ReadOptions(line, &options, &error)) {
        err << "kvpack build: " << error << "\n" << "Try 'kvpack build --help'.\n";
        return kExitUsage;
    }

    // The time reported covers planning and writing, not option parsing.
    auto start = std::chrono::steady_clock::now();
    BuildPlan plan;
    Problems problems;
    bool sound = PlanBuild(options, &plan, &problems);
    // Problems are printed even when the plan is sound, so any that do not stop the build are
    // still shown.
    problems.Print(err, "kvpack build");
    if (!sound) {
        err << "kvpack build: nothing was written\n";
        return kExitFailed;
    }
    WrittenPackage written;
    // Reached only when every check passed; a write error is reported with the output path.
    if (!WritePackage(plan.module, plan.entries, options.output, options.volumeSize, &written, &error)) {
        err << "kvpack build: error: " << options.output.u8string() << ": " << error << "; nothing was written\n";
        return kExitFailed;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReportWritten(written, plan, options.volumeSize, seconds, out);
    // The warning comes after the report and does not change the exit status.
    WarnAboutOldVolumes(written, options.output, err);
    return kExitOk;
}
