// The Packages of the screenshot tour, in English or Korean, and the machine they meet.
#include "screenshots/tour_package.h"

#include <shlobj.h>

#include <vector>

#include "support/win32_test_files.h"

namespace shots {

const TourTexts kEnglish = {
    "en", 1, 1252, "Gadget", "Gadget 1.0",
    "GADGET LICENCE AGREEMENT\r\n\r\n"
    "1. You may install Gadget on any number of computers that you own.\r\n"
    "2. You may not sell copies of Gadget.\r\n"
    "3. Gadget comes as it is, without any warranty.\r\n\r\n"
    "Click <I Agree> to accept these terms.",
    "Read this first\r\n\r\n"
    "Gadget 1.0 keeps your notes in one place.\r\n"
    "Close every other program before you continue.\r\n\r\n"
    "What is new: a faster search, and a guide in docs\\guide.txt.",
    "Gadget 1.0", "Installed with Korvane", "ffffff,ffffffd0,0,0,0,2bc,ff,0,0,0,3,2,1,12,Times New Roman",
    "ffffff,fffffff3,0,0,0,190,0,0,0,0,1,2,1,22,MS Sans Serif",
};

const TourTexts kKorean = {
    "ko", 0, 949, "가젯", "가젯 1.0",
    "가젯 사용권 계약\r\n\r\n"
    "1. 가젯은 사용자가 소유한 컴퓨터에 몇 대라도 설치할 수 있습니다.\r\n"
    "2. 가젯의 복사본을 판매할 수 없습니다.\r\n"
    "3. 가젯은 있는 그대로 제공되며 어떠한 보증도 하지 않습니다.\r\n\r\n"
    "이 조건에 동의하시면 <동의함>을 누르세요.",
    "먼저 읽어 주세요\r\n\r\n"
    "가젯 1.0은 메모를 한 곳에 모아 둡니다.\r\n"
    "계속하시기 전에 다른 프로그램을 모두 종료하세요.\r\n\r\n"
    "새로운 점: 더 빠른 검색, docs\\guide.txt의 안내서.",
    "가젯 1.0", "Korvane으로 설치했습니다", "ffffff,ffffffd0,0,0,0,2bc,0,0,0,81,3,2,1,12,굴림",
    "ffffff,fffffff3,0,0,0,190,0,0,0,81,1,2,1,22,굴림",
};

namespace {

// text (UTF-8) in code page codePage, as the module's "A" functions read it.
std::string InCodePage(const char *text, UINT codePage)
{
    // The first call of each pair only measures. With length -1 the count includes the terminating
    // NUL: "ab" gives wide 3, then narrow 3.
    int wide = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
    std::wstring unicode(wide, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &unicode[0], wide);
    int narrow = WideCharToMultiByte(codePage, 0, unicode.c_str(), -1, NULL, 0, NULL, NULL);
    std::string bytes(narrow, '\0');
    WideCharToMultiByte(codePage, 0, unicode.c_str(), -1, &bytes[0], narrow, NULL, NULL);
    // Drops the NUL that the measured length includes. A failed conversion reports 0 and gives an
    // empty string.
    bytes.resize(narrow > 0 ? narrow - 1 : 0);
    return bytes;
}

// Bytes that do not compress much, so that the copy takes a visible share of the progress bar.
std::string Filler(size_t size, unsigned seed)
{
    // The same seed always yields the same bytes, so a Package is rebuilt identically on each run.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; i++) {
        // A linear congruential step. Each byte is bits 16 to 23 of the new seed.
        seed = seed * 1103515245u + 12345u;
        bytes[i] = (char)(seed >> 16);
    }
    return bytes;
}

std::string ProgramsFolder()
{
    char folder[MAX_PATH] = "";
    // On failure the buffer stays empty and so does the result.
    SHGetSpecialFolderPathA(NULL, folder, CSIDL_PROGRAMS, FALSE);
    return folder;
}

std::string WindowsFolder()
{
    char folder[MAX_PATH] = "";
    GetWindowsDirectoryA(folder, sizeof folder);
    return folder;
}

// The product's title, language, bitmap and files, as kvpack takes them from files of 1 May
// 2024, 10:30, without version resources; SpaceNeeded is the files' total.
e2e::PackageSpec Product(const TourTexts &texts, const std::string &bitmap,
                         const std::vector<std::pair<std::string, std::string>> &files)
{
    e2e::PackageSpec spec;
    spec.title = InCodePage(texts.title, texts.codePage);
    spec.language = texts.language;
    spec.bitmap = bitmap;
    spec.files = files;
    // MS-DOS packing: years since 1980 from bit 25, month from bit 21, day from bit 16, hour from
    // bit 11, minute from bit 5. The two-second count in the low bits stays 0.
    spec.fileTime = (2024 - 1980) << 25 | 5 << 21 | 1 << 16 | 10 << 11 | 30 << 5;
    spec.fileVersionMS = spec.fileVersionLS = 0xFFFFFFFF;
    // Sums the data bytes as given, before any compression. RestartPackage's one file "Read
    // me.\r\n" gives SpaceNeeded=10.
    size_t space = 0;
    for (const auto &file : files) space += file.second.size();
    spec.general = "SpaceNeeded=" + std::to_string(space) + "\r\n";
    return spec;
}

}  // namespace

