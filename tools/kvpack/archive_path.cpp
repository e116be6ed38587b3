// Conversion of std::filesystem paths for the archive code's char interface.
#include "tools/kvpack/archive_path.h"

#include <stdio.h>

#include "config/text.h"

#ifdef _WIN32
#include <windows.h>
#endif

bool ArchivePath(const std::filesystem::path &path, bool forVolumes, std::string *out)
{
    // On Windows make_preferred turns '/' into '\'.
    std::filesystem::path preferred = path;
    preferred.make_preferred();
#ifdef _WIN32
    const std::wstring &wide = preferred.native();
    BOOL usedDefault = FALSE;
    // With length -1 the returned size includes the terminator; WC_NO_BEST_FIT_CHARS stops
    // similar-looking substitutes, so a character with no form in the code page sets usedDefault
    // and the path is refused.
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, &usedDefault);
    if (n <= 0 || usedDefault) return false;
    std::string ansi((size_t)n, '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, &ansi[0], n, nullptr, &usedDefault);
    // n counted the terminating null, which the std::string must not hold.
    ansi.resize((size_t)n - 1);
    *out = ansi;
#else
    *out = preferred.native();
#endif
    // Only the volume paths are held to kMaxPath; other paths pass once converted.
    return !forVolumes || out->size() < (size_t)kMaxPath;
}

std::filesystem::path VolumePath(const std::filesystem::path &first, int volume)
{
    std::string name = first.filename().u8string();
    size_t dot = name.rfind('.');
    // A file name without a dot has no volume names, and first itself comes back. For example
    // SETUP.EXE with volume 2 gives SETUP.002, and a.b.exe gives a.b.001, since the last dot
    // counts.
    if (volume == 0 || dot == std::string::npos) return first;
    char number[8];
    snprintf(number, sizeof number, ".%03d", volume);
    return first.parent_path() / std::filesystem::u8path(name.substr(0, dot) + number);
}
