// The overwrite and delete confirmations through their real dialogs, each asked on a thread
// of its own as the workers ask it: texts, the default answer, "No more query." and Abort.
#include <windows.h>

#include <atomic>
#include <cctype>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "install/file_info.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "support/gui_driver.h"
#include "support/win32_test_files.h"
#include "ui/message_table.h"
#include "ui/pages.h"

namespace {

// Passed as both halves of a version for a file that has none; in the overwrite question's file
// text such a file shows no version number.
constexpr DWORD kNoVersion = 0xFFFFFFFF;
// SetUp copies this into gCaption, Dialog() finds each question's window by it, and the tests
// expect it as the title of both the question and the Abort message box.
const char kCaption[] = "Installation of Confirmations";

// The module's dialog templates, from the built module loaded as data.
HINSTANCE ModuleResources()
{
    // Loaded once per process, as data only, so its dialog templates can be used without running
    // the module; it is null when the module is not beside the test, which SetUp asserts against.
    static HMODULE module =
        LoadLibraryExA(win32_test_files::BesideTest("..\\KVinst28.exe").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

// Fills a SYSTEMTIME with seconds and milliseconds at zero and converts it without any time-zone
// shift, so the result is a local file time.
FILETIME LocalTime(int year, int month, int day, int hour, int minute)
{
    SYSTEMTIME time = {};
    time.wYear = (WORD)year;
    time.wMonth = (WORD)month;
    time.wDay = (WORD)day;
    time.wHour = (WORD)hour;
    time.wMinute = (WORD)minute;
    FILETIME local;
    // SystemTimeToFileTime does no zone conversion, so the FILETIME still means local time;
    // SetLocalWriteTime turns it into UTC when it is written to disk.
    SystemTimeToFileTime(&time, &local);
    return local;
}

uint64_t AsNumber(FILETIME time)
{
    // Joins the two halves into one 64-bit count, the form in which EntryInfo keeps lastWriteTime.
    return (uint64_t)time.dwHighDateTime << 32 | time.dwLowDateTime;
}

// Packs two 16-bit parts of a version: High(1, 2) is 0x00010002 and Low(3, 4) is 0x00030004, which
// together read as 1.2.3.4.
DWORD High(int major, int minor) { return (DWORD)major << 16 | (DWORD)minor; }
DWORD Low(int build, int revision) { return (DWORD)build << 16 | (DWORD)revision; }

FileInfo Existing(const char *path, DWORD size, FILETIME time, DWORD versionHigh, DWORD versionLow)
{
    FileInfo info = {};
    // lstrcpynA cuts the path to the size of the buffer and always ends it with a terminator.
    lstrcpynA(info.path, path, sizeof info.path);
    info.size = size;
    info.time = time;
    info.versionHigh = versionHigh;
    info.versionLow = versionLow;
    return info;
}

void SetLocalWriteTime(const std::string &path, FILETIME local)
{
    FILETIME utc;
    // The file system keeps write times in UTC, so the local time is converted before it is
    // stored; the question then shows it as local time again.
    LocalFileTimeToFileTime(&local, &utc);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, OPEN_EXISTING, 0, NULL);
    // The file is opened without sharing; if it cannot be opened, the assertion ends the helper
    // before SetFileTime is called.
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    SetFileTime(file, NULL, NULL, &utc);
    CloseHandle(file);
}

// Writes size bytes to path and gives it the local last-write time.
void MakeFile(const std::string &path, size_t size, FILETIME local)
{
    ASSERT_TRUE(win32_test_files::Write(path, std::string(size, 'x')));
    SetLocalWriteTime(path, local);
}

// n in decimal with a comma before every group of three digits.
std::string Grouped(size_t n)
{
    // Example: 1234567 has 7 digits; (7 - i) % 3 is 0 at i = 1 and i = 4, giving "1,234,567". The
    // i == 0 test keeps "123" from getting a leading comma.
    std::string digits = std::to_string(n), grouped;
    for (size_t i = 0; i < digits.size(); i++) {
        if (i && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// Posts both IDNO, for a message box, and IDC_ANSWER_NO, for a question dialog, to every top-level
// window of the thread. Returning TRUE keeps the enumeration going, so each window is answered.
BOOL CALLBACK AnswerNo(HWND window, LPARAM)
{
    PostMessageA(window, WM_COMMAND, IDNO, 0);
    PostMessageA(window, WM_COMMAND, IDC_ANSWER_NO, 0);
    return TRUE;
}

// GetFocus only reports the calling thread's focus. The dialog lives on the question's thread, so
// that thread's GUI info is read instead.
HWND FocusOf(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info);
    return info.hwndFocus;
}

// A question asked on a thread of its own, as the install and uninstall workers ask it.
class AskedQuestion {
public:
    // The thread starts inside the constructor and uses this at once. thread_ is declared last, so
    // every other member is already initialised when it runs.
    explicit AskedQuestion(std::function<int()> ask)
        : thread_([this, ask] {
              threadId_ = GetCurrentThreadId();
              result_ = ask();
              // finished_ is set only after result_ has been written, so Running() turns false
              // only once the answer is in place.
              finished_ = true;
          })
    {
    }

    // If Result() has already joined the thread, there is nothing left to do. If not, the
    // std::thread would call terminate when destroyed while still joinable, so the question is
    // first made to return.
    ~AskedQuestion()
    {
        if (!thread_.joinable()) return;
        // A test that failed half-way: close whatever the thread still shows.
        while (!finished_) {
            // Every 100 ms, No is posted to each window the thread shows, including an Abort
            // message box, until ask() returns; then the join cannot hang.
            EnumThreadWindows(threadId_, AnswerNo, 0);
            Sleep(100);
        }
        thread_.join();
    }

    HWND Dialog()
    {
        // The dialog is looked up once by caption within this process and cached; later calls
        // return the same handle.
        if (!dialog_) dialog_ = gui::FindDialog(GetCurrentProcessId(), kCaption);
        return dialog_;
    }

    // Waits for the thread and answers what the question answered.
    int Result()
    {
        // Blocks until ask() returns. Call it only once: after the join the thread is no longer
        // joinable, and a second join throws std::system_error.
        thread_.join();
        return result_;
    }

    bool Running() { return !finished_; }

    // Ticks or unticks "No more query." as a click does.
    void ClickNoMoreQuery() { PostMessageA(GetDlgItem(Dialog(), IDC_NO_MORE_QUERY), BM_CLICK, 0, 0); }

    // The key is posted, so it is handled later on the question's thread; which answer it picks is
    // decided by the dialog's default button.
    void PressEnter() { PostMessageA(Dialog(), WM_KEYDOWN, VK_RETURN, 0); }

private:
    // -2 matches neither answer 0 nor answer 1, so a question that never returned cannot pass for
    // one.
    int result_ = -2;
    HWND dialog_ = NULL;
    // Written by the question thread and read by the destructor on the test thread. Until it is
    // set it stays 0, and enumerating that id finds no windows.
    std::atomic<DWORD> threadId_{0};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

// Abort asks first: No (the focused answer) keeps the question open and the flag clear; Yes
// ends it with 0 and sets only its own side's abort flag.
void ExpectAbortAsksFirst(AskedQuestion &question, int abortId, const char *text, volatile int *flag,
                          volatile int *otherFlag)
{
    // First round: No must leave the question open and the flag clear. Second round: Yes must end
    // the question with 0 and set only this side's flag.
    HWND dialog = question.Dialog();
    ASSERT_TRUE(gui::Press(dialog, abortId));
    HWND box = gui::OwnedDialog(dialog);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(kCaption, gui::Text(box));
    EXPECT_EQ(text, gui::MessageBoxText(box));
    // The message box is focused on No, so pressing Enter there would not abort.
    EXPECT_TRUE(gui::WaitFor([&] { return FocusOf(box) == GetDlgItem(box, IDNO); }));
    ASSERT_TRUE(gui::Press(box, IDNO));
    ASSERT_TRUE(gui::WaitGone(box));
    // After the box has gone, ask() must still be waiting for an answer on the question itself.
    EXPECT_TRUE(question.Running());
    EXPECT_EQ(0, *flag);

    ASSERT_TRUE(gui::Press(dialog, abortId));
    box = gui::OwnedDialog(dialog);
    ASSERT_NE(nullptr, box);
    ASSERT_TRUE(gui::Press(box, IDYES));
    EXPECT_EQ(0, question.Result());
    EXPECT_EQ(1, *flag);
    // The other side's flag stays 0; this shows that each Abort button sets only its own side's
    // flag.
    EXPECT_EQ(0, *otherFlag);
}

class ConfirmDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialogs are built from templates in gInstance, so the module has to be loaded before
        // any question is asked.
        ASSERT_NE(nullptr, ModuleResources());
        gInstance = ModuleResources();
        lstrcpyA(gCaption, kCaption);
        gCurrentPage = NULL;
        // 1 gives the English texts that most tests compare against as literals; the Korean test
        // sets 0 and compares against the message table instead.
        gLanguage = 1;
        gAbortInstall = gAbortUninstall = 0;
        // The remembered answers and abort flags are cleared, so each test starts with nothing
        // answered in advance and nothing aborted.
        gOverwriteSourceAnswer = gOverwriteMiscAnswer = gDeleteSharedAnswer = gDeleteForeignAnswer = 0;
    }

    // SetUp sets the language again anyway; this reset is for whatever runs afterwards in the same
    // process, including tests outside this fixture.
    void TearDown() override { gLanguage = 1; }

    // The overwrite question for Src\name over existing.
    std::function<int()> Overwrite(int kind, const char *entryName, DWORD size, FILETIME time, DWORD versionHigh,
                                   DWORD versionLow, const FileInfo &existing)
    {
        // The question thread reads newFile_ and existing_ through this, and newFile_.name points
        // into entryName_. They must therefore outlive the question and stay unchanged while it
        // runs, so only one question can use them at a time.
        entryName_ = entryName;
        newFile_.name = entryName_.c_str();
        newFile_.uncompressedSize = size;
        // Holds the local FILETIME from LocalTime as a 64-bit number; the question shows it
        // without converting it.
        newFile_.lastWriteTime = AsNumber(time);
        newFile_.versionMS = versionHigh;
        newFile_.versionLS = versionLow;
        existing_ = existing;
        // kind chooses which remembered answer a ticked "No more query." sets: 0 sets
        // gOverwriteSourceAnswer, 1 sets gOverwriteMiscAnswer.
        return [this, kind] { return ConfirmOverwrite(kind, &newFile_, &existing_); };
    }

    // A simple overwrite question that would replace by default.
    std::function<int()> PlainOverwrite(int kind)
    {
        // Neither file has a version and the new one is a year later, so going by the time order
        // in OverwriteDefaultTest the default is to replace.
        return Overwrite(kind, "Src\\a.txt", 1, LocalTime(2002, 1, 1, 0, 0), kNoVersion, kNoVersion,
                         Existing("C:\\App\\a.txt", 1, LocalTime(2001, 1, 1, 0, 0), kNoVersion, kNoVersion));
    }

    std::string entryName_;
    EntryInfo newFile_ = {};
    FileInfo existing_ = {};
};

}  // namespace

TEST_F(ConfirmDialogsTest, OverwriteQuestionDescribesBothFiles)
{
    struct {
        FileInfo existing;
        const char *entryName;
        DWORD size;
        FILETIME time;
        DWORD versionHigh, versionLow;
        const char *folderText, *existingText, *newText;
    } cases[] = {
        {Existing("C:\\Apps\\Korvane\\notes.txt", 1024, LocalTime(2001, 12, 31, 23, 59), kNoVersion, kNoVersion),
         "Src\\docs\\notes.txt", 2048, LocalTime(2002, 1, 2, 3, 4), kNoVersion, kNoVersion,
         "Following file already exists in the folder 'C:\\Apps\\Korvane'.", "notes.txt(2001-12-31/23:59; 1,024Bytes)",
         "notes.txt(2002-1-2/3:04; 2,048Bytes)"},
        {Existing("C:\\WINDOWS\\SYSTEM\\setup.dll", 12345, LocalTime(2001, 5, 7, 9, 5), High(1, 2), Low(3, 4)),
         "Src\\setup.dll", 1234567, LocalTime(2001, 5, 8, 10, 0), High(1, 2), Low(3, 10),
         "Following file already exists in the folder 'C:\\WINDOWS\\SYSTEM'.",
         "setup.dll(1.2.3.4; 2001-5-7/9:05; 12,345Bytes)", "setup.dll(1.2.3.10; 2001-5-8/10:00; 1,234,567Bytes)"},
        // Only both halves 0xFFFFFFFF mean "no version".
        {Existing("C:\\x\\big.bin", 4294967295u, LocalTime(1999, 10, 1, 0, 0), 0, kNoVersion), "Src\\big.bin", 0,
         LocalTime(2000, 2, 29, 12, 30), High(65535, 65535), Low(65535, 65534),
         "Following file already exists in the folder 'C:\\x'.", "big.bin(0.0.65535.65535; 1999-10-1/0:00; 4,294,967,295Bytes)",
         "big.bin(65535.65535.65535.65534; 2000-2-29/12:30; 0Bytes)"},
    };
    // Each case gets its own question; Result() joins its thread before the AskedQuestion is
    // destroyed at the end of the iteration.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entryName);
        AskedQuestion question(Overwrite(0, c.entryName, c.size, c.time, c.versionHigh, c.versionLow, c.existing));
        HWND dialog = question.Dialog();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(kCaption, gui::Text(dialog));
        // The folder is the existing path up to its last backslash, and the file texts are
        // name(version; date/time; size Bytes). For example, 2002-1-2 3:04 shows as
        // "2002-1-2/3:04": month, day and hour have no padding, minutes have two digits.
        EXPECT_EQ(c.folderText, gui::ControlText(dialog, IDC_EXISTS_IN_FOLDER));
        EXPECT_EQ(c.existingText, gui::ControlText(dialog, IDC_EXISTING_FILE));
        EXPECT_EQ("Replace above file with following?", gui::ControlText(dialog, IDC_REPLACE_QUESTION));
        EXPECT_EQ(c.newText, gui::ControlText(dialog, IDC_NEW_FILE));
        EXPECT_EQ("No more query.", gui::ControlText(dialog, IDC_NO_MORE_QUERY));
        EXPECT_EQ("Yes", gui::ControlText(dialog, IDC_ANSWER_YES));
        EXPECT_EQ("No", gui::ControlText(dialog, IDC_ANSWER_NO));
        EXPECT_EQ("Abort", gui::ControlText(dialog, IDC_ABORT));
        // No ends the question with 0; since "No more query." stays unticked, nothing is
        // remembered.
        ASSERT_TRUE(gui::Press(dialog, IDC_ANSWER_NO));
        EXPECT_EQ(0, question.Result());
    }
}

namespace {

struct DefaultCase {
    const char *story;
    DWORD newHigh, newLow;
    FILETIME newTime;
    DWORD oldHigh, oldLow;
    FILETIME oldTime;
    // The answer that Enter must give, and whose button must look like the default.
    int enterAnswer;  // 1 replace, 0 keep
};

// Google Test calls this to print the parameter, so a failure names its story instead of dumping
// raw bytes.
void PrintTo(const DefaultCase &c, std::ostream *out)
{
    *out << c.story;
}

class OverwriteDefaultTest : public ConfirmDialogsTest, public ::testing::WithParamInterface<DefaultCase> {};

// One minute apart, which is the finest step LocalTime can express; neither has a version of its
// own.
const FILETIME kEarlier = LocalTime(2001, 1, 1, 8, 0);
const FILETIME kLater = LocalTime(2001, 1, 1, 8, 1);

}  // namespace

// When both files have a version, the version decides. When the versions are equal or either file
// lacks one, the time decides, and equal times replace. The parts compare as unsigned 16-bit
// values, so 50727 and 40000 count as higher than 1.
INSTANTIATE_TEST_SUITE_P(
    VersionThenTime, OverwriteDefaultTest,
    ::testing::Values(
        DefaultCase{"higher version, earlier time", High(2, 0), Low(0, 0), kEarlier, High(1, 9), Low(9, 9), kLater, 1},
        DefaultCase{"lower version, later time", High(1, 0), Low(0, 0), kLater, High(1, 1), Low(0, 0), kEarlier, 0},
        DefaultCase{"lower build", High(1, 2), Low(3, 4), kLater, High(1, 2), Low(3, 5), kEarlier, 0},
        DefaultCase{"higher revision", High(1, 2), Low(3, 5), kEarlier, High(1, 2), Low(3, 4), kLater, 1},
        DefaultCase{"same version, earlier time", High(1, 0), Low(0, 0), kEarlier, High(1, 0), Low(0, 0), kLater, 0},
        DefaultCase{"same version, later time", High(1, 0), Low(0, 0), kLater, High(1, 0), Low(0, 0), kEarlier, 1},
        DefaultCase{"same version, same time", High(1, 0), Low(0, 0), kEarlier, High(1, 0), Low(0, 0), kEarlier, 1},
        DefaultCase{"new without version, later time", kNoVersion, kNoVersion, kLater, High(9, 0), Low(0, 0), kEarlier, 1},
        DefaultCase{"existing without version, earlier time", High(9, 0), Low(0, 0), kEarlier, kNoVersion, kNoVersion,
                    kLater, 0},
        DefaultCase{"one half missing counts as no version", High(1, 0), kNoVersion, kLater, High(2, 0), Low(0, 0),
                    kEarlier, 1},
        DefaultCase{"build above 32767 is higher", High(2, 0), Low(50727, 0), kEarlier, High(2, 0), Low(1, 0), kLater, 1},
        DefaultCase{"major above 32767 is higher", High(1, 0), Low(0, 0), kLater, High(40000, 0), Low(0, 0), kEarlier,
                    0}),
    [](const ::testing::TestParamInfo<DefaultCase> &info) {
        // Google Test names may only hold letters, digits and underscores, so the story is turned
        // into CamelCase: "higher version, earlier time" becomes "HigherVersionEarlierTime".
        std::string name;
        bool upper = true;
        for (const char *c = info.param.story; *c; c++) {
            if (isalnum((unsigned char)*c)) {
                name += upper ? (char)toupper((unsigned char)*c) : *c;
                upper = false;
            } else {
                upper = true;
            }
        }
        return name;
    });

TEST_P(OverwriteDefaultTest, EnterGivesTheDefaultAnswer)
{
    const DefaultCase &c = GetParam();
    SCOPED_TRACE(c.story);
    AskedQuestion question(Overwrite(0, "Src\\lib.dll", 10, c.newTime, c.newHigh, c.newLow,
                                     Existing("C:\\App\\lib.dll", 10, c.oldTime, c.oldHigh, c.oldLow)));
    HWND dialog = question.Dialog();
    ASSERT_NE(nullptr, dialog);
    // The default answer's button looks like the default; keeping also takes the focus.
    HWND answer = GetDlgItem(dialog, c.enterAnswer ? IDC_ANSWER_YES : IDC_ANSWER_NO);
    // Focus is checked only when the default is to keep the file; when it is to replace, only the
    // default-button style is checked.
    if (!c.enterAnswer) EXPECT_TRUE(gui::WaitFor([&] { return FocusOf(dialog) == answer; }));
    // BS_TYPEMASK picks the button type out of the style bits, and only the default push button
    // has BS_DEFPUSHBUTTON.
    EXPECT_TRUE(gui::WaitFor([&] { return (GetWindowLongA(answer, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }));
    question.PressEnter();
    EXPECT_EQ(c.enterAnswer, question.Result());
    // With "No more query." left unticked, Enter answers only this question and remembers nothing.
    EXPECT_EQ(0, gOverwriteSourceAnswer);
}

TEST_F(ConfirmDialogsTest, NoMoreQuerySetsTheAnswerForAllOfItsKindOnly)
{
    struct {
        int kind, clicks, button, result, source, misc;
    } cases[] = {
        {0, 1, IDC_ANSWER_YES, 1, 1, 0},
        {0, 1, IDC_ANSWER_NO, 0, -1, 0},
        {1, 1, IDC_ANSWER_YES, 1, 0, 1},
        {1, 1, IDC_ANSWER_NO, 0, 0, -1},
        {0, 0, IDC_ANSWER_YES, 1, 0, 0},
        {1, 2, IDC_ANSWER_NO, 0, 0, 0},  // ticked, then unticked: this question only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", clicks " << c.clicks << ", button " << c.button);
        // Both answers are cleared for each case, so what one case stored cannot carry over into
        // the next.
        gOverwriteSourceAnswer = gOverwriteMiscAnswer = 0;
        AskedQuestion question(PlainOverwrite(c.kind));
        ASSERT_NE(nullptr, question.Dialog());
        // The clicks are posted and handled on the question's thread, so the wait below lets the
        // checkbox state catch up (ticked after an odd number of clicks) before the answer is
        // pressed.
        for (int i = 0; i < c.clicks; i++) question.ClickNoMoreQuery();
        ASSERT_TRUE(gui::WaitFor([&] {
            return IsDlgButtonChecked(question.Dialog(), IDC_NO_MORE_QUERY) == (c.clicks % 2 ? BST_CHECKED : BST_UNCHECKED);
        }));
        ASSERT_TRUE(gui::Press(question.Dialog(), c.button));
        EXPECT_EQ(c.result, question.Result());
        EXPECT_EQ(c.source, gOverwriteSourceAnswer);
        EXPECT_EQ(c.misc, gOverwriteMiscAnswer);
    }
    EXPECT_EQ(0, gAbortInstall);
}

TEST_F(ConfirmDialogsTest, OverwriteAbortAsksAndOnlyYesAbortsTheInstallation)
{
    AskedQuestion question(PlainOverwrite(0));
    HWND dialog = question.Dialog();
    ASSERT_NE(nullptr, dialog);
    // The box is ticked before aborting, to show that Abort stores no remembered answer even with
    // the tick set.
    question.ClickNoMoreQuery();

    ExpectAbortAsksFirst(question, IDC_ABORT, "Installation is not yet completed.\n\nAbort installation?",
                         &gAbortInstall, &gAbortUninstall);
    EXPECT_EQ(0, gOverwriteSourceAnswer);
}

TEST_F(ConfirmDialogsTest, KoreanLabelsTheAbortButtonOfEachSide)
{
    // With language 0 the expected texts come from the message table rather than English literals.
    gLanguage = 0;
    {
        // The braces end the first question, joined by Result(), before the delete question is
        // asked.
        AskedQuestion question(PlainOverwrite(0));
        ASSERT_NE(nullptr, question.Dialog());
        EXPECT_EQ(MessageAbortLabel(kAbortInstallSide), gui::ControlText(question.Dialog(), IDC_ABORT));
        char folder[300];
        // Fills the message's format with the folder of PlainOverwrite's existing file, C:\App.
        wsprintfA(folder, MessageText(kMsgFileAlreadyExistsInFolder), "C:\\App");
        EXPECT_EQ(folder, gui::ControlText(question.Dialog(), IDC_EXISTS_IN_FOLDER));
        EXPECT_EQ(MessageText(kMsgNoMoreQuery), gui::ControlText(question.Dialog(), IDC_NO_MORE_QUERY));
        ASSERT_TRUE(gui::Press(question.Dialog(), IDC_ANSWER_NO));
        question.Result();
    }
    // The delete question describes the file on disk, so the file has to exist first.
    MakeFile("C:\\shared.dll", 3, LocalTime(2001, 1, 1, 0, 0));
    AskedQuestion question([] { return ConfirmDelete(0, "C:\\shared.dll"); });
    ASSERT_NE(nullptr, question.Dialog());
    EXPECT_EQ(MessageAbortLabel(kAbortUninstallSide), gui::ControlText(question.Dialog(), IDC_UNINSTALL_ABORT));
    // The install side's label must not appear on the uninstall side's Abort button.
    EXPECT_NE(gui::ControlText(question.Dialog(), IDC_UNINSTALL_ABORT), MessageAbortLabel(kAbortInstallSide));
    EXPECT_EQ(MessageText(kMsgFileMayBeInUse), gui::ControlText(question.Dialog(), IDC_DELETE_VARIANT));
    ASSERT_TRUE(gui::Press(question.Dialog(), IDC_ANSWER_NO));
    question.Result();
}

TEST_F(ConfirmDialogsTest, DeleteQuestionDescribesTheFileOnDiskInBothVariants)
{
    CreateDirectoryA("C:\\Shared", NULL);
    MakeFile("C:\\Shared\\notes.txt", 1024, LocalTime(2001, 12, 31, 23, 59));
    ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("versioned.exe").c_str(), "C:\\Shared\\tool.exe", FALSE));
    SetLocalWriteTime("C:\\Shared\\tool.exe", LocalTime(2001, 5, 7, 9, 5));
    const std::string toolText =
        "tool.exe(1.2.3.4; 2001-5-7/9:05; " + Grouped(win32_test_files::Read("C:\\Shared\\tool.exe").size()) + "Bytes)";
    struct {
        int variant;
        const char *path, *variantText, *fileText;
    } cases[] = {
        {0, "C:\\Shared\\notes.txt", "Following file may be used by another application.",
         "notes.txt(2001-12-31/23:59; 1,024Bytes)"},
        {1, "C:\\Shared\\tool.exe", "Following file is not installed by install program.", toolText.c_str()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const char *path = c.path;
        int variant = c.variant;
        AskedQuestion question([=] { return ConfirmDelete(variant, path); });
        HWND dialog = question.Dialog();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(kCaption, gui::Text(dialog));
        EXPECT_EQ(c.variantText, gui::ControlText(dialog, IDC_DELETE_VARIANT));
        EXPECT_EQ("C:\\Shared", gui::ControlText(dialog, IDC_DELETE_FOLDER));
        EXPECT_EQ(c.fileText, gui::ControlText(dialog, IDC_DELETE_FILE));
        EXPECT_EQ("Delete above file?", gui::ControlText(dialog, IDC_DELETE_QUESTION));
        EXPECT_EQ("No more query.", gui::ControlText(dialog, IDC_NO_MORE_QUERY));
        EXPECT_EQ("Yes", gui::ControlText(dialog, IDC_ANSWER_YES));
        EXPECT_EQ("No", gui::ControlText(dialog, IDC_ANSWER_NO));
        EXPECT_EQ("Abort", gui::ControlText(dialog, IDC_UNINSTALL_ABORT));
        // No has the focus: Enter keeps the file.
        EXPECT_TRUE(gui::WaitFor([&] { return FocusOf(dialog) == GetDlgItem(dialog, IDC_ANSWER_NO); }));
        question.PressEnter();
        EXPECT_EQ(0, question.Result());
    }
    // Enter was pressed with "No more query." unticked, so neither delete answer is remembered.
    EXPECT_EQ(0, gDeleteSharedAnswer);
    EXPECT_EQ(0, gDeleteForeignAnswer);
}

TEST_F(ConfirmDialogsTest, DeleteQuestionShortensALongFolderToFitItsLine)
{
    std::string folder = "C:";
    for (int i = 0; i < 6; i++) {
        // Each step adds 26 characters, so after six levels the path is too wide for the folder
        // line.
        folder += "\\folder-with-a-long-name-" + std::to_string(i);
        CreateDirectoryA(folder.c_str(), NULL);
    }
    std::string path = folder + "\\old.dll";
    MakeFile(path, 1, LocalTime(2001, 1, 1, 0, 0));
    AskedQuestion question([&] { return ConfirmDelete(1, path.c_str()); });
    HWND dialog = question.Dialog();
    ASSERT_NE(nullptr, dialog);
    std::string shown = gui::ControlText(dialog, IDC_DELETE_FOLDER);
    // The shortened form begins with "...\" followed by an end part of the real folder.
    ASSERT_EQ(0u, shown.find("...\\"));
    std::string rest = shown.substr(4);
    // The part after the ellipsis must be exactly the last rest.size() characters of the folder.
    EXPECT_EQ(folder.substr(folder.size() - rest.size()), rest);

    // The rest is narrower than the line less ten pixels; one more folder would not be.
    HWND line = GetDlgItem(dialog, IDC_DELETE_FOLDER);
    RECT rect;
    GetWindowRect(line, &rect);
    HDC dc = GetDC(line);
    SIZE size;
    GetTextExtentPoint32A(dc, rest.c_str(), (int)rest.size(), &size);
    // The kept end must fit in the line's width minus a 10-pixel margin.
    EXPECT_LT(size.cx, rect.right - rect.left - 10);
    // The search starts two characters before where rest begins, which skips the backslash just in
    // front of it; the result is one more folder name plus "\" plus rest, and that must no longer
    // fit.
    std::string wider = folder.substr(folder.rfind('\\', folder.size() - rest.size() - 2) + 1);
    GetTextExtentPoint32A(dc, wider.c_str(), (int)wider.size(), &size);
    EXPECT_GE(size.cx, rect.right - rect.left - 10);
    ReleaseDC(line, dc);
    ASSERT_TRUE(gui::Press(dialog, IDC_ANSWER_NO));
    question.Result();
}

TEST_F(ConfirmDialogsTest, NoMoreQuerySetsTheAnswerForAllOfItsDeleteVariantOnly)
{
    // One file serves every case; variant 0 and variant 1 differ only in which remembered answer a
    // ticked box sets.
    MakeFile("C:\\victim.dll", 1, LocalTime(2001, 1, 1, 0, 0));
    struct {
        int variant, clicks, button, result, shared, foreign;
    } cases[] = {
        {0, 1, IDC_ANSWER_YES, 1, 1, 0},
        {0, 1, IDC_ANSWER_NO, 0, -1, 0},
        {1, 1, IDC_ANSWER_YES, 1, 0, 1},
        {1, 1, IDC_ANSWER_NO, 0, 0, -1},
        {1, 0, IDC_ANSWER_YES, 1, 0, 0},
        {0, 2, IDC_ANSWER_NO, 0, 0, 0},  // ticked, then unticked: this question only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << ", clicks " << c.clicks << ", button " << c.button);
        gDeleteSharedAnswer = gDeleteForeignAnswer = 0;
        int variant = c.variant;
        AskedQuestion question([=] { return ConfirmDelete(variant, "C:\\victim.dll"); });
        ASSERT_NE(nullptr, question.Dialog());
        for (int i = 0; i < c.clicks; i++) question.ClickNoMoreQuery();
        ASSERT_TRUE(gui::WaitFor([&] {
            return IsDlgButtonChecked(question.Dialog(), IDC_NO_MORE_QUERY) == (c.clicks % 2 ? BST_CHECKED : BST_UNCHECKED);
        }));
        ASSERT_TRUE(gui::Press(question.Dialog(), c.button));
        EXPECT_EQ(c.result, question.Result());
        EXPECT_EQ(c.shared, gDeleteSharedAnswer);
        EXPECT_EQ(c.foreign, gDeleteForeignAnswer);
    }
    EXPECT_EQ(0, gAbortUninstall);
}

TEST_F(ConfirmDialogsTest, DeleteAbortAsksAndOnlyYesAbortsTheUninstallation)
{
    MakeFile("C:\\victim.dll", 1, LocalTime(2001, 1, 1, 0, 0));
    AskedQuestion question([] { return ConfirmDelete(1, "C:\\victim.dll"); });
    HWND dialog = question.Dialog();
    ASSERT_NE(nullptr, dialog);
    // Ticked before Abort, to show that aborting stores no remembered delete answer.
    question.ClickNoMoreQuery();

    ExpectAbortAsksFirst(question, IDC_UNINSTALL_ABORT, "Uninstallation is not yet completed.\n\nAbort uninstallation?",
                         &gAbortUninstall, &gAbortInstall);
    EXPECT_EQ(0, gDeleteForeignAnswer);
}
