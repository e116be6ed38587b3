// The screenshot tour: builds a Package in English or Korean, starts it, walks the real module
// through every page and dialog of the wizard and saves a picture of each window it meets as
// NN-name.bmp in the output folder. Exits 0 when every window was reached and saved.
//
//   screenshot_tour.exe en|ko OUTPUT_FOLDER WIZARD_BITMAP.bmp
#include <windows.h>
#include <shlobj.h>

#include <stdio.h>

#include <string>

#include "e2e/package_builder.h"
#include "resources/resource_ids.h"
#include "screenshots/window_capture.h"
#include "support/gui_driver.h"
#include "support/win32_test_files.h"

namespace {

const DWORD kLongWait = 20000;  // ms for a start of the module or a phase under Wine
const char kTourFolder[] = "C:\\tour";

// What the tour's Package says, in UTF-8; the Package carries it in the language's code page.
struct TourTexts {
    const char *code;  // the output's sub-folder name
    int language;      // [General] Language
    UINT codePage;
    const char *title, *stamp, *licence, *information, *header, *footer, *headerFont;
};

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
};

// text (UTF-8) in code page codePage, as the module's "A" functions read it.
std::string InCodePage(const char *text, UINT codePage)
{
    int wide = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
    std::wstring unicode(wide, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, &unicode[0], wide);
    int narrow = WideCharToMultiByte(codePage, 0, unicode.c_str(), -1, NULL, 0, NULL, NULL);
    std::string bytes(narrow, '\0');
    WideCharToMultiByte(codePage, 0, unicode.c_str(), -1, &bytes[0], narrow, NULL, NULL);
    bytes.resize(narrow > 0 ? narrow - 1 : 0);
    return bytes;
}

// Bytes that do not compress much, so that the copy takes a visible share of the progress bar.
std::string Filler(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; i++) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = (char)(seed >> 16);
    }
    return bytes;
}

std::string ProgramsFolder()
{
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(NULL, folder, CSIDL_PROGRAMS, FALSE);
    return folder;
}

std::string WindowsFolder()
{
    char folder[MAX_PATH] = "";
    GetWindowsDirectoryA(folder, sizeof folder);
    return folder;
}

// The Package of the tour: licence and information texts, the wizard bitmap, a full-screen
// backdrop, source files, a [MiscFile] whose destination exists already (the overwrite
// question), a shortcut that cannot be made (a failing phase's warning), and the finish
// page's two offers.
e2e::PackageSpec TourPackage(const TourTexts &texts, const std::string &bitmap)
{
    auto local = [&](const char *text) { return InCodePage(text, texts.codePage); };
    e2e::PackageSpec spec;
    spec.title = local(texts.title);
    spec.language = texts.language;
    spec.licence = local(texts.licence);
    spec.information = local(texts.information);
    spec.bitmap = bitmap;
    spec.files = {{"Src\\readme.txt", spec.information},
                  {"Src\\gadget.exe", Filler(96 * 1024, 1)},
                  {"Src\\docs\\guide.txt", "Gadget guide.\r\n"},
                  {"Src\\data\\sample.dat", Filler(160 * 1024, 2)},
                  {"Misc1", Filler(120 * 1024, 3)}};
    // As kvpack takes them from files of 1 May 2024, 10:30, without version resources.
    spec.fileTime = (2024 - 1980) << 25 | 5 << 21 | 1 << 16 | 10 << 11 | 30 << 5;
    spec.fileVersionMS = spec.fileVersionLS = 0xFFFFFFFF;
    size_t space = 0;
    for (const auto &file : spec.files) space += file.second.size();
    spec.general = "SpaceNeeded=" + std::to_string(space) + "\r\n";
    spec.info = "PostInfoPath={InstallDir}\\readme.txt\r\nAllowCancelPostInfo=1\r\n";
    spec.extraInfo = "[Window]\r\nWizardStamp=" + local(texts.stamp) + "\r\n"
                     "[Run]\r\nRunAppPath={InstallDir}\\gadget.exe\r\nAllowCancelRunApp=1\r\n"
                     "[MiscFile]\r\nMiscFile1={WinDir}\\gadget.dat,0,0,0,0,0,0\r\n"
                     "[Shortcut]\r\nShortcut1=Gadget,{InstallDir}\\gadget.exe,{ProgramMenu}\\Blocked\\Gadget,,,\r\n"
                     "[Uninstall]\r\nCPLUninstallName=" + spec.title + "\r\n"
                     "[Background]\r\nHeader=" + local(texts.header) + "\r\nHeaderFont=" + local(texts.headerFont) +
                     "\r\nFooter=" + local(texts.footer) + "\r\nBackgroundColor1=c06000\r\nBackgroundColor2=200000\r\n";
    return spec;
}

