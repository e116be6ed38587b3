// Checks of source paths: names Windows cannot create or that the module would misread,
// and paths too long for the entry name, the uninstall records or the folder creation.
#include "tools/kvpack/entry_names.h"

#include <ctype.h>
#include <stdio.h>

#include <vector>

namespace {

// Splits at every backslash and keeps empty parts: "a\\\\b" gives "a", "", "b". A trailing
// backslash gives a final empty part, which PartProblem then reports.
std::vector<std::string> Parts(const std::string &relative)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = relative.find('\\', start);
        parts.push_back(relative.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// Windows opens a device, not a file, for these names, with or without an extension.
bool IsDeviceName(const std::string &part)
{
    // Only the text before the first dot counts, and case is ignored, so "con.txt" and "Com1.log"
    // are both devices.
    std::string stem = part.substr(0, part.find('.'));
    for (char &c : stem) c = (char)toupper((unsigned char)c);
    static const char *const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char *device : kDevices) {
        if (stem == device) return true;
    }
    // COM and LPT count only with a single digit from 1 to 9; "COM0" and "COM10" pass.
    return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
           stem[3] >= '1' && stem[3] <= '9';
}

std::string Describe(char c)
{
    char text[16];
    // Control bytes are shown in hex because they cannot be printed.
    if ((unsigned char)c < 0x20) snprintf(text, sizeof text, "0x%02X", (unsigned char)c);
    else snprintf(text, sizeof text, "'%c'", c);
    return text;
}

// The tests run in order and the first that fails answers, so a part gets one message. first marks
// the top-level part, the only one tested for a leading blank.
std::string PartProblem(const std::string &part, bool first)
{
    if (part.empty()) return "has an empty part (two backslashes in a row, or a leading backslash)";
    if (part == "." || part == "..") return "has a '" + part + "' part";
    for (char c : part) {
        if (c == ':') return "contains ':', which would name a drive or a stream";
        if ((unsigned char)c < 0x20 || (c && std::string("<>\"/|?*").find(c) != std::string::npos)) {
            return "contains the character " + Describe(c) + ", which Windows does not allow in file names";
        }
    }
    // Empty parts were answered first, so back() is valid here.
    if (part.back() == ' ' || part.back() == '.') {
        return "has the part \"" + part + "\" ending in a blank or a dot, which Windows drops from names";
    }
    if (first && part[0] == ' ') return "begins with a blank, which the installer drops";
    if (IsDeviceName(part)) return "has the part \"" + part + "\", which Windows takes for a device";
    return "";
}

}  // namespace

// Answers the empty text when relative is acceptable, or else the first problem found, worded to
// follow the path in a message.
std::string SourcePathProblem(const std::string &relative, bool folder, size_t installFolderRoom)
{
    std::vector<std::string> parts = Parts(relative);
    for (size_t i = 0; i < parts.size(); i++) {
        std::string problem = PartProblem(parts[i], i == 0);
        if (!problem.empty()) return problem;
    }
    // A folder entry's name ends with a backslash.
    size_t nameLength = kSourcePrefixLength + relative.size() + (folder ? 1 : 0);
    // Example: the file "docs\\a.txt" gives nameLength = kSourcePrefixLength + 10, while the
    // folder "docs" gives kSourcePrefixLength + 5, counting its trailing backslash.
    if (nameLength > kMaxEntryName) {
        return "is " + std::to_string(relative.size()) + " bytes long; an entry name holds at most " +
               std::to_string(kMaxEntryName - kSourcePrefixLength - (folder ? 1 : 0)) +
               " bytes after \"Src\\\"";
    }
    std::string room = std::to_string(installFolderRoom);
    // For a file, folderPart is the length before its last backslash: "docs\\a.txt" gives 4, and a
    // top-level file gives 0. For a folder it is the whole path.
    size_t folderPart = folder ? relative.size() : (relative.rfind('\\') == std::string::npos ? 0 : relative.rfind('\\'));
    // The 1 counts the backslash between the install folder and the relative path. Top-level files
    // need no folder and skip this test.
    if (folderPart > 0 && installFolderRoom + 1 + folderPart > kMaxInstalledFolderPath) {
        return "needs a folder of " + std::to_string(folderPart) + " characters below the install folder; with an " +
               "install folder of up to " + room + " characters that exceeds the " +
               std::to_string(kMaxInstalledFolderPath) + " characters Windows allows for a folder path";
    }
    // Files are also measured whole, against kMaxInstalledFilePath.
    if (!folder && installFolderRoom + 1 + relative.size() > kMaxInstalledFilePath) {
        return "is " + std::to_string(relative.size()) + " characters long; with an install folder of up to " + room +
               " characters the installed path exceeds the " + std::to_string(kMaxInstalledFilePath) +
               " characters the uninstaller can record";
    }
    return "";
}
