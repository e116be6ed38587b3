// What is wrong with a build's inputs, gathered so that one run reports all of it.
#ifndef KORVANE_KVPACK_PROBLEMS_H
#define KORVANE_KVPACK_PROBLEMS_H

#include <ostream>
#include <string>
#include <vector>

class Problems {
public:
    // subject is the file or option concerned; text says what is wrong and what to do.
    void Error(const std::string &subject, const std::string &text) { errors_.push_back(subject + ": " + text); }
    void Warning(const std::string &subject, const std::string &text) { warnings_.push_back(subject + ": " + text); }

    bool HasErrors() const { return !errors_.empty(); }
    const std::vector<std::string> &Errors() const { return errors_; }

    // Writes the warnings and then the errors, one per line, prefixed with command.
    void Print(std::ostream &out, const std::string &command) const
    {
        for (const std::string &w : warnings_) out << command << ": warning: " << w << "\n";
        for (const std::string &e : errors_) out << command << ": error: " << e << "\n";
    }

private:
    std::vector<std::string> errors_;
    std::vector<std::string> warnings_;
};

#endif