// The wizard bitmap file as a Package stores it: "KV" in place of the file's "BM".
std::string StoredBitmap(const std::string &path)
{
    std::vector<char> bytes = win32_test_files::Read(path);
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') return std::string();
    bytes[0] = 'K';
    bytes[1] = 'V';
    return std::string(bytes.begin(), bytes.end());
}

// Whether this is a Korean system as the module's Korean texts need: ANSI code page 949, and a
// font that answers for the dialog font 굴림 (Wine names the substitute by the name asked for,
// and falls back to another font under that font's own name).
bool KoreanSystem()
{
    if (GetACP() != 949) return false;
    HDC screen = GetDC(NULL);
    HFONT font = CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"\uAD74\uB9BC");
    HGDIOBJ old = SelectObject(screen, font);
    WCHAR face[LF_FACESIZE] = L"";
    GetTextFaceW(screen, LF_FACESIZE, face);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(NULL, screen);
    return lstrcmpW(face, L"\uAD74\uB9BC") == 0;
}

// The pictures of one tour, numbered in the order the windows were met.
class Album {
public:
    explicit Album(const std::string &folder) : folder_(folder) {}

    // Saves window's picture as NN-name.bmp; false, with a line on stderr, when the window was
    // not found (what says which) or its picture could not be saved.
    bool Take(HWND window, const char *name, const char *what)
    {
        if (!window) {
            fprintf(stderr, "screenshot tour: no %s appeared\n", what);
            return false;
        }
        char file[64];
        snprintf(file, sizeof file, "%02d-%s.bmp", ++count_, name);
        if (!shots::SaveWindowPicture(window, folder_ + "\\" + file)) {
            fprintf(stderr, "screenshot tour: cannot save the picture of the %s\n", what);
            return false;
        }
        printf("%s\n", file);
        return true;
    }

private:
    std::string folder_;
    int count_ = 0;
};

