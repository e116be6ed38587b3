// Whole uninstallations started as Add/Remove Programs starts them (the UninstallString):
// the machine is as before the installation; the question, a user's file in the install
// folder, a file in use until the restart, and a refusing uninstall tool.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "support/held_files.h"
#include "support/machine_state.h"

namespace e2e {
namespace {

// The texts a test meets, in the Package's language.
struct Texts {
    // Captions and texts compared byte for byte with what the windows show: installCaption is the
    // wizard's, questionCaption the first message box's, dialogCaption the uninstall dialog's,
    // done the end-screen title, and ok the caption the abort button takes at the end.
    std::string installCaption, questionCaption, dialogCaption, question, done, ok;
};

// The English set starts from kCaption, the same caption WizardRun uses by default, so an English
// test can leave texts_ as it is.
const Texts kEnglish = {kCaption,
                        "Gadget uninstall",
                        "Uninstallation of Gadget",
                        "This will uninstall Gadget from your computer.\n\nContinue uninstallation?",
                        "Gadget was successfully uninstalled.",
                        "Ok"};

// Each text goes through Korean, which converts UTF-8 to code page 949, so the strings match the
// bytes the ANSI windows return; here the question box and the uninstall dialog share one caption.
Texts KoreanTexts()
{
    return {Korean("Gadget 설치"), Korean("Gadget 제거"), Korean("Gadget 제거"),
            Korean("Gadget을(를) 제거합니다.\n\n계속하시겠습니까?"), Korean("Gadget의 제거를 완료했습니다."), Korean("확인")};
}

// What the installation may change, with the product's own keys.
std::string MachineState()
{
    // Snapshot is given the product's trees in both hives; tests compare two snapshots through
    // Difference, where an empty result means nothing changed in what the snapshot takes in.
    return machine_state::Snapshot({{HKEY_LOCAL_MACHINE, "SOFTWARE\\Acme"}, {HKEY_CURRENT_USER, "Software\\Acme"}});
}

using machine_state::Difference;

// A product with something of every kind.
PackageSpec FullProduct()
{
    PackageSpec spec;
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"},
                  {"Src\\docs\\guide.txt", "Guide.\r\n"},
                  {"Src\\docs\\guide.hlp", "Help.\r\n"},
                  {"Misc1", "shared library bytes"}};
    // The extra sections reach outside the install folder: a Start-menu shortcut, values in both
    // registry hives, an ini file in the install folder and a value in win.ini, and the Uninstall
    // section naming the Add/Remove entry and an uninstall shortcut. A round trip passes only if
    // all of them are undone.
    spec.extraInfo =
        "[MiscFile]\r\nMiscFile1={WinSysDir}\\gadgetcore.dll,2,1,1,0,0,0\r\n"
        "[Shortcut]\r\nShortcut1=Gadget Guide,{InstallDir}\\docs\\guide.txt,{ProgramMenu}\\Gadget\\Docs,{InstallDir},,\r\n"
        "[Registry]\r\nRegistry1=0,0,2,SOFTWARE\\Acme\\Gadget\\Settings,InstallDir,1,{InstallDir}\r\n"
        "Registry2=0,0,2,SOFTWARE\\Acme\\Gadget,Runs,2,7\r\n"
        "Registry3=0,0,1,Software\\Acme\\Gadget,Colours,3,ff 80 00\r\n"
        "[Ini]\r\nIni1=0,0,{InstallDir}\\gadget.ini,Paths,Guide,{InstallDir}\\docs\\guide.txt\r\n"
        "Ini2=0,0,{WinIni},Gadget,Installed,1\r\n"
        "[Uninstall]\r\nCPLUninstallName=Gadget 1.0\r\nUninstallShortcutName={ProgramMenu}\\Gadget,Uninstall Gadget\r\n";
    return spec;
}

class Uninstallation : public WizardRun {
protected:
    void Install(const PackageSpec &spec)
    {
        InstallThroughTheWizard(spec);
        // Finish waits for the installer to exit with code 0, so a snapshot taken next sees a
        // finished installation.
        Finish();
    }

