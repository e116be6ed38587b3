// kvpack's command dispatch and overall help.
#include "tools/kvpack/commands.h"

namespace {

const char kHelp[] =
    "Usage: kvpack COMMAND [OPTIONS]\n"
    "\n"
    "The Korvane package builder.\n"
    "\n"
    "Commands:\n"
    "  build    make a Package (or a volume set) from the module, the install information,\n"
    "           the wizard bitmap, texts, a source folder and miscellaneous files\n"
    "  list     show the header and entries of a Package\n"
    "  verify   inflate and check every entry of a Package\n"
    "\n"
    "'kvpack COMMAND --help' describes a command; docs/authoring.md describes packages.\n";

}  // namespace

int RunKvpack(const std::vector<std::string> &args, std::ostream &out, std::ostream &err)
{
    // With no command, the help goes to the error stream with the usage status.
    if (args.empty()) {
        err << kHelp;
        return kExitUsage;
    }
    const std::string &command = args[0];
    // The subcommand gets its arguments without the command word.
    std::vector<std::string> rest(args.begin() + 1, args.end());
    // Asking for help prints it to standard output and succeeds.
    if (command == "--help" || command == "-h" || command == "help") {
        out << kHelp;
        return kExitOk;
    }
    if (command == "build") return RunBuild(rest, out, err);
    if (command == "list") return RunList(rest, out, err);
    if (command == "verify") return RunVerify(rest, out, err);
    // Any other word is a usage error that points to the help.
    err << "kvpack: unknown command '" << command << "'\nTry 'kvpack --help'.\n";
    return kExitUsage;
}
