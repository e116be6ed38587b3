// Stopping and restarting the web-server services: the fixture service registered under
// their names in Wine's service manager, the question and the status window answered and
// read through the real windows.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "install/services.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "support/gui_driver.h"
#include "support/win32_test_files.h"
#include "ui/message_table.h"

namespace {

// Tests StopServices and RestartServices against the test_service.exe fixture, registered in the
// service manager under web-server service names. Each operation runs on a worker thread while the
// test thread answers the question box and reads the status window. SetUp loads the linked
// installer as a data file for gInstance, so dialog templates and texts resolve. It also creates a
// page window on its own message-pumping thread, and that window must own every box and status
// window. The fixture logs start and stop lines, and TearDown answers leftover boxes, joins the
// threads and deletes every registered service.
const char kLog[] = "C:\\services.log";    // the fixture's "start NAME" and "stop NAME" lines
const char kHold[] = "C:\\services.hold";  // while it exists, the fixture's starts and stops stay pending
const char kCaption[] = "Installation of Services";

// A service that can't be opened or queried gives 0, no SERVICE_* state, so waits for a state just
// time out.
DWORD StateOf(const char *name)
{
    SC_HANDLE manager = OpenSCManagerA(NULL, NULL, SC_MANAGER_CONNECT);
    SC_HANDLE service = OpenServiceA(manager, name, SERVICE_QUERY_STATUS);
    SERVICE_STATUS status = {};
    if (!QueryServiceStatus(service, &status)) status.dwCurrentState = 0;
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return status.dwCurrentState;
}

// A trailing CR is dropped so lines compare the same for CRLF and LF; a missing log gives an empty
// list.
std::vector<std::string> LogLines()
{
    std::vector<std::string> lines;
    std::ifstream file(kLog);
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The visible status window of this process: a dialog with the service text control.
HWND FindStatusWindow()
{
    // Question boxes are also class #32770 but lack IDC_SERVICE_TEXT, which tells the two apart;
    // NULL if WaitFor gives up.
    HWND found = NULL;
    gui::WaitFor([&] {
        for (HWND window = FindWindowExA(NULL, NULL, "#32770", NULL); window;
             window = FindWindowExA(NULL, window, "#32770", NULL)) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
                GetDlgItem(window, IDC_SERVICE_TEXT)) {
                found = window;
                return true;
            }
        }
        return false;
    });
    return found;
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The status window's template and icon are the module's own resources.
        gInstance = LoadLibraryExA(win32_test_files::BesideTest("..\\KVinst28.linked.exe").c_str(), NULL,
                                   LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, gInstance);
        // Both are kept across calls within a test, so they are cleared to ask anew and to start
        // with no service marked as stopped.
        gServicesAsked = 0;
        memset(gServiceStoppedByUs, 0, sizeof gServiceStoppedByUs);
        lstrcpyA(gCaption, kCaption);
        // 1 picks the installation question; the decline test sets 0 for the uninstallation one.
        gInteractive = 1;
        gLanguage = 1;