e2e::PackageSpec TourPackage(const TourTexts &texts, const std::string &bitmap)
{
    // Every text of a Package goes through here, so all of them share the language's code page.
    auto local = [&](const char *text) { return InCodePage(text, texts.codePage); };
    // Converted once because it is both a file's content and the Package's information text.
    std::string information = local(texts.information);
    // The four fixed contents add 98304 + 15 + 163840 + 122880 = 385024 bytes to SpaceNeeded, plus
    // the readme's length.
    e2e::PackageSpec spec = Product(texts, bitmap,
                                    {{"Src\\readme.txt", information},
                                     {"Src\\gadget.exe", Filler(96 * 1024, 1)},
                                     {"Src\\docs\\guide.txt", "Gadget guide.\r\n"},
                                     {"Src\\data\\sample.dat", Filler(160 * 1024, 2)},
                                     {"Misc1", Filler(120 * 1024, 3)}});
    spec.licence = local(texts.licence);
    spec.information = information;
    spec.info = "PostInfoPath={InstallDir}\\readme.txt\r\nAllowCancelPostInfo=1\r\n";
    // {WinDir}\gadget.dat and a file named Blocked under the program menu are what PrepareMachine
    // writes. CPLUninstallName reuses spec.title, which Product has already converted.
    spec.extraInfo = "[Window]\r\nWizardStamp=" + local(texts.stamp) + "\r\n"
                     "[Run]\r\nRunAppPath={InstallDir}\\gadget.exe\r\nAllowCancelRunApp=1\r\n"
                     "[MiscFile]\r\nMiscFile1={WinDir}\\gadget.dat,0,0,0,0,0,0\r\n"
                     "[Shortcut]\r\nShortcut1=Gadget,{InstallDir}\\gadget.exe,{ProgramMenu}\\Blocked\\Gadget,,,\r\n"
                     "[Uninstall]\r\nCPLUninstallName=" + spec.title + "\r\n"
                     "[Background]\r\nHeader=" + local(texts.header) + "\r\nHeaderFont=" + local(texts.headerFont) +
                     "\r\nFooter=" + local(texts.footer) + "\r\nFooterFont=" + local(texts.footerFont) +
                     "\r\nBackgroundColor1=c06000\r\nBackgroundColor2=200000\r\n";
    return spec;
}

e2e::PackageSpec RestartPackage(const TourTexts &texts, const std::string &bitmap)
{
    e2e::PackageSpec spec = Product(texts, bitmap, {{"Src\\readme.txt", "Read me.\r\n"}});
    // Appended, so the SpaceNeeded line from Product stays.
    spec.general += "NeedRestart=1\r\n";
    // Replaces the whole [Window] text, and this Package carries no licence, information or
    // background.
    spec.extraInfo = "[Window]\r\nWizardStamp=" + InCodePage(texts.stamp, texts.codePage) + "\r\n";
    return spec;
}

bool PrepareMachine()
{
    // The && stops at a failed write, so the second file is not attempted and the result is false.
    return win32_test_files::Write(WindowsFolder() + "\\gadget.dat", "An older gadget.dat.\r\n") &&
           win32_test_files::Write(ProgramsFolder() + "\\Blocked", "not a folder");
}

std::string StoredBitmap(const std::string &path)
{
    std::vector<char> bytes = win32_test_files::Read(path);
    // Fewer than two bytes, or a first pair other than "BM", yields an empty string.
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return std::string();
    // Only the two signature bytes change: a file that starts "BM6" is stored as "KV6", and the
    // rest is copied as read.
    bytes[0] = 'K';
    bytes[1] = 'V';
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace shots