// Moves window so that its top left corner is at (x, y) of the screen.
void MoveTo(HWND window, int x, int y)
{
    SetWindowPos(window, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Leave(HWND window, int id)
{
    return gui::Click(window, id) && gui::WaitGone(window, kLongWait);
}

bool Answer(HWND box, int id)
{
    return gui::Press(box, id) && gui::WaitGone(box, kLongWait);
}

HWND Page(int controlId, DWORD processId = 0)
{
    return gui::FindDialogWithControl(processId, controlId, "", kLongWait);
}

bool StartProgram(const std::string &program)
{
    std::string line = "\"" + program + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(program.c_str(), &line[0], NULL, NULL, FALSE, 0, NULL, kTourFolder, &startup, &started)) {
        fprintf(stderr, "screenshot tour: cannot start %s: error %lu\n", program.c_str(), GetLastError());
        return false;
    }
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

// The wizard from the Package's start to its finish page.
bool InstallTour(Album &album, const std::string &package)
{
    if (!StartProgram(package)) return false;

    HWND welcome = Page(IDC_WELCOME_LINE1);
    DWORD wizard = gui::ProcessOf(welcome);
    HWND backdrop = welcome ? gui::FindTopLevel(wizard, "KVBG", "", kLongWait) : NULL;
    if (!album.Take(backdrop, "backdrop", "full-screen backdrop")) return false;
    if (!album.Take(welcome, "welcome", "welcome page") || !Leave(welcome, IDC_NEXT)) return false;

    HWND licence = Page(IDC_TEXT, wizard);
    if (!album.Take(licence, "licence", "licence page")) return false;
    if (!gui::Click(licence, IDC_PREV) || !gui::WaitFor([&] { return gui::ControlEnabled(licence, IDC_NEXT); }) ||
        !Leave(licence, IDC_NEXT))
        return false;

    HWND information = Page(IDC_TEXT, wizard);
    if (!album.Take(information, "information", "information page") || !Leave(information, IDC_NEXT)) return false;

    HWND folder = Page(IDC_FOLDER_EDIT, wizard);
    if (!album.Take(folder, "folder", "install folder page")) return false;
    if (!gui::Click(folder, IDC_BROWSE)) return false;
    HWND browse = gui::OwnedDialog(folder, kLongWait);
    if (!album.Take(browse, "browse", "Browse folder dialog") || !Answer(browse, IDCANCEL)) return false;

    // A folder typed by hand that does not exist yet: the module asks before creating it.
    if (!gui::Type(GetDlgItem(folder, IDC_FOLDER_EDIT), "C:\\Gadget") || !gui::Click(folder, IDC_INSTALL)) return false;
    HWND create = gui::OwnedDialog(folder, kLongWait);
    if (!album.Take(create, "create-folder-question", "question to create the folder") || !Answer(create, IDYES))
        return false;

    // The copy stops at the [MiscFile] that exists already: the progress page holds still
    // behind the overwrite question.
    // The question covers the middle of the page: it is moved off the screen while the page's
    // picture is taken, and back.
    HWND progress = Page(IDC_CURRENT_ITEM, wizard);
    HWND overwrite = progress ? gui::OwnedDialog(progress, kLongWait) : NULL;
    RECT home = {}, screen = {};
    GetWindowRect(overwrite, &home);
    GetWindowRect(GetDesktopWindow(), &screen);
    if (overwrite) MoveTo(overwrite, screen.right, home.top);
    if (!album.Take(progress, "progress", "progress page")) return false;
    MoveTo(overwrite, home.left, home.top);
    if (!album.Take(overwrite, "overwrite-question", "overwrite question")) return false;
    if (!gui::Click(overwrite, IDC_ABORT)) return false;
    HWND abort = gui::OwnedDialog(overwrite, kLongWait);
    if (!album.Take(abort, "abort-question", "question to abort the installation") || !Answer(abort, IDNO)) return false;
    if (!Leave(overwrite, IDC_ANSWER_YES)) return false;

    HWND warning = gui::OwnedDialog(progress, kLongWait);
    if (!album.Take(warning, "shortcut-warning", "warning of the shortcut phase") || !Answer(warning, IDOK)) return false;

    HWND finish = Page(IDC_FINISH_TITLE, wizard);
    if (!album.Take(finish, "finish", "finish page")) return false;
    // Neither offer is taken: the tour's program and text are only stand-in bytes.
    if (!gui::Click(finish, IDC_RUN_APPLICATION) || !gui::Click(finish, IDC_VIEW_INFORMATION)) return false;
    if (!gui::WaitFor([&] {
            return !IsDlgButtonChecked(finish, IDC_RUN_APPLICATION) && !IsDlgButtonChecked(finish, IDC_VIEW_INFORMATION);
        }))
        return false;
    return Leave(finish, IDC_OK);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4 || (strcmp(argv[1], "en") != 0 && strcmp(argv[1], "ko") != 0)) {
        fprintf(stderr, "usage: screenshot_tour en|ko OUTPUT_FOLDER WIZARD_BITMAP.bmp\n");
        return 2;
    }
    const TourTexts &texts = strcmp(argv[1], "ko") == 0 ? kKorean : kEnglish;
    if (&texts == &kKorean && !KoreanSystem()) {
        fprintf(stderr, "screenshot tour: the Korean tour needs code page 949 and a substitute for the dialog font "
                        "(scripts/wine-run --korean)\n");
        return 2;
    }
    std::string bitmap = StoredBitmap(argv[3]);
    if (bitmap.empty()) {
        fprintf(stderr, "screenshot tour: %s is not a BMP file\n", argv[3]);
        return 2;
    }

    CreateDirectoryA(kTourFolder, NULL);
    CreateDirectoryA(argv[2], NULL);
    std::string package = std::string(kTourFolder) + "\\Setup.exe";
    // The [MiscFile]'s destination exists already; a file where the shortcut's folder would go.
    bool ready = e2e::BuildPackage(package, TourPackage(texts, bitmap)) &&
                 win32_test_files::Write(WindowsFolder() + "\\gadget.dat", "An older gadget.dat.\r\n") &&
                 win32_test_files::Write(ProgramsFolder() + "\\Blocked", "not a folder");
    if (!ready) {
        fprintf(stderr, "screenshot tour: cannot build the Package\n");
        return 1;
    }

    Album album(argv[2]);
    bool done = InstallTour(album, package);
    // Whatever the tour left open when a window did not appear: the Package and the module.
    gui::EndProcessesNamed("Setup.exe");
    gui::EndProcessesNamed("KVinst28.exe");
    return done ? 0 : 1;
}