        // The current page lives on a thread of its own that handles its messages, as the
        // user-interface thread does while a worker stops the services.
        std::atomic<HWND> page{NULL};
        // A window's messages are handled only by the thread that created it; this loop plays the
        // user-interface thread so boxes it owns can work while the worker blocks. SetUp waits for
        // the window, and after that the thread no longer touches page.
        pageThread_ = std::thread([&page] {
            HWND window = CreateWindowA("STATIC", "Page", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                        NULL, NULL, NULL, NULL);
            page = window;
            MSG message;
            while (GetMessageA(&message, NULL, 0, 0) > 0) DispatchMessageA(&message);
            DestroyWindow(window);
        });
        ASSERT_TRUE(gui::WaitFor([&] { return page.load() != NULL; }));
        gCurrentPage = page_ = page;
    }

    void TearDown() override
    {
        DeleteFileA(kHold);
        // A failed test may leave the worker in a message box: answer it.
        for (int i = 0; i < 60 && worker_.joinable() && !done_; ++i) {
            // Up to 60 one-second rounds: No is tried first to decline a question, OK then closes
            // an error box.
            HWND box = gui::FindDialog(GetCurrentProcessId(), kCaption, 1000);
            if (box && !gui::Press(box, IDNO)) gui::Press(box, IDOK);
        }
        if (worker_.joinable()) worker_.join();
        // WM_QUIT ends that thread's GetMessage loop, after which it destroys its window.
        PostMessageA(page_, WM_QUIT, 0, 0);
        pageThread_.join();
        gCurrentPage = NULL;
        // Leave the service manager as it was, so that the whole program can run in one prefix.
        SC_HANDLE manager = OpenSCManagerA(NULL, NULL, SC_MANAGER_ALL_ACCESS);
        for (const std::string &name : registered_) {
            SC_HANDLE service = OpenServiceA(manager, name.c_str(), SERVICE_ALL_ACCESS);
            SERVICE_STATUS status;
            // A running service is stopped first and waited for, so DeleteService is not left
            // pending on a live process.
            if (ControlService(service, SERVICE_CONTROL_STOP, &status)) {
                gui::WaitFor([&] { return StateOf(name.c_str()) == SERVICE_STOPPED; });
            }
            DeleteService(service);
            CloseServiceHandle(service);
        }
        CloseServiceHandle(manager);
        DeleteFileA(kLog);
        FreeLibrary(gInstance);
        gInstance = NULL;
    }

    // Registers the fixture as name (options follow the log on its command line) and starts
    // it unless told not to.
    void Register(const char *name, const std::string &options = "", bool start = true)
    {
        // The quoted fixture path, then kLog, then options such as kHold or "nostop".
        std::string command = "\"" + win32_test_files::BesideTest("test_service.exe") + "\" " + kLog + " " + options;
        SC_HANDLE manager = OpenSCManagerA(NULL, NULL, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(nullptr, manager);
        SC_HANDLE service = CreateServiceA(manager, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                           SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE, command.c_str(),
                                           NULL, NULL, NULL, NULL, NULL);
        ASSERT_NE(nullptr, service) << GetLastError();
        // Recorded before the start so TearDown removes it even if starting fails.
        registered_.push_back(name);
        if (start) EXPECT_TRUE(StartServiceA(service, 0, NULL)) << GetLastError();
        CloseServiceHandle(service);
        CloseServiceHandle(manager);
        // Waiting for RUNNING means the fixture's start line is logged before the operation
        // begins.
        if (start) ASSERT_TRUE(gui::WaitFor([&] { return StateOf(name) == SERVICE_RUNNING; }));
    }

    // Runs the operation on a worker thread, as the install worker does.
    void Start(int (*operation)())
    {
        done_ = false;
        // done_ is atomic because the test thread polls it; result_ is read only after join.
        worker_ = std::thread([this, operation] {
            result_ = operation();
            done_ = true;
        });
    }

    int Join()
    {
        worker_.join();
        return result_;
    }

    // The next message box's text, after pressing button id in it.
    std::string AnswerBox(int id, DWORD timeoutMs = 10000)
    {
        HWND box = gui::FindDialog(GetCurrentProcessId(), kCaption, timeoutMs);
        if (!box) return "(no message box)";
        // Every box must be owned by the page window.
        EXPECT_EQ(page_, GetWindow(box, GW_OWNER));
        std::string text = gui::MessageBoxText(box);
        EXPECT_TRUE(gui::Press(box, id));
        EXPECT_TRUE(gui::WaitGone(box));
        return text;
    }

    // Runs StopServices on a worker and expects it to end without a question; its result.
    int StopWithoutQuestion()
    {
        Start(StopServices);
        // If a question appears within 20 s anyway, it is declined and reported as a failure.
        if (!gui::WaitFor([&] { return done_.load(); }, 20000)) {
            ADD_FAILURE() << "asked: " << AnswerBox(IDNO);
        }
        return Join();
    }

    // Adapts RestartServices, which returns nothing, to Start's int-returning signature.
    static int Restart()
    {
        RestartServices();
        return 1;
    }

    HWND page_ = NULL;
    std::thread pageThread_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    int result_ = -1;
    std::vector<std::string> registered_;
};

}  // namespace

