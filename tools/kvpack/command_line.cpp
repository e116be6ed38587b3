// The option parser shared by kvpack's commands.
#include "tools/kvpack/command_line.h"

// Answers the first value given for name. Later values of a repeatable option are reachable only
// through options.
std::string CommandLine::Value(const std::string &name) const
{
    for (const auto &option : options) {
        if (option.first == name) return option.second;
    }
    return "";
}

bool CommandLine::Has(const std::string &name) const
{
    for (const auto &option : options) {
        if (option.first == name) return true;
    }
    return false;
}

bool ParseCommandLine(const std::vector<std::string> &args, const std::set<std::string> &valued,
                      const std::set<std::string> &repeatable, CommandLine *line, std::string *error)
{
    *line = CommandLine();
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &arg = args[i];
        // A lone "-" and any argument not beginning with '-' are operands. After "--", every
        // argument is an operand, "--help" included.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line->operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help is recognised without being listed in valued.
        if (arg == "--help" || arg == "-h") {
            line->help = true;
            continue;
        }
        size_t equals = arg.find('=');
        std::string name = arg.substr(0, equals);
        if (!valued.count(name)) {
            *error = "unknown option " + name;
            return false;
        }
        std::string value;
        // "--name=" gives an empty value. Otherwise the next argument is taken as the value, even
        // when it begins with '-'.
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            *error = "option " + name + " needs a value";
            return false;
        }
        // The repeat test runs after the value is taken, so "--a x --a y" fails on the second
        // occurrence.
        if (!repeatable.count(name) && line->Has(name)) {
            *error = "option " + name + " is given twice";
            return false;
        }
        line->options.emplace_back(name, value);
    }
    return true;
}