    // Starts the uninstallation as Add/Remove Programs does and answers its question.
    void StartUninstall(int answer = IDYES)
    {
        // The command is read back from the Uninstall key rather than built here, so the test runs
        // exactly what Add/Remove Programs would run.
        std::string command = RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
        // A fatal assertion in a helper returns only from the helper; the test body goes on, and
        // its own ASSERT_TRUE on the dialog then stops it.
        ASSERT_NE(command, "(missing)");
        uninstaller_ = StartCommandLine(command);
        // The question box is found by its caption in the uninstaller's process; answer is the
        // button pressed, IDYES to go on or IDNO to stop.
        HWND box = gui::FindDialog(Id(uninstaller_), texts_.questionCaption, kLongWait);
        ASSERT_TRUE(box) << "no question";
        EXPECT_EQ(gui::MessageBoxText(box), texts_.question);
        ASSERT_TRUE(gui::Press(box, answer));
    }

    HWND UninstallDialog()
    {
        // The uninstall dialog is told apart from the question box by its IDC_UNINSTALL_TITLE
        // control as well as its caption.
        return gui::FindDialogWithControl(Id(uninstaller_), IDC_UNINSTALL_TITLE, texts_.dialogCaption, kLongWait);
    }

    // Waits for the end screen of dialog and closes it with Ok.
    void CloseEndScreen(HWND dialog)
    {
        // The title changes as the phases pass; this polls until it reads texts_.done, and on
        // time-out the streamed text shows the title it stopped at.
        EXPECT_TRUE(gui::WaitFor([&] { return gui::ControlText(dialog, IDC_UNINSTALL_TITLE) == texts_.done; }, kLongWait))
            << gui::ControlText(dialog, IDC_UNINSTALL_TITLE);
        // At the end the abort button is relabelled; clicking it closes the dialog, after which
        // the process must exit with 0.
        EXPECT_EQ(gui::ControlText(dialog, IDC_UNINSTALL_ABORT), texts_.ok);
        ASSERT_TRUE(gui::Click(dialog, IDC_UNINSTALL_ABORT));
        EXPECT_EQ(ExitCode(uninstaller_), 0u);
    }

    // The delete question about the user's docs\\my notes.txt that dialog owns, or null.
    HWND QuestionAboutTheUsersFile(HWND dialog)
    {
        // The question is a dialog owned by the uninstall dialog, not a top-level window of its
        // own.
        HWND question = gui::OwnedDialog(dialog, kLongWait);
        EXPECT_TRUE(question) << "no question about the user's file";
        if (!question) return NULL;
        EXPECT_EQ(gui::ControlText(question, IDC_DELETE_FOLDER), Installed("docs"));
        // rfind with position 0 only tests whether the text starts with the file name and its
        // opening parenthesis; whatever follows the parenthesis is not checked.
        EXPECT_EQ(gui::ControlText(question, IDC_DELETE_FILE).rfind("my notes.txt(", 0), 0u)
            << gui::ControlText(question, IDC_DELETE_FILE);
        return question;
    }

    // Whether the uninstall information file at path is in its place, read-only and hidden.
    static bool PutBack(const std::string &path)
    {
        DWORD attributes = GetFileAttributesA(path.c_str());
        const DWORD wanted = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
        // Both bits must be set; other attributes may be present too. A missing file, or an empty
        // path, gives INVALID_FILE_ATTRIBUTES and so false.
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & wanted) == wanted;
    }

    // The uninstall information file that the UninstallString names.
    std::string UninstallInfoPath()
    {
        std::string command = RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
        // Everything after the first " -U" is taken as the path, with nothing trimmed: a command
        // ending in " -UC:\x.inf" gives "C:\x.inf". Without the switch the result is empty, and
        // PutBack on it is false.
        size_t at = command.find(" -U");
        return at == std::string::npos ? "" : command.substr(at + 3);
    }

