// Installations through the real wizard for the end-to-end tests, and what they leave behind:
// files, registry values, the Programs folder.
#ifndef KORVANE_TESTS_E2E_WIZARD_RUN_H
#define KORVANE_TESTS_E2E_WIZARD_RUN_H

#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "resources/resource_ids.h"
#include "support/held_files.h"

namespace e2e {

const char kInstallFolder[] = "C:\\Program Files\\Gadget";
const char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gadget";
const char kRunOnceKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const char kCopyFailed[] =
    "This install file was corrupted or truncated, There were some errors while extracting files from archive."
    "\n\nAborting Installation.";
const char kUsersNotes[] = "the user's notes";  // what a user's file holds before the installation
const char kUninstallQuestion[] = "This will uninstall Gadget from your computer.\n\nContinue uninstallation?";

inline std::string Installed(const std::string &relative)
{
    return std::string(kInstallFolder) + "\\" + relative;
}

inline bool Exists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::string FileText(const std::string &path)
{
    std::vector<char> bytes = win32_test_files::Read(path);
    return std::string(bytes.begin(), bytes.end());
}

// A string value, or "(missing)".
inline std::string RegistryText(HKEY root, const std::string &key, const char *value)
{
    char data[1024] = "";
    DWORD size = sizeof data, type = 0;
    HKEY opened;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return "(missing)";
    LONG result = RegQueryValueExA(opened, value, NULL, &type, (BYTE *)data, &size);
    RegCloseKey(opened);
    return result == ERROR_SUCCESS ? std::string(data) : "(missing)";
}

// The Programs folder of the Start menu that {ProgramMenu} names.
inline std::string ProgramsFolder()
{
    char folder[MAX_PATH] = "";
    SHGetSpecialFolderPathA(NULL, folder, CSIDL_PROGRAMS, FALSE);
    return folder;
}

// Text in the Korean code page (949), as the module shows it, from UTF-8.
inline std::string Korean(const std::string &utf8)
{
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &wide[0], (int)wide.size()));
    std::string out(wide.size() * 2, '\0');
    out.resize(WideCharToMultiByte(949, 0, wide.data(), (int)wide.size(), &out[0], (int)out.size(), NULL, NULL));
    return out;
}

class WizardRun : public EndToEnd {
protected:
    // Starts install mode for spec and goes through the welcome and the folder page (default
    // folder) to the copy. The module runs from the Windows folder, where a Package puts it
    // and where the uninstall entries start it.
    // With folder, that folder is typed on the folder page instead of taking the default.
    void InstallThroughTheWizard(const PackageSpec &spec, const char *folder = nullptr)
    {
        InstallPackageThroughTheWizard(Package(spec), folder);
    }

    // The same for a Package that is already made, as it lies at package.
    void InstallPackageThroughTheWizard(const std::string &package, const char *folder = nullptr)
    {
        char module[MAX_PATH];
        GetWindowsDirectoryA(module, MAX_PATH);
        lstrcatA(module, "\\KVinst28.exe");
        ASSERT_TRUE(CopyFileA(ModulePath().c_str(), module, FALSE));
        process_ = Start(module, "-I" + package);
        HWND welcome = gui::FindDialogWithControl(Id(process_), IDC_WELCOME_LINE1, caption_, kLongWait);
        ASSERT_TRUE(welcome) << "no welcome page";
        ASSERT_TRUE(gui::Click(welcome, IDC_NEXT));
        HWND page = gui::FindDialogWithControl(Id(process_), IDC_FOLDER_EDIT, caption_, kLongWait);
        ASSERT_TRUE(page) << "no install folder page";
        if (folder) ASSERT_TRUE(gui::Type(GetDlgItem(page, IDC_FOLDER_EDIT), folder));
        else EXPECT_EQ(gui::ControlText(page, IDC_FOLDER_EDIT), kInstallFolder);
        ASSERT_TRUE(gui::Click(page, IDC_INSTALL));
    }

    HWND ProgressPage() { return gui::FindDialogWithControl(Id(process_), IDC_CURRENT_ITEM, caption_, kLongWait); }

