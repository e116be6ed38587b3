// Cancel and abort at every step of an installation through the real wizard: each page's Cancel
// button and close box, with both answers where the question comes; Abort at the first, a
// middle and the last file of the copy, with both answers; Yes to the restart question, which
// asks Windows to restart, and that restart completing the installation.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

const char kAbortQuestion[] = "Installation is not yet completed.\n\nAbort installation?";
const char kUsersText[] = "the user's own";

enum Page { kWelcome, kLicence, kInformation, kFolder };
enum Action { kCancelButton, kCloseBox };

struct Leaving {
    const char *name;
    Page page;
    bool agreed;   // on the licence page: I Agree was clicked first
    Action action;
    int answer;    // to the abort question; 0 when none comes
};

void PrintTo(const Leaving &step, std::ostream *out) { *out << step.name; }

// The work files of a run ("_kv*.tmp" in TEMP) that are still there.
std::string WorkFilesInTemp()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((std::string(temp) + "_kv*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return "";
    do names += std::string(found.cFileName) + " ";
    while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

class LeavingAPage : public WizardRun, public ::testing::WithParamInterface<Leaving> {
protected:
    // Starts the wizard for a Package with the text the page needs and goes to the page.
    HWND GoTo(const Leaving &step)
    {
        PackageSpec spec;
        if (step.page == kLicence) spec.licence = "Licence terms.";
        if (step.page == kInformation) spec.information = "Read this first.";
        process_ = StartInstall(Package(spec));
        HWND page = gui::FindDialogWithControl(Id(process_), IDC_WELCOME_LINE1, kCaption, kLongWait);
        if (!page || step.page == kWelcome) return page;
        EXPECT_TRUE(gui::Click(page, IDC_NEXT));
        if (step.page == kFolder) return gui::FindDialogWithControl(Id(process_), IDC_FOLDER_EDIT, kCaption, kLongWait);
        page = gui::FindDialogWithControl(Id(process_), IDC_TEXT, step.page == kLicence ? " - License" : " - Information", kLongWait);
        if (page && step.agreed) {
            EXPECT_TRUE(gui::Click(page, IDC_PREV));
            EXPECT_TRUE(gui::WaitFor([&] { return gui::ControlEnabled(page, IDC_NEXT); })) << "I Agree did not agree";
        }
        return page;
    }
};

TEST_P(LeavingAPage, EndsTheRunOrKeepsThePageAsTheAnswerSaysAndWritesNothing)
{
    const Leaving step = GetParam();
    std::string workFilesBefore = WorkFilesInTemp();
    HWND page = GoTo(step);
    ASSERT_TRUE(page) << "the page did not come";
    if (step.action == kCancelButton) ASSERT_TRUE(gui::Click(page, IDC_CANCEL));
    else ASSERT_TRUE(gui::PostSysCommand(page, SC_CLOSE));

    if (step.answer) {
        HWND question = gui::FindDialogWithControl(Id(process_), IDNO, "", kLongWait);
        ASSERT_TRUE(question) << "no question";
        EXPECT_EQ(gui::Text(question), kCaption);
        EXPECT_EQ(gui::MessageBoxText(question), kAbortQuestion);
        ASSERT_TRUE(gui::Press(question, step.answer));
        ASSERT_TRUE(gui::WaitGone(question));
    }
    if (step.answer == IDNO) {
        EXPECT_TRUE(IsWindow(page) && IsWindowVisible(page)) << "the page went";
        EXPECT_EQ(WaitForSingleObject(process_, 500), (DWORD)WAIT_TIMEOUT) << "the run ended";
        EXPECT_TRUE(gui::ControlEnabled(page, IDC_CANCEL)) << "the page no longer answers";
        return;
    }
    EXPECT_EQ(ExitCode(process_), 0u);
    EXPECT_FALSE(gui::FindDialog(Id(process_), "", 0)) << "a question without an answer";
    EXPECT_FALSE(Exists(kInstallFolder));
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)");
    EXPECT_EQ(WorkFilesInTemp(), workFilesBefore) << "work files stay";
}

// Cancel on the welcome page and the close box of the licence page before agreeing, and the
// close box of the licence page after agreeing answered No, are PageSequence's cases.
INSTANTIATE_TEST_SUITE_P(Wizard, LeavingAPage,
                         ::testing::Values(Leaving{"WelcomeCloseBox", kWelcome, false, kCloseBox, 0},
                                           Leaving{"LicenceNotAgreedCancel", kLicence, false, kCancelButton, 0},
                                           Leaving{"LicenceAgreedCancelYes", kLicence, true, kCancelButton, IDYES},
                                           Leaving{"LicenceAgreedCancelNo", kLicence, true, kCancelButton, IDNO},
                                           Leaving{"LicenceAgreedCloseBoxYes", kLicence, true, kCloseBox, IDYES},
                                           Leaving{"InformationCancelYes", kInformation, false, kCancelButton, IDYES},
                                           Leaving{"InformationCancelNo", kInformation, false, kCancelButton, IDNO},
                                           Leaving{"InformationCloseBoxYes", kInformation, false, kCloseBox, IDYES},
                                           Leaving{"InformationCloseBoxNo", kInformation, false, kCloseBox, IDNO},
                                           Leaving{"FolderCancelYes", kFolder, false, kCancelButton, IDYES},
                                           Leaving{"FolderCancelNo", kFolder, false, kCancelButton, IDNO},
                                           Leaving{"FolderCloseBoxYes", kFolder, false, kCloseBox, IDYES},
                                           Leaving{"FolderCloseBoxNo", kFolder, false, kCloseBox, IDNO}),
                         [](const ::testing::TestParamInfo<Leaving> &info) { return std::string(info.param.name); });

// The product's files in the order of the copy.
const char *const kFiles[] = {"readme.txt", "docs\\guide.txt", "notes.txt", "last.txt"};

struct AbortPoint {
    const char *name;
    int file;     // index in kFiles of the file the user has: its overwrite question holds the copy there
    int answer;   // to the abort question
};

void PrintTo(const AbortPoint &point, std::ostream *out) { *out << point.name; }

class AbortDuringTheCopy : public WizardRun, public ::testing::WithParamInterface<AbortPoint> {};

TEST_P(AbortDuringTheCopy, YesRollsBackAndKeepsTheUsersFilesNoGoesOnToTheEnd)
{
    const AbortPoint point = GetParam();
    const std::string usersFile = Installed(kFiles[point.file]);
    CreateDirectoryA("C:\\Program Files", NULL);
    CreateDirectoryA(kInstallFolder, NULL);
    ASSERT_TRUE(win32_test_files::Write(Installed("mine.txt"), kUsersText));
    ASSERT_TRUE(win32_test_files::Write(usersFile, kUsersText));
    PackageSpec spec;
    spec.files.clear();
    for (const char *file : kFiles) spec.files.push_back({std::string("Src\\") + file, std::string("new ") + file});
    spec.extraInfo = "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    InstallThroughTheWizard(spec);
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    HWND question = gui::OwnedDialog(progress, kLongWait);
    ASSERT_TRUE(question) << "no overwrite question";
    EXPECT_NE(gui::ControlText(question, IDC_EXISTING_FILE).find(kFiles[point.file]), std::string::npos);
    for (int i = 0; i < point.file; i++) EXPECT_TRUE(Exists(Installed(kFiles[i]))) << "the copy had not reached " << kFiles[i];
    ASSERT_TRUE(gui::Click(question, IDC_ABORT));
    EXPECT_EQ(gui::AnswerOwned(question, point.answer, kLongWait), kAbortQuestion);

    if (point.answer == IDYES) {
        EXPECT_EQ(ExitCode(process_), 0u);
        for (int i = 0; i < 4; i++) {
            if (i != point.file) EXPECT_FALSE(Exists(Installed(kFiles[i]))) << kFiles[i] << " stays";
        }
        EXPECT_FALSE(Exists(Installed("docs"))) << "the folder the copy made stays";
        EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)");
    } else {
        // The overwrite question is still there; No keeps the user's file and the copy goes on.
        ASSERT_TRUE(IsWindow(question) && IsWindowVisible(question)) << "the overwrite question went";
        ASSERT_TRUE(gui::Click(question, IDC_ANSWER_NO));
        Finish();
        for (int i = 0; i < 4; i++) {
            if (i != point.file) EXPECT_EQ(FileText(Installed(kFiles[i])), std::string("new ") + kFiles[i]);
        }
        EXPECT_NE(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)");
    }
    EXPECT_EQ(FileText(usersFile), kUsersText);
    EXPECT_EQ(FileText(Installed("mine.txt")), kUsersText);
}