    // Tests in another language replace these before installing; every helper compares against
    // them.
    Texts texts_ = kEnglish;
    // Keeps files open so the uninstaller cannot delete them; Release lets them go before the
    // restart.
    held_files::Holders holders_;
};

TEST_F(Uninstallation, ARoundTripLeavesTheMachineAsItWasBefore)
{
    std::string before = MachineState();
    Install(FullProduct());
    ASSERT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");
    // Proves the snapshot really sees the installation; without it, an empty difference at the end
    // would prove nothing.
    ASSERT_NE(MachineState(), before);

    StartUninstall();
    HWND dialog = UninstallDialog();
    ASSERT_TRUE(dialog) << "no uninstall dialog";
    CloseEndScreen(dialog);
    // Compared with the state taken before the installation, so every file, folder, value and ini
    // entry the product added must be gone.
    EXPECT_EQ(Difference(before, MachineState()), "");
    EXPECT_FALSE(Exists(kInstallFolder));
}

TEST_F(Uninstallation, AKoreanRoundTripSpeaksKoreanAndLeavesTheMachineAsItWasBefore)
{
    texts_ = KoreanTexts();
    // caption_ is the caption WizardRun looks for on the install pages, so it must be set before
    // Install runs.
    caption_ = texts_.installCaption;
    PackageSpec spec = FullProduct();
    // With language 0 this test expects every window of both runs in Korean.
    spec.language = 0;
    std::string before = MachineState();
    Install(spec);
    ASSERT_EQ(FileText(Installed("readme.txt")), "Read me.\r\n");

    StartUninstall();
    HWND dialog = UninstallDialog();
    ASSERT_TRUE(dialog) << "no uninstall dialog";
    // The phase label is read while the dialog is still open, before CloseEndScreen closes it.
    EXPECT_EQ(gui::ControlText(dialog, IDC_PHASE_FILES), Korean("화일..."));
    CloseEndScreen(dialog);
    EXPECT_EQ(Difference(before, MachineState()), "");
}

TEST_F(Uninstallation, NoToTheQuestionChangesNothing)
{
    Install(FullProduct());
    // Taken after the installation: answering No must leave exactly this state.
    std::string installed = MachineState();
    // Read before the run so the information file can be checked after the uninstaller has ended.
    std::string info = UninstallInfoPath();
    StartUninstall(IDNO);
    // No is not a failure: the uninstaller still ends with 0.
    EXPECT_EQ(ExitCode(uninstaller_), 0u);
    EXPECT_EQ(Difference(installed, MachineState()), "");
    // The information file must be back, hidden and read-only, ready for a later uninstallation.
    EXPECT_TRUE(PutBack(info));
}

TEST_F(Uninstallation, AUsersFileInTheInstallFolderIsAskedAboutAndNoKeepsItWithItsFolder)
{
    Install(FullProduct());
    // A file the installation did not put there; it is what makes the uninstaller ask before
    // deleting docs.
    ASSERT_TRUE(win32_test_files::Write(Installed("docs\\my notes.txt"), "mine"));
    StartUninstall();
    HWND dialog = UninstallDialog();
    ASSERT_TRUE(dialog);
    HWND question = QuestionAboutTheUsersFile(dialog);
    ASSERT_TRUE(question);
    // No keeps the file and therefore its docs folder, while the product's own files around it are
    // still removed.
    ASSERT_TRUE(gui::Click(question, IDC_ANSWER_NO));
    CloseEndScreen(dialog);
    EXPECT_EQ(FileText(Installed("docs\\my notes.txt")), "mine");
    EXPECT_FALSE(Exists(Installed("docs\\guide.txt")));
    EXPECT_FALSE(Exists(Installed("readme.txt")));
}

