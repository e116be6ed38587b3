// File names turned into the ANSI bytes that the module on the target Windows will see.
#ifndef KORVANE_KVPACK_NAME_ENCODING_H
#define KORVANE_KVPACK_NAME_ENCODING_H

#include <filesystem>
#include <string>

// Code page 0 takes ASCII names only, so that a Package does not depend on the code page
// of the machine that built it; any other number is a Windows ANSI code page (874, 932,
// 936, 949, 950, 1250 to 1258) to which names are converted, exactly or not at all.
// On POSIX the file system's names are taken as UTF-8.
class NameEncoder {
public:
    // An empty text when the code page can be used here, else why not.
    std::string Start(int codePage);

    // The name's bytes in the code page; false (and why in problem) when it has none
    // there, or when a converted character would contain a backslash byte, which the
    // module would take for a folder separator.
    bool Encode(const std::filesystem::path &name, std::string *bytes, std::string *problem) const;

    int CodePage() const { return codePage_; }

private:
    int codePage_ = 0;
};

#endif
