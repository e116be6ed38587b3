// kvpack list: the archive header and one line per entry of a Package or volume set.
#include <stdio.h>

#include "tools/kvpack/commands.h"
#include "tools/kvpack/command_line.h"
#include "tools/kvpack/package_reading.h"

namespace fs = std::filesystem;

namespace {

const char kListHelp[] =
    "Usage: kvpack list PACKAGE\n"
    "\n"
    "Shows the archive header of a Package (or of the first volume of a set, or of an\n"
    "uninstall information file) and every entry: uncompressed and stored size, CRC-32,\n"
    "date and time, file version and name. Nothing is inflated; 'kvpack verify' checks\n"
    "the data. Exit status: 0 listed, 1 unreadable, 2 wrong command line.\n";

}  // namespace

int RunList(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    CommandLine line;
    std::string error;
    bool parsed = ParseCommandLine(args, {}, {}, &line, &error);
    // Help is checked before the operand count, so "list --help extra" still prints help.
    if (parsed && line.help) {
        out << kListHelp;
        return kExitOk;
    }
    // Exactly one operand is accepted. A parse error reports the parser's message; otherwise the
    // message asks for one Package.
    if (!parsed || line.operands.size() != 1) {
        err << "kvpack list: " << (parsed ? "give one Package" : error) << "\nTry 'kvpack list --help'.\n";
        return kExitUsage;
    }
    fs::path path = fs::u8path(line.operands[0]);
    ReadPackage package;
    if (!ReadPackageFile(path, false, &package, &error)) {
        err << "kvpack list: error: " << path.u8string() << ": " << error << "\n";
        return kExitFailed;
    }
    PrintPackageHeader(path, package, out);
    out << "        size      stored  crc32     date       time      version          name\n";
    for (const ReadEntry &entry : package.entries) {
        char fields[96];
        // The fixed columns fit the 96-byte buffer. The name is written separately, so a long name
        // is never cut by it.
        snprintf(fields, sizeof fields, "  %10u  %10u  %08x  %s  %-15s  ", entry.size, entry.stored, entry.crc,
                 FormatDosDateTime(entry.dateTime).c_str(), FormatVersion(entry.versionMS, entry.versionLS).c_str());
        out << fields << entry.name << "\n";
    }
    // Problems are printed after the listing, as warnings.
    for (const std::string &problem : package.problems) err << "kvpack list: warning: " << problem << "\n";
    // The status is a failure when fewer entries were read than the header announces, even though
    // those read were listed.
    return package.entries.size() == package.entryCount ? kExitOk : kExitFailed;
}