TEST_F(Uninstallation, AbortDuringThePhasesPutsTheInformationBackAndASecondUninstallationFinishes)
{
    std::string before = MachineState();
    Install(FullProduct());
    // Read now, while the UninstallString still exists.
    std::string info = UninstallInfoPath();
    ASSERT_TRUE(win32_test_files::Write(Installed("docs\\my notes.txt"), "mine"));
    StartUninstall();
    HWND dialog = UninstallDialog();
    ASSERT_TRUE(dialog);
    HWND question = QuestionAboutTheUsersFile(dialog);
    ASSERT_TRUE(question);
    // Abort on the owned question brings a confirmation, which AnswerOwned answers with Yes,
    // returning the text it answered.
    ASSERT_TRUE(gui::Click(question, IDC_UNINSTALL_ABORT));
    EXPECT_EQ(gui::AnswerOwned(question, IDYES), "Uninstallation is not yet completed.\n\nAbort uninstallation?");
    EXPECT_EQ(ExitCode(uninstaller_), 0u);
    // The abort does not restore what was already deleted; only the uninstall information is put
    // back.
    EXPECT_FALSE(Exists(Installed("readme.txt"))) << "the files before the abort stay removed";
    EXPECT_TRUE(PutBack(info));

    // A second start from the same UninstallString works only because the information file was put
    // back; this time Yes deletes the user's file too, so the machine must end as before the
    // installation.
    StartUninstall();
    dialog = UninstallDialog();
    ASSERT_TRUE(dialog);
    question = QuestionAboutTheUsersFile(dialog);
    ASSERT_TRUE(question);
    ASSERT_TRUE(gui::Click(question, IDC_ANSWER_YES));
    CloseEndScreen(dialog);
    EXPECT_EQ(Difference(before, MachineState()), "");
}

TEST_F(Uninstallation, AFileInUseGoesAtTheRestartWhichAlsoCompletesTheUninstallation)
{
    Install(FullProduct());
    // Keeping readme.txt open makes its deletion fail, which turns the end of the run into a
    // restart question.
    holders_.Hold(Installed("readme.txt"));
    StartUninstall();
    HWND dialog = UninstallDialog();
    ASSERT_TRUE(dialog);
    // No to the restart is followed by a warning that needs Ok; only then does the process end.
    EXPECT_EQ(gui::AnswerOwned(dialog, IDNO, kLongWait),
              "To complete uninstallation, It is recommended that you restart system.\n\nRestart system now?");
    EXPECT_EQ(gui::AnswerOwned(dialog, IDOK), "Uninstallation will be completed after system restarted.");
    EXPECT_EQ(ExitCode(uninstaller_), 0u);

    // The held file remains, yet the Add/Remove entry is already gone and a RunOnce value is left
    // to run the module again after the restart.
    EXPECT_TRUE(Exists(Installed("readme.txt")));
    std::string runOnce = RegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "Gadget");
    // The RunOnce command uses -u with the product name, not -U with an information file path.
    EXPECT_NE(runOnce.find("KVinst28.exe\" -uGadget"), std::string::npos) << runOnce;
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "(missing)");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString"), "(missing)");

    // Release must come before the restart so the file can be deleted when the RunOnce command
    // runs.
    holders_.Release();
    held_files::RestartWindows();
    EXPECT_TRUE(gui::WaitFor([] { return !Exists(kInstallFolder); }, kLongWait)) << "the install folder stays";
    EXPECT_TRUE(gui::WaitFor([] {
        HKEY key;
        // Done only once the Uninstall key can no longer be opened at all, not merely once its
        // values are gone.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
        RegCloseKey(key);
        return false;
    }, kLongWait)) << "the Uninstall key stays";
    // The RunOnce value must be gone as well.
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kRunOnceKey, "Gadget"), "(missing)");
}

