// kvpack verify: every entry inflated and checked, and the entry sequence checked against
// what the module reads.
#include "tools/kvpack/commands.h"
#include "tools/kvpack/command_line.h"
#include "tools/kvpack/package_checks.h"
#include "tools/kvpack/package_reading.h"

namespace fs = std::filesystem;

namespace {

const char kVerifyHelp[] =
    "Usage: kvpack verify PACKAGE\n"
    "\n"
    "Reads a Package (one file, or the first volume of a set with the others beside it) or\n"
    "an uninstall information file with the module's own reader: checks the length of\n"
    "every volume, inflates every entry and checks its size and CRC-32, and checks that\n"
    "the entries are the ones the module looks for, in its order (KVII, KVWB, KVLI and KVPI\n"
    "as [Info] asks, the source entries, then Misc1, Misc2, ... for the [MiscFile] items).\n"
    "Exit status: 0 only when all is sound, 1 otherwise, 2 wrong command line.\n";

}  // namespace

int RunVerify(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    CommandLine line;
    std::string error;
    bool parsed = ParseCommandLine(args, {}, {}, &line, &error);
    // Help is answered before the operands are counted, so --help needs no Package.
    if (parsed && line.help) {
        out << kVerifyHelp;
        return kExitOk;
    }
    if (!parsed || line.operands.size() != 1) {
        err << "kvpack verify: " << (parsed ? "give one Package" : error) << "\nTry 'kvpack verify --help'.\n";
        return kExitUsage;
    }
    fs::path path = fs::u8path(line.operands[0]);
    ReadPackage package;
    // true asks for every entry's data to be inflated and checked, not only KVII and KVWB.
    if (!ReadPackageFile(path, true, &package, &error)) {
        err << "kvpack verify: error: " << path.u8string() << ": " << error << "\n";
        return kExitFailed;
    }
    // Reading problems come first in this copy, followed by any sequence problems added to it.
    std::vector<std::string> problems = package.problems;
    // The sequence is checked only when every entry was read; after a read stopped early, the
    // positions would not be those of the file.
    if (package.entries.size() == package.entryCount) CheckPackageEntries(package, &problems);
    // The header goes to out even for an unsound file, while the problems go to err.
    PrintPackageHeader(path, package, out);
    for (const std::string &problem : problems) err << "kvpack verify: error: " << problem << "\n";
    if (!problems.empty()) {
        err << "kvpack verify: " << path.u8string() << " is not sound (" << problems.size() << " problems)\n";
        return kExitFailed;
    }
    uint64_t bytes = 0;
    // Header sizes are summed; with no problems found, every entry inflated to exactly that size.
    for (const ReadEntry &entry : package.entries) bytes += entry.size;
    out << "kvpack verify: sound: " << package.entries.size() << " entries, " << bytes
        << " bytes inflated, every size and CRC-32 matches\n";
    return kExitOk;
}
