// The screenshot tour: builds Packages in English or Korean, starts them, walks the real module
// through every page and dialog of the wizard and of the uninstaller and saves a picture of
// each window it meets as NN-name.bmp in the output folder. Exits 0 when every window was
// reached and saved.
//
//   screenshot_tour.exe en|ko OUTPUT_FOLDER WIZARD_BITMAP.bmp
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "resources/resource_ids.h"
#include "screenshots/tour_package.h"
#include "screenshots/window_capture.h"
#include "support/gui_driver.h"
#include "support/win32_test_files.h"

namespace {

const DWORD kLongWait = 20000;  // ms for a start of the module or a phase under Wine
const char kTourFolder[] = "C:\\tour";
const char kInstallFolder[] = "C:\\Gadget";  // typed on the install folder page

// Says on stderr what went wrong; false.
bool Failed(const std::string &what)
{
    fprintf(stderr, "screenshot tour: %s\n", what.c_str());
    return false;
}

// A picture to take: the end of its file name, and what window it shows (for messages).
struct Picture {
    const char *name, *what;
};

// The pictures of one tour, numbered in the order the windows were met.
class Album {
public:
    explicit Album(const std::string &folder) : folder_(folder) {}

    // Saves window's picture as NN-name.bmp; false, with a line on stderr, when there is no
    // window or its picture could not be saved.
    bool Take(HWND window, const Picture &picture)
    {
        if (!window) return Failed(std::string("no ") + picture.what + " appeared");
        char file[64];
        snprintf(file, sizeof file, "%02d-%s.bmp", ++count_, picture.name);
        if (!shots::SaveWindowPicture(window, folder_ + "\\" + file))
            return Failed(std::string("cannot save the picture of the ") + picture.what);
        printf("%s\n", file);
        return true;
    }

private:
    std::string folder_;
    int count_ = 0;
};

// The first visible dialog with control id, of process (any process when 0); null after a
// line on stderr saying that what did not appear.
HWND Expect(int controlId, DWORD process, const char *what)
{
    HWND dialog = gui::FindDialogWithControl(process, controlId, "", kLongWait);
    if (!dialog) Failed(std::string("no ") + what + " appeared");
    return dialog;
}

// Clicks button id of window as a person would and waits until the window has gone.
bool Leave(HWND window, int id)
{
    return (gui::Click(window, id) && gui::WaitGone(window, kLongWait)) ||
           Failed("button " + std::to_string(id) + " did not close its window");
}

// Presses button id of a message box or question and waits until it has gone.
bool Answer(HWND box, int id)
{
    return (gui::Press(box, id) && gui::WaitGone(box, kLongWait)) ||
           Failed("button " + std::to_string(id) + " did not close its question");
}

// Moves window so that its top left corner is at (x, y) of the screen.
void MoveTo(HWND window, int x, int y)
{
    SetWindowPos(window, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A window whose work waits behind a question that it owns: its picture (the question covers
// its middle, so it is moved off the screen meanwhile, and back), the question's, and that of
// the question that the question's Abort button abortId asks, which is answered No.
bool TakeWaiting(Album &album, HWND window, const Picture &windowPicture, HWND question, const Picture &questionPicture,
                 int abortId, const Picture &abortPicture)
{
    if (!question) return Failed(std::string("no ") + questionPicture.what + " appeared");
    RECT home, screen;
    GetWindowRect(question, &home);
    GetWindowRect(GetDesktopWindow(), &screen);
    MoveTo(question, screen.right, home.top);
    if (!album.Take(window, windowPicture)) return false;
    MoveTo(question, home.left, home.top);
    if (!album.Take(question, questionPicture)) return false;
    if (!gui::Click(question, abortId)) return Failed(std::string("no Abort button on the ") + questionPicture.what);
    HWND abort = gui::OwnedDialog(question, kLongWait);
    return album.Take(abort, abortPicture) && Answer(abort, IDNO);
}

// Starts a command line as the shell would.
bool StartCommand(std::string line)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, kTourFolder, &startup, &started))
        return Failed("cannot start " + line + ": error " + std::to_string(GetLastError()));
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

// The wizard of the tour's Package, from its start to its finish page.
bool InstallTour(Album &album, const std::string &package)
{
    if (!StartCommand("\"" + package + "\"")) return false;
    HWND welcome = Expect(IDC_WELCOME_LINE1, 0, "welcome page");
    if (!welcome) return false;
    DWORD wizard = gui::ProcessOf(welcome);
    if (!album.Take(gui::FindTopLevel(wizard, "KVBG", "", kLongWait), {"backdrop", "full-screen backdrop"}) ||
        !album.Take(welcome, {"welcome", "welcome page"}) || !Leave(welcome, IDC_NEXT))
        return false;

    HWND licence = Expect(IDC_TEXT, wizard, "licence page");
    if (!album.Take(licence, {"licence", "licence page"})) return false;
    if (!gui::Click(licence, IDC_PREV) || !gui::WaitFor([&] { return gui::ControlEnabled(licence, IDC_NEXT); }))
        return Failed("I Agree did not enable Next");
    if (!Leave(licence, IDC_NEXT)) return false;

    HWND information = Expect(IDC_TEXT, wizard, "information page");
    if (!album.Take(information, {"information", "information page"}) || !Leave(information, IDC_NEXT)) return false;

    HWND folder = Expect(IDC_FOLDER_EDIT, wizard, "install folder page");
    if (!album.Take(folder, {"folder", "install folder page"})) return false;
    if (!gui::Click(folder, IDC_BROWSE)) return Failed("no Browse button");
    HWND browse = gui::OwnedDialog(folder, kLongWait);
    if (!album.Take(browse, {"browse", "Browse folder dialog"}) || !Answer(browse, IDCANCEL)) return false;

    // A folder typed by hand that does not exist yet: the module asks before creating it.
    if (!gui::Type(GetDlgItem(folder, IDC_FOLDER_EDIT), kInstallFolder) || !gui::Click(folder, IDC_INSTALL))
        return Failed("cannot type the install folder");
    HWND create = gui::OwnedDialog(folder, kLongWait);
    if (!album.Take(create, {"create-folder-question", "question to create the folder"}) || !Answer(create, IDYES))
        return false;

    // The copy stops at the [MiscFile] that exists already: the progress page holds still
    // behind the overwrite question.
    HWND progress = Expect(IDC_CURRENT_ITEM, wizard, "progress page");
    HWND overwrite = progress ? gui::OwnedDialog(progress, kLongWait) : NULL;
    if (!TakeWaiting(album, progress, {"progress", "progress page"}, overwrite, {"overwrite-question", "overwrite question"},
                     IDC_ABORT, {"abort-question", "question to abort the installation"}) ||
        !Leave(overwrite, IDC_ANSWER_YES))
        return false;

    HWND warning = gui::OwnedDialog(progress, kLongWait);
    if (!album.Take(warning, {"shortcut-warning", "warning of the shortcut phase"}) || !Answer(warning, IDOK)) return false;

    HWND finish = Expect(IDC_FINISH_TITLE, wizard, "finish page");
    if (!album.Take(finish, {"finish", "finish page"})) return false;
    // Neither offer is taken: the tour's program and text are only stand-in bytes.
    if (!gui::Click(finish, IDC_RUN_APPLICATION) || !gui::Click(finish, IDC_VIEW_INFORMATION) ||
        !gui::WaitFor([&] {
            return !IsDlgButtonChecked(finish, IDC_RUN_APPLICATION) && !IsDlgButtonChecked(finish, IDC_VIEW_INFORMATION);
        }))
        return Failed("cannot clear the finish page's offers");
    return Leave(finish, IDC_OK);
}

// The command that the installation of title registered for Add/Remove Programs, or empty.
std::string UninstallCommand(const std::string &title)
{
    std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + title;
    char command[1024] = "";
    DWORD size = sizeof command;
    HKEY opened;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return "";
    LONG result = RegQueryValueExA(opened, "UninstallString", NULL, NULL, (BYTE *)command, &size);
    RegCloseKey(opened);
    return result == ERROR_SUCCESS && size < sizeof command ? command : "";
}

// The uninstaller that the installation of title registered, started as Add/Remove Programs
// starts it: its question, the uninstall dialog at work and at its end, the delete question
// for the [MiscFile] that other programs may use and for a file that the user put into the
// install folder.
bool UninstallTour(Album &album, const std::string &title, const std::string &installFolder)
{
    std::string command = UninstallCommand(title);
    if (command.empty()) return Failed("no uninstall command was registered");
    if (!win32_test_files::Write(installFolder + "\\notes.txt", "My own notes.\r\n"))
        return Failed("cannot put a file of the user's into the install folder");
    if (!StartCommand(command)) return false;

    HWND question = Expect(IDYES, 0, "question to uninstall");
    if (!album.Take(question, {"uninstall-question", "question to uninstall"}) || !Answer(question, IDYES)) return false;

    // The removal stops at the [MiscFile]: the uninstall dialog holds still behind the delete
    // question.
    HWND uninstall = Expect(IDC_UNINSTALL_TITLE, 0, "uninstall dialog");
    HWND shared = uninstall ? gui::OwnedDialog(uninstall, kLongWait) : NULL;
    std::string working = gui::ControlText(uninstall, IDC_UNINSTALL_TITLE);
    if (!TakeWaiting(album, uninstall, {"uninstall", "uninstall dialog"}, shared, {"delete-question", "delete question"},
                     IDC_UNINSTALL_ABORT, {"uninstall-abort-question", "question to abort the uninstallation"}) ||
        !Leave(shared, IDC_ANSWER_YES))
        return false;

    HWND foreign = gui::OwnedDialog(uninstall, kLongWait);
    if (!album.Take(foreign, {"delete-foreign-question", "delete question for the user's file"}) ||
        !Leave(foreign, IDC_ANSWER_YES))
        return false;

    if (!gui::WaitFor([&] { return gui::ControlText(uninstall, IDC_UNINSTALL_TITLE) != working; }, kLongWait))
        return Failed("the uninstall dialog did not come to its end");
    return album.Take(uninstall, {"uninstall-done", "uninstall dialog at its end"}) && Leave(uninstall, IDC_UNINSTALL_ABORT);
}

// A Package that needs a restart: the question at the end of the installation, and the note
// when the restart is put off.
bool RestartTour(Album &album, const std::string &package)
{
    if (!StartCommand("\"" + package + "\"")) return false;
    HWND welcome = Expect(IDC_WELCOME_LINE1, 0, "welcome page");
    if (!welcome || !Leave(welcome, IDC_NEXT)) return false;
    DWORD wizard = gui::ProcessOf(welcome);
    HWND folder = Expect(IDC_FOLDER_EDIT, wizard, "install folder page");
    if (!folder || !Leave(folder, IDC_INSTALL)) return false;
    HWND progress = Expect(IDC_CURRENT_ITEM, wizard, "progress page");
    if (!progress) return false;
    HWND restart = gui::OwnedDialog(progress, kLongWait);
    if (!album.Take(restart, {"restart-question", "restart question"}) || !Answer(restart, IDNO)) return false;
    HWND later = gui::OwnedDialog(progress, kLongWait);
    return album.Take(later, {"restart-later", "note on the restart put off"}) && Answer(later, IDOK);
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

// The whole tour; whether every window was reached and saved.
bool Tour(const shots::TourTexts &texts, const std::string &bitmap, const std::string &output)
{
    CreateDirectoryA(kTourFolder, NULL);
    CreateDirectoryA(output.c_str(), NULL);
    std::string package = std::string(kTourFolder) + "\\Setup.exe";
    std::string restart = std::string(kTourFolder) + "\\RestartSetup.exe";
    e2e::PackageSpec tour = shots::TourPackage(texts, bitmap);
    if (!e2e::BuildPackage(package, tour) ||
        !e2e::BuildPackage(restart, shots::RestartPackage(texts, bitmap)) || !shots::PrepareMachine())
        return Failed("cannot build the Packages");
    Album album(output);
    return InstallTour(album, package) && UninstallTour(album, tour.title, kInstallFolder) &&
           RestartTour(album, restart);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4 || (strcmp(argv[1], "en") != 0 && strcmp(argv[1], "ko") != 0)) {
        fprintf(stderr, "usage: screenshot_tour en|ko OUTPUT_FOLDER WIZARD_BITMAP.bmp\n");
        return 2;
    }
    const shots::TourTexts &texts = strcmp(argv[1], "ko") == 0 ? shots::kKorean : shots::kEnglish;
    if (&texts == &shots::kKorean && !KoreanSystem()) {
        Failed("the Korean tour needs code page 949 and a substitute for the dialog font (scripts/wine-run --korean)");
        return 2;
    }
    std::string bitmap = shots::StoredBitmap(argv[3]);
    if (bitmap.empty()) {
        Failed(std::string(argv[3]) + " is not a BMP file");
        return 2;
    }
    bool done = Tour(texts, bitmap, argv[2]);
    // Whatever a tour that stopped short left open: the Packages and the module.
    gui::EndProcessesNamed("Setup.exe");
    gui::EndProcessesNamed("RestartSetup.exe");
    gui::EndProcessesNamed("KVinst28.exe");
    return done ? 0 : 1;
}