INSTANTIATE_TEST_SUITE_P(Copy, AbortDuringTheCopy,
                         ::testing::Values(AbortPoint{"FirstFileYes", 0, IDYES}, AbortPoint{"FirstFileNo", 0, IDNO},
                                           AbortPoint{"MiddleFileYes", 2, IDYES}, AbortPoint{"MiddleFileNo", 2, IDNO},
                                           AbortPoint{"LastFileYes", 3, IDYES}, AbortPoint{"LastFileNo", 3, IDNO}),
                         [](const ::testing::TestParamInfo<AbortPoint> &info) { return std::string(info.param.name); });

using RestartQuestion = WizardRun;

// Yes asks Windows to restart (ExitWindowsEx). Wine answers with its own restart (as wineboot -r
// does): the session's programs are told to end, and the RunOnce value that the installation
// left starts the finish mode, whose finish page completes the installation.
TEST_F(RestartQuestion, YesEndsTheRunAndTheRestartItAsksForCompletesTheInstallation)
{
    PackageSpec spec;
    spec.general = "NeedRestart=1\r\n";
    spec.extraInfo = "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    InstallThroughTheWizard(spec);
    HWND progress = ProgressPage();
    ASSERT_TRUE(progress);
    EXPECT_EQ(gui::AnswerOwned(progress, IDYES, kLongWait), "To complete installation, system must be restarted.\n\nRestart system now?");
    EXPECT_EQ(ExitCode(process_), 0u);
    EXPECT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");

    HWND finish = gui::FindDialogWithControl(0, IDC_FINISH_TITLE, "", kLongWait * 3);
    ASSERT_TRUE(finish) << "no finish page after the restart";
    EXPECT_NE(gui::ProcessOf(finish), Id(process_));
    EXPECT_TRUE(gui::Click(finish, IDC_OK));
    EXPECT_TRUE(gui::WaitForOwnerExit(finish, kLongWait));
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "Gadget"), "(missing)");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "Gadget");
}

}  // namespace
}  // namespace e2e
