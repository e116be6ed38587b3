// The progress page in this process, owned by a plain window standing in for the main window,
// with a test worker that talks to it as the install worker does: start after 500 ms, item and
// progress notifications, Abort with the worker suspended, the end of the copy passed on.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "config/path_macros.h"
#include "install/install_worker.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "support/gui_driver.h"
#include "support/win32_test_files.h"
#include "ui/main_window.h"
#include "ui/message_table.h"
#include "ui/notifications.h"
#include "ui/pages.h"
#include "ui/progress_bar.h"

namespace {

// The page's title and the owner's caption; the confirmation box must carry it as well.
const char kCaption[] = "Installation of Gadget";

// What the test worker does, run on its own thread; set by each test before the page starts it.
std::function<void()> gScript;
HANDLE gWorkerOwnHandle;      // the handle answered to the page, closed by the worker at its end
HANDLE gWorkerHandle;         // the test's own handle to the same thread
// Counts the calls to StartInstallWorker, including those that fail.
int gWorkerStarts;
DWORD gWorkerStartTick;
// Makes StartInstallWorker return NULL as a worker that cannot start.
bool gWorkerCannotStart;

DWORD WINAPI TestWorker(LPVOID)
{
    // Runs this test's script, then closes the handle the page was given; the test waits on
    // gWorkerHandle, which stays valid after that.
    gScript();
    // As the install worker does: its last step, after UM_COPY_DONE.
    CloseHandle(gWorkerOwnHandle);
    return 0;
}

// What the worker sends the current page.
LRESULT Notify(WPARAM code, LPARAM value)
{
    // SendMessageA blocks the worker until the page's thread has handled each notification, so the
    // test thread must pump or the worker stalls, and notifications are handled in the order sent.
    return SendMessageA(gCurrentPage, WM_USER, code, value);
}

// The stand-in main window: records the notifications and system commands it receives.
std::vector<std::pair<WPARAM, LPARAM>> gOwnerNotifications;
std::vector<WPARAM> gOwnerSysCommands;

// WM_USER and WM_SYSCOMMAND are recorded and answered with 0, skipping default handling, so a
// forwarded minimise is only recorded and the hidden owner never changes state.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER) {
        gOwnerNotifications.emplace_back(wParam, lParam);
        return 0;
    }
    if (message == WM_SYSCOMMAND) {
        gOwnerSysCommands.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HINSTANCE ModuleResources()
{
    // The installer module is loaded as data once, via the function-local static, so the page
    // takes its dialog templates and strings from it through gInstance.
    static HMODULE module =
        LoadLibraryExA(win32_test_files::BesideTest("..\\KVinst28.exe").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

class ProgressPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, ModuleResources());
        gInstance = ModuleResources();
        gLanguage = 1;
        lstrcpyA(gCaption, kCaption);
        lstrcpyA(gTitle, "Gadget");
        lstrcpyA(gWizardStamp, "Gadget stamp");
        lstrcpyA(gInstallDir, "C:\\Program Files\\Gadget");
        gWizardBitmap = NULL;
        gWizardBitmapSize = 0;
        gSpaceNeeded = 1000;
        gAbortInstall = 0;
        // The default script reports a successful copy at once, so each test's page reaches its
        // end without further help.
        gScript = [] { Notify(UM_COPY_DONE, 1); };
        gWorkerStarts = 0;
        gWorkerCannotStart = false;
        gWorkerHandle = NULL;
        gOwnerNotifications.clear();
        gOwnerSysCommands.clear();

        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.hInstance = GetModuleHandleA(NULL);
        windowClass.lpszClassName = "KVTestOwner";
        RegisterClassA(&windowClass);
        // WS_POPUP without WS_VISIBLE keeps the owner hidden; it is only a target for
        // notifications and system commands.
        owner_ = CreateWindowExA(0, "KVTestOwner", kCaption, WS_POPUP, 0, 0, 0, 0, NULL, NULL, GetModuleHandleA(NULL),
                                 NULL);
        ASSERT_NE(nullptr, owner_);
        gMainWindow = owner_;
    }

    void TearDown() override
    {
        // Let a worker still running finish, as the main window would before closing the page.
        gAbortInstall = 1;
        if (gWorkerHandle) {
            Pump([] { return WaitForSingleObject(gWorkerHandle, 0) == WAIT_OBJECT_0; });
            CloseHandle(gWorkerHandle);
        }
        // Closes the page the way the main window does, which also destroys its bar.
        if (IsWindow(page_)) SendMessageA(page_, WM_USER, UM_CLOSE_PROGRESS, 0);
        DestroyWindow(owner_);
        gCurrentPage = NULL;
        gMainWindow = NULL;
    }

    // Creates the page as the main window does: it becomes the current page.
    void Open()
    {
        // Taken before the page exists, so the measured delay to the worker's start covers all of
        // its creation.
        openTick_ = GetTickCount();
        page_ = gCurrentPage = CreateProgressPage();
        ASSERT_NE(nullptr, page_);
        // The page's progress bar is a child window of class KVPB.
        bar_ = FindWindowExA(page_, NULL, "KVPB", NULL);
        ASSERT_NE(nullptr, bar_);
    }

    // Handles this thread's messages, as the message loop does, until condition holds.
    bool Pump(const std::function<bool()> &condition, DWORD timeoutMs = 10000)
    {
        DWORD start = GetTickCount();
        while (!condition()) {
            // Unsigned subtraction of tick counts stays correct across the counter's wraparound.
            if (GetTickCount() - start > timeoutMs) return false;
            MSG message;
            while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
                // Dialog messages go through IsDialogMessageA while the page exists; once it is
                // destroyed they are dispatched directly.
                if (!IsWindow(page_) || !IsDialogMessageA(page_, &message)) {
                    TranslateMessage(&message);
                    DispatchMessageA(&message);
                }
            }
            // With no handles, this sleeps up to 10 ms or until new input arrives, so the loop
            // does not spin.
            MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
        }
        return true;
    }

    void PumpFor(DWORD ms)
    {
        DWORD start = GetTickCount();
        // The extra second of timeout lets the time condition end the pump rather than the
        // timeout.
        Pump([&] { return GetTickCount() - start >= ms; }, ms + 1000);
    }

    bool WorkerStarted()
    {
        return Pump([] { return gWorkerStarts > 0; });
    }

    bool CopyDonePassedOn()
    {
        // UM_COPY_DONE at the owner shows that the page passed the end of the copy on.
        return Pump([] {
            for (auto &n : gOwnerNotifications)
                if (n.first == UM_COPY_DONE) return true;
            return false;
        });
    }

    // Pixels of the bar's top row (which the percentage does not reach) in the highlight colour.
    int BarFilledWidth()
    {
        // Forces any pending paint first, so the pixels read reflect the latest position.
        UpdateWindow(bar_);
        RECT client;
        GetClientRect(bar_, &client);
        HDC dc = GetDC(bar_);
        int filled = 0;
        while (filled < client.right && GetPixel(dc, filled, 0) == GetSysColor(COLOR_HIGHLIGHT)) filled++;
        ReleaseDC(bar_, dc);
        return filled;
    }

    int BarWidth()
    {
        RECT client;
        GetClientRect(bar_, &client);
        return client.right;
    }

    HWND owner_ = NULL;
    HWND page_ = NULL;
    HWND bar_ = NULL;
    DWORD openTick_ = 0;
};