TEST_F(Uninstallation, AnUninstallToolThatRefusesCancelsWithNothingRemoved)
{
    PackageSpec spec = FullProduct();
    // The tool is put first in the file list; its bytes come from an executable stored beside the
    // test.
    spec.files.insert(spec.files.begin(), {"Src\\tool.exe", FileText(win32_test_files::BesideTest("unversioned.exe"))});
    // Appended after the [Uninstall] section, so both lines belong to that section.
    spec.extraInfo += "UninstallSilentToolPath={InstallDir}\\tool.exe\r\nUninstallSilentToolArg=3\r\n";
    Install(spec);
    ASSERT_TRUE(Exists(Installed("tool.exe")));
    std::string installed = MachineState();
    std::string info = UninstallInfoPath();
    // StartUninstall answers Yes; the refusal comes after that.
    StartUninstall();
    // A refusal still ends with code 0, and nothing of the installation may be missing.
    EXPECT_EQ(ExitCode(uninstaller_), 0u);
    EXPECT_EQ(Difference(installed, MachineState()), "");
    EXPECT_TRUE(PutBack(info)) << "the uninstall information is back in its place";
}

TEST_F(Uninstallation, DamagedInformationFilesAreRefusedWithTheirMessages)
{
    Install(FullProduct());
    // The installed information file is the good base from which each damaged case is made.
    std::vector<char> bytes = win32_test_files::Read(UninstallInfoPath());
    std::string good(bytes.begin(), bytes.end()), damaged = std::string(kFolder) + "\\damaged.inf";
    std::string badSignature = good;
    // One byte of the signature area changes; the length stays.
    badSignature[4] = 'X';
    std::string badArchive = good;
    // Every byte from 270 on is inverted and the part before it is untouched, which the case below
    // marks as a sound header that gets as far as the question.
    for (size_t i = 270; i < badArchive.size(); i++) badArchive[i] = (char)~badArchive[i];
    // Each case: whether a file is written at all (content non-null), its bytes, whether the
    // question comes first, and the message that must follow.
    const struct {
        const char *what;
        const char *content;  // null: no file
        std::string bytes;
        bool asks;            // the header is sound: the question comes first
        const char *message;
    } cases[] = {
        {"missing", nullptr, "", false, "Uninstall information file not found.\n\nAborting uninstallation."},
        {"shorter than its header", "", good.substr(0, 100), false,
         "Uninstall information file was corrupted or Truncated.\n\nAborting uninstallation."},
        {"wrong signature", "", badSignature, false, "Uninstall information file has wrong signature.\n\nAborting uninstallation."},
        {"damaged archive", "", badArchive, true,
         "Uninstall information file was corrupted or Truncated.\n\nAborting uninstallation."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Deleted on every pass, so the missing case finds no file and each other case starts from
        // its own bytes only.
        DeleteFileA(damaged.c_str());
        if (c.content) ASSERT_TRUE(win32_test_files::Write(damaged, c.bytes));
        char module[MAX_PATH];
        GetWindowsDirectoryA(module, MAX_PATH);
        // Started directly with -U and the damaged file, from the copy of the module the
        // installation left in the Windows folder.
        uninstaller_ = Start(std::string(module) + "\\KVinst28.exe", "-U" + damaged);
        // Only a sound header gets the question; Yes leads on to the failing read.
        if (c.asks) EXPECT_EQ(gui::Answer(Id(uninstaller_), IDYES, kLongWait), texts_.question);
        HWND box = gui::FindDialog(Id(uninstaller_), "", kLongWait);
        ASSERT_TRUE(box) << "no message";
        // The caption tells the two failure points apart: after the question it is the uninstall
        // dialog's caption, before it a different one.
        EXPECT_EQ(gui::Text(box), c.asks ? "Uninstallation of Gadget" : "Korvane");
        EXPECT_EQ(gui::MessageBoxText(box), c.message);
        ASSERT_TRUE(gui::Press(box, IDOK));
        // Every damaged file ends the run with kFailed.
        EXPECT_EQ(ExitCode(uninstaller_), kFailed);
    }
    // No refused run may touch the installation.
    EXPECT_TRUE(Exists(Installed("readme.txt"))) << "nothing was removed";
}

}  // namespace
}  // namespace e2e
