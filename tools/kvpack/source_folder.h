// The source folder: every file and empty folder in it, named and ordered as entries.
#ifndef KORVANE_KVPACK_SOURCE_FOLDER_H
#define KORVANE_KVPACK_SOURCE_FOLDER_H

#include <filesystem>
#include <string>
#include <vector>

#include "tools/kvpack/name_encoding.h"
#include "tools/kvpack/problems.h"

struct SourceItem {
    std::string relative;          // ANSI bytes, parts separated by backslashes
    std::filesystem::path path;    // the file or folder on disk
    bool folder;                   // an empty folder

    // "Src\" + relative, with a trailing backslash for a folder.
    std::string EntryName() const;
};

// The files below root and the folders that hold nothing, sorted by the byte values of
// their entry names. Folders that hold something get no entry of their own: the module
// creates the folders of every file it installs. Symbolic links are followed (a loop is
// an error). Every name that cannot be packaged (SourcePathProblem, NameEncoder) and
// every item that is neither a file nor a folder is reported in problems; two names of
// one folder that differ only in the case of ASCII letters are too, since Windows would
// make them one file.
std::vector<SourceItem> ScanSourceFolder(const std::filesystem::path &root, const NameEncoder &encoder,
                                         size_t installFolderRoom, Problems *problems);

#endif