// A manual-reset event that the test and the worker use to take turns.
struct Gate {
    // Manual reset keeps the event signalled, so IsOpen stays true once opened; Wait gives up
    // after 20 s.
    HANDLE event = CreateEventA(NULL, TRUE, FALSE, NULL);
    ~Gate() { CloseHandle(event); }
    void Open() { SetEvent(event); }
    void Wait() { WaitForSingleObject(event, 20000); }
    bool IsOpen() { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }
};

}  // namespace

// The test worker, linked in place of the install worker.
HANDLE StartInstallWorker(void)
{
    gWorkerStarts++;
    gWorkerStartTick = GetTickCount();
    if (gWorkerCannotStart) return NULL;
    // Created suspended so gWorkerOwnHandle and the duplicate are both set before the script runs
    // and the thread closes its own handle.
    HANDLE thread = CreateThread(NULL, 0, TestWorker, NULL, CREATE_SUSPENDED, NULL);
    gWorkerOwnHandle = thread;
    // The duplicate belongs to the test and stays valid after the worker closes the page's handle.
    DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &gWorkerHandle, 0, FALSE, DUPLICATE_SAME_ACCESS);
    ResumeThread(thread);
    return thread;
}

TEST_F(ProgressPageTest, ShowsTheTitleTheFolderAndTheLabels)
{
    Open();
    EXPECT_EQ(kCaption, gui::Text(page_));
    EXPECT_EQ("Installing Gadget.", gui::ControlText(page_, IDC_INSTALLING_TITLE));
    EXPECT_EQ("Click <Abort> to abort installation.", gui::ControlText(page_, IDC_ABORT_HINT));
    EXPECT_EQ("Installing to:", gui::ControlText(page_, IDC_INSTALLING_TO));
    EXPECT_EQ("C:\\Program Files\\Gadget", gui::ControlText(page_, IDC_FOLDER_GROUP));
    EXPECT_EQ("Installing item:", gui::ControlText(page_, IDC_ITEM_LABEL));
    EXPECT_EQ("", gui::ControlText(page_, IDC_CURRENT_ITEM));
    EXPECT_EQ("Progress:", gui::ControlText(page_, IDC_PROGRESS_LABEL));
    EXPECT_EQ("Abort", gui::ControlText(page_, IDC_ABORT));
    EXPECT_EQ("Gadget stamp", gui::ControlText(page_, IDC_STAMP));

    // The bar lies on its placeholder.
    RECT placeholder, bar;
    GetWindowRect(GetDlgItem(page_, IDC_PROGRESS_BAR), &placeholder);
    GetWindowRect(bar_, &bar);
    // Both rectangles are in screen coordinates, so equality means the bar covers its placeholder
    // exactly.
    EXPECT_TRUE(EqualRect(&placeholder, &bar));
    EXPECT_EQ(0, BarFilledWidth());
    ASSERT_TRUE(CopyDonePassedOn());
}