// kHold keeps each stop and start pending so the status window and its text can be read; deleting
// kHold lets it finish, after which the window is gone.
TEST_F(ServicesTest, StopsTheRunningServiceAfterOneQuestionAndStartsItAgainAtTheEnd)
{
    Register("W3SVC", kHold);
    win32_test_files::Write(kHold, "");
    Start(StopServices);
    EXPECT_EQ(MessageText(kMsgStopIisForInstallation), AnswerBox(IDYES));

    HWND status = FindStatusWindow();
    ASSERT_NE(nullptr, status);
    EXPECT_EQ(page_, GetWindow(status, GW_OWNER));
    EXPECT_EQ("Trying to stop World Wide Web Publishing service...", gui::ControlText(status, IDC_SERVICE_TEXT));
    EXPECT_TRUE(gui::WaitFor([] { return StateOf("W3SVC") == SERVICE_STOP_PENDING; }));
    DeleteFileA(kHold);
    EXPECT_EQ(1, Join());
    EXPECT_FALSE(IsWindow(status));
    EXPECT_EQ((DWORD)SERVICE_STOPPED, StateOf("W3SVC"));

    win32_test_files::Write(kHold, "");
    Start(Restart);
    status = FindStatusWindow();
    ASSERT_NE(nullptr, status);
    EXPECT_EQ("Trying to restart World Wide Web Publishing service...", gui::ControlText(status, IDC_SERVICE_TEXT));
    DeleteFileA(kHold);
    Join();
    EXPECT_FALSE(IsWindow(status));
    EXPECT_EQ((DWORD)SERVICE_RUNNING, StateOf("W3SVC"));
    EXPECT_EQ((std::vector<std::string>{"start W3SVC", "stop W3SVC", "start W3SVC"}), LogLines());
}

// Declining returns 0 and is remembered: a second StopServices asks nothing, returns 1 and stops
// nothing, and RestartServices starts nothing.
TEST_F(ServicesTest, DecliningLeavesTheServiceRunningAndIsNotAskedAgain)
{
    gInteractive = 0;  // the uninstaller asks
    Register("W3SVC");
    Start(StopServices);
    EXPECT_EQ(MessageText(kMsgStopIisForUninstallation), AnswerBox(IDNO));
    EXPECT_EQ(0, Join());
    EXPECT_EQ((DWORD)SERVICE_RUNNING, StateOf("W3SVC"));

    EXPECT_EQ(1, StopWithoutQuestion());
    EXPECT_EQ((DWORD)SERVICE_RUNNING, StateOf("W3SVC"));
    RestartServices();
    EXPECT_EQ((std::vector<std::string>{"start W3SVC"}), LogLines());
}

TEST_F(ServicesTest, AsksNothingWhenNoServiceRuns)
{
    Register("W3SVC", "", false);
    EXPECT_EQ(1, StopWithoutQuestion());
    RestartServices();
    EXPECT_EQ((DWORD)SERVICE_STOPPED, StateOf("W3SVC"));
    EXPECT_TRUE(LogLines().empty());
}

