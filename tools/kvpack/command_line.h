// Splitting a command's arguments into options and operands.
#ifndef KORVANE_KVPACK_COMMAND_LINE_H
#define KORVANE_KVPACK_COMMAND_LINE_H

#include <set>
#include <string>
#include <utility>
#include <vector>

struct CommandLine {
    std::vector<std::pair<std::string, std::string>> options;   // in the order given
    std::vector<std::string> operands;
    bool help = false;

    // The value of an option given once; the empty text when absent.
    std::string Value(const std::string &name) const;
    bool Has(const std::string &name) const;
};

// Options take a value as "--name value" or "--name=value"; "--help" and "-h" ask for
// help; "--" ends the options. Every option must be one of valued; options not in
// repeatable may be given only once. false with why in error.
bool ParseCommandLine(const std::vector<std::string> &args, const std::set<std::string> &valued,
                      const std::set<std::string> &repeatable, CommandLine *line, std::string *error);

#endif