TEST_F(ProgressPageTest, AnInstallFolderTooWideForItsLineIsShortened)
{
    // Too long for its line, the folder is shown with a leading "...\" and still ends in its last
    // component.
    lstrcpyA(gInstallDir, "C:\\Program Files\\A Very Long Company Name Incorporated\\An Even Longer Product Name\\"
                          "Version 2.80\\Gadget");
    Open();
    std::string shown = gui::ControlText(page_, IDC_FOLDER_GROUP);
    EXPECT_EQ(0u, shown.find("...\\"));
    EXPECT_EQ("Gadget", shown.substr(shown.rfind('\\') + 1));
    ASSERT_TRUE(CopyDonePassedOn());
}

TEST_F(ProgressPageTest, StartsTheWorkerOnceAboutHalfASecondAfterOpening)
{
    Open();
    // Worked timing: nothing starts within 300 ms, the start comes at least 450 ms after opening,
    // and 700 ms after the copy ends there is still only one start.
    PumpFor(300);
    EXPECT_EQ(0, gWorkerStarts);
    ASSERT_TRUE(WorkerStarted());
    EXPECT_GE(gWorkerStartTick - openTick_, 450u);
    ASSERT_TRUE(CopyDonePassedOn());
    PumpFor(700);
    EXPECT_EQ(1, gWorkerStarts);
}

TEST_F(ProgressPageTest, WorkerNotificationsMoveTheBarAndTheItemText)
{
    Gate shown, proceed;
    static const char kLongItem[] = "data\\a folder with a long name\\another folder with a long name\\sample.dat";
    // The worker stops halfway at a gate, so the page can be checked between the two phases.
    gScript = [&] {
        Notify(UM_CURRENT_ITEM, (LPARAM) "bin\\gadget.exe");
        Notify(UM_PROGRESS, 200);
        Notify(UM_PROGRESS, 300);
        shown.Open();
        proceed.Wait();
        Notify(UM_CURRENT_ITEM, (LPARAM)kLongItem);
        Notify(UM_PROGRESS, 499);
        Notify(UM_COPY_DONE, 1);
    };
    Open();
    ASSERT_TRUE(Pump([&] { return shown.IsOpen(); }));
    PumpFor(50);
    EXPECT_EQ("bin\\gadget.exe", gui::ControlText(page_, IDC_CURRENT_ITEM));
    // Worked numbers: with gSpaceNeeded 1000, progress 200 and 300 add up to 500, so half the bar
    // is filled.
    EXPECT_EQ(BarWidth() / 2, BarFilledWidth());

    proceed.Open();
    ASSERT_TRUE(CopyDonePassedOn());
    std::string item = gui::ControlText(page_, IDC_CURRENT_ITEM);
    EXPECT_EQ(0u, item.find("...\\"));
    EXPECT_EQ("sample.dat", item.substr(item.rfind('\\') + 1));
    // The further 499 brings the total to 999 of 1000, so the fill is the width times 999 / 1000,
    // truncated.
    EXPECT_EQ(BarWidth() * 999 / 1000, BarFilledWidth());
    EXPECT_EQ(0, gAbortInstall);
    // Item and progress notifications stay on the page; only the end of the copy reaches the
    // owner.
    ASSERT_EQ(1u, gOwnerNotifications.size());
    EXPECT_EQ((std::pair<WPARAM, LPARAM>(UM_COPY_DONE, 1)), gOwnerNotifications[0]);
}

