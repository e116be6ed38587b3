// Packages for the end-to-end tests, made in the test itself: the real module image with an
// archive appended by the archive writer, from a description of what the Package carries.
#ifndef KORVANE_TESTS_E2E_PACKAGE_BUILDER_H
#define KORVANE_TESTS_E2E_PACKAGE_BUILDER_H

#include <windows.h>

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "archive/format.h"
#include "archive/writer.h"
#include "support/win32_test_files.h"

namespace e2e {

// The module that the build made, beside the test programs' folder.
inline std::string ModulePath()
{
    return win32_test_files::BesideTest("..\\KVinst28.exe");
}

// A wizard bitmap file image: a 14-byte file header whose type is "KV", a
// BITMAPINFOHEADER and 24-bit pixels of a pattern that appears nowhere else in a Package.
inline std::string WizardBitmap(int width = 20, int height = 30)
{
    int rowBytes = (width * 3 + 3) & ~3;
    std::string bytes(14 + sizeof(BITMAPINFOHEADER) + rowBytes * height, '\0');
    bytes[0] = 'K';
    bytes[1] = 'V';
    uint32_t fileSize = (uint32_t)bytes.size(), bitsOffset = 14 + sizeof(BITMAPINFOHEADER);
    memcpy(&bytes[2], &fileSize, 4);
    memcpy(&bytes[10], &bitsOffset, 4);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    memcpy(&bytes[14], &header, sizeof header);
    for (size_t i = bitsOffset; i < bytes.size(); i++) bytes[i] = (char)(0x5A ^ (i * 7));
    return bytes;
}

// size bytes that deflate cannot make smaller, so that a Package's file takes its full size on
// disk.
inline std::string Incompressible(size_t size)
{
    std::string bytes(size, '\0');
    uint32_t state = 2463534242u;
    for (char &byte : bytes) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        byte = (char)state;
    }
    return bytes;
}

// What a Package carries. Licence and information entries are written when their text is
// set, and [Info] LicenseInfo/PreInfo then name them in the install information.
struct PackageSpec {
    std::string title = "Gadget";
    int language = 1;                 // [General] Language: 1 English, 0 Korean
    std::string general;              // further [General] lines, each ending in CR LF
    std::string info;                 // further [Info] lines, each ending in CR LF
    std::string extraInfo;            // further sections appended to the install information
    std::string licence;              // empty: no KVLI
    std::string information;          // empty: no KVPI
    std::string bitmap = WizardBitmap();
    std::vector<std::pair<std::string, std::string>> files = {{"Src\\readme.txt", "Read me.\r\n"}};
    uint32_t fileTime = 0;            // DOS date and time of every entry of files
    uint32_t fileVersionMS = 0;       // and their version; both halves 0xFFFFFFFF: none
    uint32_t fileVersionLS = 0;
    uint32_t volumeSize = kNoVolumes; // or the size of every volume of a set (Setup.001, ...)

    // The install information text, KVII.
    std::string InstallInformation() const
    {
        std::string text = "[General]\r\nTitle=" + title + "\r\nLanguage=" + std::to_string(language) + "\r\n"
                           "DefInstallFolder={ProgramFiles}\\" + title + "\r\n" + general;
        if (!licence.empty() || !information.empty() || !info.empty()) {
            text += "[Info]\r\n";
            if (!licence.empty()) text += "LicenseInfo=1\r\n";
            if (!information.empty()) text += "PreInfo=1\r\n";
            text += info;
        }
        return text + extraInfo;
    }
};

// Writes the Package at path: the module image, then the archive (with spec.volumeSize, a
// volume set whose first volume is path). Whether it succeeded.
inline bool BuildPackage(const std::string &path, const PackageSpec &spec)
{
    if (!CopyFileA(ModulePath().c_str(), path.c_str(), FALSE)) return false;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    ArchiveWriter *writer = ArchiveWriterCreate(path.c_str(), kModuleSize, spec.volumeSize);
    if (!writer) return false;
    std::vector<std::pair<std::string, std::string>> entries = {{"KVII", spec.InstallInformation()},
                                                                {"KVWB", spec.bitmap}};
    if (!spec.licence.empty()) entries.emplace_back("KVLI", spec.licence);
    if (!spec.information.empty()) entries.emplace_back("KVPI", spec.information);
    size_t firstFile = entries.size();
    entries.insert(entries.end(), spec.files.begin(), spec.files.end());
    bool ok = true;
    for (size_t i = 0; i < entries.size(); i++) {
        bool file = i >= firstFile;
        ok = ok &&
             ArchiveWriterBeginEntry(writer, entries[i].first.c_str(), file ? spec.fileTime : 0,
                                     file ? spec.fileVersionMS : 0, file ? spec.fileVersionLS : 0) == 0 &&
             ArchiveWriterWrite(writer, entries[i].second.data(), (uint32_t)entries[i].second.size()) == 0 &&
             ArchiveWriterFinishEntry(writer) == 0;
    }
    return ArchiveWriterClose(writer) == 0 && ok;
}

// Changes the file's bytes: flips every bit of the byte at offset. Whether it succeeded.
inline bool FlipByte(const std::string &path, uint32_t offset)
{
    std::vector<char> bytes = win32_test_files::Read(path);
    if (offset >= bytes.size()) return false;
    bytes[offset] = (char)~bytes[offset];
    return win32_test_files::Write(path, std::string(bytes.begin(), bytes.end()));
}

// The offset of the first occurrence of part in the file's archive (after the module image),
// or -1.
inline long long FindInArchive(const std::string &path, const std::string &part)
{
    std::vector<char> bytes = win32_test_files::Read(path);
    std::string text(bytes.begin(), bytes.end());
    size_t at = text.find(part, kModuleSize);
    return at == std::string::npos ? -1 : (long long)at;
}

// Cuts the file to length bytes. Whether it succeeded.
inline bool CutFile(const std::string &path, uint32_t length)
{
    std::vector<char> bytes = win32_test_files::Read(path);
    if (length > bytes.size()) return false;
    return win32_test_files::Write(path, std::string(bytes.begin(), bytes.begin() + length));
}

}  // namespace e2e

#endif
