// kvpack's commands, each taking its arguments (after the command name) and writing its
// report to out and its problems to err; each answers the process exit code.
#ifndef KORVANE_KVPACK_COMMANDS_H
#define KORVANE_KVPACK_COMMANDS_H

#include <ostream>
#include <string>
#include <vector>

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;   // inputs refused, writing failed, or a Package found unsound
constexpr int kExitUsage = 2;    // the command line itself is wrong

// The whole program: args are the arguments after the program name.
int RunKvpack(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

int RunBuild(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int RunList(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);
int RunVerify(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

#endif