TEST_F(ProgressPageTest, WithoutSpaceNeededTheBarIsFullFromTheStart)
{
    // With nothing to copy, the bar is full from the start, and a later progress notification
    // leaves it full.
    gSpaceNeeded = 0;
    Gate started, proceed;
    gScript = [&] {
        started.Open();
        proceed.Wait();
        Notify(UM_PROGRESS, 123);
        Notify(UM_COPY_DONE, 1);
    };
    Open();
    ASSERT_TRUE(Pump([&] { return started.IsOpen(); }));
    PumpFor(50);
    EXPECT_EQ(BarWidth(), BarFilledWidth());
    proceed.Open();
    ASSERT_TRUE(CopyDonePassedOn());
    EXPECT_EQ(BarWidth(), BarFilledWidth());
}

TEST_F(ProgressPageTest, TheEndOfTheCopyIsPassedOnAndAFailureSetsTheAbortFlag)
{
    // A result of 1 is passed on as it is; 0 is passed on too and also sets gAbortInstall.
    for (LPARAM result : {1, 0}) {
        SCOPED_TRACE(result);
        gAbortInstall = 0;
        gOwnerNotifications.clear();
        gScript = [result] { Notify(UM_COPY_DONE, result); };
        Open();
        ASSERT_TRUE(CopyDonePassedOn());
        ASSERT_EQ(1u, gOwnerNotifications.size());
        EXPECT_EQ((std::pair<WPARAM, LPARAM>(UM_COPY_DONE, result)), gOwnerNotifications[0]);
        EXPECT_EQ(result ? 0 : 1, gAbortInstall);
        SendMessageA(page_, WM_USER, UM_CLOSE_PROGRESS, 0);
        EXPECT_FALSE(IsWindow(page_));
        // The worker closes its own handle after its script, so waiting on the duplicate shows the
        // thread has ended before the next round opens a page.
        Pump([] { return WaitForSingleObject(gWorkerHandle, 0) == WAIT_OBJECT_0; });
        CloseHandle(gWorkerHandle);
        gWorkerHandle = NULL;
    }
}

TEST_F(ProgressPageTest, AWorkerThatCannotStartIsAFailedCopy)
{
    // StartInstallWorker returns NULL, which the page reports to the owner as a failed copy.
    gWorkerCannotStart = true;
    Open();
    ASSERT_TRUE(CopyDonePassedOn());
    EXPECT_EQ((std::pair<WPARAM, LPARAM>(UM_COPY_DONE, 0)), gOwnerNotifications[0]);
    EXPECT_EQ(1, gAbortInstall);
    // Nothing runs any more: Abort does not ask.
    SendMessageA(page_, WM_SYSCOMMAND, SC_CLOSE, 0);
    // No dialog owned by the page appears within 300 ms.
    EXPECT_EQ(nullptr, gui::OwnedDialog(page_, 300));
}