    // Answers No to the restart question on the progress page, Ok to the warning that follows,
    // and waits for the end of the run.
    void DeclineTheRestart()
    {
        HWND progress = ProgressPage();
        ASSERT_TRUE(progress);
        EXPECT_EQ(gui::AnswerOwned(progress, IDNO, kLongWait),
                  "To complete installation, system must be restarted.\n\nRestart system now?");
        EXPECT_EQ(gui::AnswerOwned(progress, IDOK), "Installation will be completed after system restarted.");
        EXPECT_EQ(ExitCode(process_), 0u);
    }

    // Restarts Windows while an installation waits for it, and closes with Ok the finish page
    // that the after-restart modes show, after onFinishPage has looked at it.
    void RestartAndFinish(const std::function<void(HWND)> &onFinishPage = nullptr)
    {
        std::thread restart([] { held_files::RestartWindows(); });
        HWND finish = gui::FindDialogWithControl(0, IDC_FINISH_TITLE, "", kLongWait * 3);
        EXPECT_TRUE(finish) << "no finish page after the restart";
        if (finish) {
            if (onFinishPage) onFinishPage(finish);
            EXPECT_TRUE(gui::Click(finish, IDC_OK));
            EXPECT_TRUE(gui::WaitGone(finish, kLongWait));
        }
        restart.join();
    }

    // Starts the uninstaller as Add/Remove Programs does, from the UninstallString, into
    // uninstaller_; with answerYes also answers Yes to its question and returns the uninstall
    // dialog (null after a failed expectation).
    HWND StartUninstallation(bool answerYes = true)
    {
        std::string command = RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
        EXPECT_NE(command, "(missing)") << "no uninstaller registered";
        if (command == "(missing)") return NULL;
        uninstaller_ = StartCommandLine(command);
        if (!answerYes) return NULL;
        EXPECT_EQ(gui::Answer(Id(uninstaller_), IDYES, kLongWait), kUninstallQuestion);
        HWND dialog = gui::FindDialogWithControl(Id(uninstaller_), IDC_UNINSTALL_TITLE, "Uninstallation of Gadget", kLongWait);
        EXPECT_TRUE(dialog) << "no uninstall dialog";
        return dialog;
    }

    // Waits for dialog's end screen with no question open, closes it with Ok and waits for the
    // end of the run.
    void CloseUninstallEndScreen(HWND dialog)
    {
        EXPECT_TRUE(gui::WaitFor([&] { return gui::ControlText(dialog, IDC_UNINSTALL_ABORT) == "Ok"; }, kLongWait));
        EXPECT_EQ(gui::ControlText(dialog, IDC_UNINSTALL_TITLE), "Gadget was successfully uninstalled.");
        EXPECT_FALSE(gui::OwnedDialog(dialog, 0)) << "a question: " << gui::MessageBoxText(gui::OwnedDialog(dialog, 0));
        ASSERT_TRUE(gui::Click(dialog, IDC_UNINSTALL_ABORT));
        EXPECT_EQ(ExitCode(uninstaller_), 0u);
    }

    // Uninstalls the product as Add/Remove Programs does: Yes to the question, then Ok on the
    // end screen; waits for the end of the run.
    void Uninstall()
    {
        HWND dialog = StartUninstallation();
        ASSERT_TRUE(dialog);
        CloseUninstallEndScreen(dialog);
    }

    // Closes the finish page with Ok and waits for the end of the run.
    void Finish()
    {
        HWND finish = gui::FindDialogWithControl(Id(process_), IDC_FINISH_TITLE, "", kLongWait);
        ASSERT_TRUE(finish) << "no finish page";
        ASSERT_TRUE(gui::Click(finish, IDC_OK));
        EXPECT_EQ(ExitCode(process_), 0u);
    }

    HANDLE process_ = NULL;
    HANDLE uninstaller_ = NULL;
    std::string caption_ = kCaption;  // the installation's caption, in the Package's language
};

}  // namespace e2e

#endif