// Trace: Register starts W3SVC then SMTPSVC; stopping goes SMTPSVC then W3SVC; restarting reverses
// that. MSFTPSVC never ran and is left stopped.
TEST_F(ServicesTest, RestartsExactlyTheServicesItStoppedInReverseOrder)
{
    Register("MSFTPSVC", "", false);  // not running before: stays stopped
    Register("W3SVC");
    Register("SMTPSVC");
    Start(StopServices);
    EXPECT_EQ(MessageText(kMsgStopIisForInstallation), AnswerBox(IDYES));
    EXPECT_EQ(1, Join());
    EXPECT_EQ((DWORD)SERVICE_STOPPED, StateOf("SMTPSVC"));
    EXPECT_EQ((DWORD)SERVICE_STOPPED, StateOf("W3SVC"));

    RestartServices();
    EXPECT_EQ((DWORD)SERVICE_RUNNING, StateOf("SMTPSVC"));
    EXPECT_EQ((DWORD)SERVICE_RUNNING, StateOf("W3SVC"));
    EXPECT_EQ((DWORD)SERVICE_STOPPED, StateOf("MSFTPSVC"));
    EXPECT_EQ((std::vector<std::string>{"start W3SVC", "start SMTPSVC", "stop SMTPSVC", "stop W3SVC",
                                        "start W3SVC", "start SMTPSVC"}),
              LogLines());
}

// MSFTPSVC and NNTPSVC stop; SMTPSVC, running with "nostop", fails with an error box that ends the
// run with 0, so W3SVC is never tried.
TEST_F(ServicesTest, AFailedStopEndsTheRunAndAFailedStartDoesNotStopTheOthers)
{
    Register("MSFTPSVC");
    Register("NNTPSVC");
    Register("SMTPSVC", "nostop");
    Register("W3SVC");
    Start(StopServices);
    EXPECT_EQ(MessageText(kMsgStopIisForInstallation), AnswerBox(IDYES));
    EXPECT_EQ("Can't stop Microsoft SMTP service.", AnswerBox(IDOK));
    EXPECT_EQ(0, Join());
    EXPECT_EQ((DWORD)SERVICE_STOPPED, StateOf("MSFTPSVC"));
    EXPECT_EQ((DWORD)SERVICE_STOPPED, StateOf("NNTPSVC"));
    EXPECT_EQ((DWORD)SERVICE_RUNNING, StateOf("SMTPSVC"));
    EXPECT_EQ((DWORD)SERVICE_RUNNING, StateOf("W3SVC"));  // after the failure: left alone

    // NNTPSVC can no longer start; MSFTPSVC, after it in restart order, still does.
    SC_HANDLE manager = OpenSCManagerA(NULL, NULL, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = OpenServiceA(manager, "NNTPSVC", SERVICE_ALL_ACCESS);
    ASSERT_TRUE(ChangeServiceConfigA(service, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                                     "C:\\missing.exe", NULL, NULL, NULL, NULL, NULL, NULL));
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    // Only MSFTPSVC and NNTPSVC were stopped, so SMTPSVC and W3SVC each keep the single start line
    // from Register.
    Start(Restart);
    EXPECT_EQ("Can't restart Microsoft NNTP service.", AnswerBox(IDOK));
    Join();
    EXPECT_EQ((DWORD)SERVICE_RUNNING, StateOf("MSFTPSVC"));
    std::vector<std::string> log = LogLines();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("start MSFTPSVC", log.back());
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "start SMTPSVC"));
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "start W3SVC"));
}

// kHold keeps the stop pending past kServiceWaitMs, so the box wait allows that plus 30 s. The
// service stays marked as stopped by us, so after the stop completes RestartServices starts it.
TEST_F(ServicesTest, AServiceStillStoppingWhenTheWaitRunsOutIsReportedAndStartedAgainAtTheEnd)
{
    Register("W3SVC", kHold);
    win32_test_files::Write(kHold, "");
    Start(StopServices);
    EXPECT_EQ(MessageText(kMsgStopIisForInstallation), AnswerBox(IDYES));
    EXPECT_EQ("Can't stop World Wide Web Publishing service.", AnswerBox(IDOK, kServiceWaitMs + 30000));
    EXPECT_EQ(0, Join());
    EXPECT_EQ((DWORD)SERVICE_STOP_PENDING, StateOf("W3SVC"));

    DeleteFileA(kHold);
    ASSERT_TRUE(gui::WaitFor([] { return StateOf("W3SVC") == SERVICE_STOPPED; }));
    RestartServices();
    EXPECT_EQ((DWORD)SERVICE_RUNNING, StateOf("W3SVC"));
}