TEST_F(ProgressPageTest, AbortBeforeTheWorkerStartsOrAfterItEndedDoesNothing)
{
    Gate started, proceed;
    gScript = [&] {
        started.Open();
        proceed.Wait();
        Notify(UM_COPY_DONE, 1);
    };
    Open();
    // A box would be modal on this thread: a second thread looks for one and dismisses it.
    auto expectNoQuestion = [&] {
        HWND box = NULL;
        std::thread watcher([&] {
            box = gui::OwnedDialog(page_, 400);
            if (box) gui::Press(box, IDNO);
        });
        PumpFor(600);
        watcher.join();
        EXPECT_EQ(nullptr, box);
    };
    ASSERT_TRUE(gui::Press(page_, IDC_ABORT));
    // Posted rather than sent, so the close is handled inside the pump that follows.
    PostMessageA(page_, WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpFor(100);
    // 100 ms after opening, the 500 ms delay has not passed yet, so Abort and close came before
    // any worker.
    EXPECT_EQ(0, gWorkerStarts);
    expectNoQuestion();

    ASSERT_TRUE(Pump([&] { return started.IsOpen(); }));
    proceed.Open();
    ASSERT_TRUE(CopyDonePassedOn());
    ASSERT_TRUE(gui::Press(page_, IDC_ABORT));
    expectNoQuestion();
    // Abort after the copy ended asks nothing and leaves the flag clear.
    EXPECT_EQ(0, gAbortInstall);
}

TEST_F(ProgressPageTest, AbortAsksWithTheWorkerSuspendedAndOnlyYesAborts)
{
    std::atomic<int> progressSent(0);
    gScript = [&] {
        // The script keeps sending progress until the page sets the abort flag, so whether the
        // page holds the worker while asking can be observed.
        while (!gAbortInstall) {
            Notify(UM_PROGRESS, 1);
            progressSent++;
            Sleep(1);
        }
        Notify(UM_COPY_DONE, 1);
    };
    Open();
    ASSERT_TRUE(WorkerStarted());
    ASSERT_TRUE(Pump([&] { return progressSent > 5; }));

    // Answers the question from a second thread, since the box is modal on this one.
    struct Observed {
        std::string text, caption;
        DWORD suspendCount = 0;
        int sentWhileAsking = -1;
        std::atomic<bool> done{false};
    };
    // SuspendThread returns the previous suspend count, so 1 means the page had suspended the
    // worker once; the ResumeThread right after undoes only the test's own suspension.
    auto answer = [&](int button, Observed *seen) {
        HWND box = gui::OwnedDialog(page_);
        if (!box) {
            seen->done = true;
            return;
        }
        seen->text = gui::MessageBoxText(box);
        seen->caption = gui::Text(box);
        int before = progressSent;
        Sleep(200);
        // No progress during 200 ms of asking is further proof that the worker is held.
        seen->sentWhileAsking = progressSent - before;
        seen->suspendCount = SuspendThread(gWorkerHandle);
        ResumeThread(gWorkerHandle);
        gui::Press(box, button);
        gui::WaitGone(box);
        seen->done = true;
    };

    Observed no;
    std::thread answerNo(answer, IDNO, &no);
    EXPECT_TRUE(gui::Press(page_, IDC_ABORT));
    bool answered = Pump([&] { return no.done.load(); });
    answerNo.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ("Installation is not yet completed.\n\nAbort installation?", no.text);
    EXPECT_EQ(kCaption, no.caption);
    EXPECT_EQ(1u, no.suspendCount);
    EXPECT_EQ(0, no.sentWhileAsking);
    EXPECT_EQ(0, gAbortInstall);
    // No: the worker goes on.
    int before = progressSent;
    ASSERT_TRUE(Pump([&] { return progressSent > before + 5; }));

    // The close box asks the same question; Yes aborts, and the worker ends.
    Observed yes;
    std::thread answerYes(answer, IDYES, &yes);
    PostMessageA(page_, WM_SYSCOMMAND, SC_CLOSE, 0);
    // After Yes, the worker sees gAbortInstall, ends with UM_COPY_DONE 1, and the page passes that
    // on.
    bool ended = CopyDonePassedOn();
    answerYes.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(1u, yes.suspendCount);
    EXPECT_EQ(1, gAbortInstall);
    EXPECT_EQ((std::pair<WPARAM, LPARAM>(UM_COPY_DONE, 1)), gOwnerNotifications.back());
}

TEST_F(ProgressPageTest, MinimisingThePageMinimisesTheMainWindow)
{
    Open();
    SendMessageA(page_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_EQ(1u, gOwnerSysCommands.size());
    // The four low bits of an SC_ code are used internally by the system, so only the upper bits
    // are compared.
    EXPECT_EQ((WPARAM)SC_MINIMIZE, gOwnerSysCommands[0] & 0xFFF0);
    ASSERT_TRUE(CopyDonePassedOn());
}

TEST_F(ProgressPageTest, ClosingThePageDestroysTheBarToo)
{
    Open();
    ASSERT_TRUE(CopyDonePassedOn());
    SendMessageA(page_, WM_USER, UM_CLOSE_PROGRESS, 0);
    EXPECT_FALSE(IsWindow(page_));
    EXPECT_FALSE(IsWindow(bar_));
    // With the page gone, no bar is left, so a step down does nothing and returns 0.
    EXPECT_EQ(0, StepProgressBarDown());
}
