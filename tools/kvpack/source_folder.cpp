// Walking the source folder: names converted and checked, folders followed once, empty
// folders kept as entries, everything sorted by entry name.
#include "tools/kvpack/source_folder.h"

#include <ctype.h>

#include <algorithm>
#include <map>
#include <system_error>

#include "tools/kvpack/entry_names.h"

namespace fs = std::filesystem;

std::string SourceItem::EntryName() const
{
    // The trailing backslash is what marks an empty folder's entry: relative "docs" gives the
    // prefix followed by "docs\".
    return kSourcePrefix + relative + (folder ? "\\" : "");
}

namespace {

// Carries the walk's state through the recursion of Folder: items grows as files and empty folders
// are found, and open is a stack of the canonical folders from the root down to the current one.
struct Walk {
    const NameEncoder &encoder;
    size_t room;
    Problems *problems;
    std::vector<SourceItem> items;
    std::vector<fs::path> open;    // canonical folders being walked, to catch link loops

    void Folder(const fs::path &folder, const std::string &relative);
};

std::string Folded(const std::string &name)
{
    std::string folded = name;
    for (char &c : folded) c = (char)tolower((unsigned char)c);
    return folded;
}

void Walk::Folder(const fs::path &folder, const std::string &relative)
{
    std::error_code error;
    // fs::canonical resolves links, so a link back to an enclosing folder yields a path already in
    // open.
    fs::path canonical = fs::canonical(folder, error);
    if (error) {
        problems->Error(folder.u8string(), "cannot be read (" + error.message() + ")");
        return;
    }
    if (std::find(open.begin(), open.end(), canonical) != open.end()) {
        problems->Error(folder.u8string(), "is a link to a folder that contains it; remove the link");
        return;
    }

    std::vector<fs::path> children;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        children.push_back(it->path());
    }
    if (error) {
        problems->Error(folder.u8string(), "cannot be read (" + error.message() + ")");
        return;
    }
    // Only an empty subfolder becomes an item; an empty root, whose relative is empty, yields
    // nothing.
    if (children.empty()) {
        if (!relative.empty()) items.push_back({relative, folder, true});
        return;
    }
    // Children are sorted so that problems come out in a fixed order, and of two names that fold
    // alike, the first in that order is kept.
    std::sort(children.begin(), children.end());

    std::map<std::string, fs::path> seen;
    open.push_back(canonical);
    for (const fs::path &child : children) {
        std::string display = child.u8string();
        std::string name = child.filename().u8string();
        // Keys are the names lowercased by tolower, one map per folder; a second name with the
        // same key is reported and skipped.
        auto [place, fresh] = seen.emplace(Folded(name), child);
        if (!fresh) {
            problems->Error(display, "differs from " + place->second.u8string() +
                                         " only in letter case; Windows would make them one file, rename one");
            continue;
        }
        std::string bytes, problem;
        if (!encoder.Encode(child.filename(), &bytes, &problem)) {
            problems->Error(display, "the name " + problem);
            continue;
        }
        std::string childRelative = relative.empty() ? bytes : relative + "\\" + bytes;
        // fs::status follows links, so a link counts as the file or folder it points to.
        fs::file_status status = fs::status(child, error);
        if (error) {
            problems->Error(display, "cannot be read (" + error.message() + ")");
        } else if (fs::is_directory(status)) {
            // The path is checked against the install folder room before recursing, so a folder
            // whose path is too long is not walked.
            problem = SourcePathProblem(childRelative, true, room);
            if (!problem.empty()) problems->Error(display, "this folder's path " + problem);
            else Folder(child, childRelative);
        } else if (fs::is_regular_file(status)) {
            problem = SourcePathProblem(childRelative, false, room);
            if (!problem.empty()) problems->Error(display, "this file's path " + problem);
            else items.push_back({childRelative, child, false});
        } else {
            problems->Error(display, "is neither a file nor a folder; remove it from the source folder");
        }
    }
    // Popped after the children, so open only ever holds the ancestors of the folder being walked.
    open.pop_back();
}

}  // namespace

std::vector<SourceItem> ScanSourceFolder(const fs::path &root, const NameEncoder &encoder, size_t installFolderRoom,
                                         Problems *problems)
{
    Walk walk{encoder, installFolderRoom, problems, {}, {}};
    walk.Folder(root, "");
    // Needed even though each folder was sorted: a folder "a" holding "x" and a file "a.txt" are
    // walked as "a\x" then "a.txt", but '.' is below '\' in byte value, so "a.txt" sorts first.
    std::sort(walk.items.begin(), walk.items.end(),
              [](const SourceItem &a, const SourceItem &b) { return a.EntryName() < b.EntryName(); });
    return walk.items;
}
