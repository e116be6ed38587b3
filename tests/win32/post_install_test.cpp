// The end of an installation: the silent tool after the copy, the finish page and its actions,
// and finish mode of the real module.
#include <windows.h>

#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "config/path_macros.h"
#include "config/settings.h"
#include "install/post_install.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "support/gui_driver.h"
#include "support/win32_test_files.h"
#include "ui/main_window.h"
#include "ui/notifications.h"

namespace {

// Reads each line of C:\kv_started.txt, which the tests expect record_start.exe to have written
// when it ran; a missing file yields an empty vector.
std::vector<std::string> StartedLines()
{
    std::vector<std::string> lines;
    std::ifstream file("C:\\kv_started.txt");
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

// A real window standing in for the main window: it keeps the last notification code.
WPARAM gLastCode;
LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Notifications arrive as WM_USER with their code in wParam; every message, including that
    // one, still gets default handling.
    if (message == WM_USER) gLastCode = wParam;
    return DefWindowProcA(window, message, wParam, lParam);
}

// The class is registered again in each test; a repeated registration fails, but the class from
// the first one is still there, so CreateWindowA succeeds.
HWND MakeMainWindowStandIn()
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "KvTestMain";
    RegisterClassA(&windowClass);
    return CreateWindowA("KvTestMain", "", 0, 0, 0, 0, 0, NULL, NULL, GetModuleHandleA(NULL), NULL);
}

// Pumps this thread's messages until code arrives or 20 s pass.
bool WaitForCode(WPARAM code)
{
    // The window belongs to this thread, so messages from the worker thread are handled only while
    // this lambda pumps; without the pump the code never arrives.
    return gui::WaitFor([&] {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        return gLastCode == code;
    }, 20000);
}

// Points the installer globals at fixed information files and puts record_start.exe into the
// Windows folder as tool.exe, so {WinDir}\tool.exe resolves to a program that records how it was
// started.
class PostInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        gInstance = GetModuleHandleA(NULL);
        GetWindowsDirectoryA(gWindowsDir, kMaxPath);
        lstrcpyA(gInstallInfoPath, "C:\\kvii.ini");
        lstrcpyA(gEndInstallInfoPath, "C:\\endinstall.ini");
        lstrcpyA(gCaption, "Installation of Post");
        lstrcpyA(gTitle, "Post");
        gMainWindow = MakeMainWindowStandIn();
        gLastCode = 0;
        gCurrentPage = NULL;
        ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("record_start.exe").c_str(),
                              (std::string(gWindowsDir) + "\\tool.exe").c_str(), FALSE));
    }
    void TearDown() override { DestroyWindow(gMainWindow); }
};

}  // namespace

TEST_F(PostInstall, RunsTheSilentToolWithItsArgumentsWaitsAndDeletesIt)
{
    WritePrivateProfileStringA("Run", "SilentToolPath", "{WinDir}\\tool.exe", gInstallInfoPath);
    WritePrivateProfileStringA("Run", "SilentToolArg", "/quiet {WinDir}", gInstallInfoPath);
    WritePrivateProfileStringA("Run", "DeleteSilentTool", "1", gInstallInfoPath);
    // PostInstallThread runs on its own thread while this thread pumps for its
    // UM_POST_INSTALL_DONE and only then joins.
    std::thread worker([] { PostInstallThread(NULL); });
    EXPECT_TRUE(WaitForCode(UM_POST_INSTALL_DONE));
    worker.join();
    std::vector<std::string> lines = StartedLines();
    ASSERT_EQ(1u, lines.size());
    std::string windows = gWindowsDir;
    // Worked form: with the Windows folder W, the line reads "W\tool.exe" in quotes, then /quiet W
    // with the macro in the argument expanded, then | and W again.
    EXPECT_EQ("\"" + windows + "\\tool.exe\" /quiet " + windows + "|" + windows, lines[0]);
    // DeleteSilentTool=1 means tool.exe is gone once the end has been reported.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((windows + "\\tool.exe").c_str()));
}

TEST_F(PostInstall, WithoutASilentToolOnlyReportsItsEnd)
{
    std::thread worker([] { PostInstallThread(NULL); });
    EXPECT_TRUE(WaitForCode(UM_POST_INSTALL_DONE));
    worker.join();
    // Without Run keys nothing is started, so the record file stays absent.
    EXPECT_TRUE(StartedLines().empty());
}

TEST_F(PostInstall, FinishPageRunsTheApplicationThatCannotBeDeclinedAndDeletesTheInformation)
{
    CreateDirectoryA("C:\\Apps", NULL);
    ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("record_start.exe").c_str(), "C:\\Apps\\app.exe", FALSE));
    WritePrivateProfileStringA("Run", "RunAppPath", "C:\\Apps\\app.exe", gEndInstallInfoPath);
    WritePrivateProfileStringA("Run", "RunAppArg", "-first run", gEndInstallInfoPath);
    WritePrivateProfileStringA("Run", "AllowCancelRunApp", "0", gEndInstallInfoPath);
    // All-NULL arguments flush the cached profile file to disk, so FinishActions reads the values
    // just written.
    WritePrivateProfileStringA(NULL, NULL, NULL, gEndInstallInfoPath);

    // As in finish mode: the page has no owner (this thread pumps no messages for one).
    gFinishMode = 1;
    // FinishActions stays inside the page until it is dismissed, so it runs on a second thread
    // while this thread finds the page and presses OK.
    std::thread finish([] { FinishActions(NULL); });
    HWND page = gui::FindDialog(GetCurrentProcessId(), "Installation of Post");
    EXPECT_NE(nullptr, page);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_RUN_APPLICATION)));   // no choice offered
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_VIEW_INFORMATION)));
    EXPECT_TRUE(gui::Press(page, IDC_OK));
    finish.join();
    gFinishMode = 0;

    // The application starts asynchronously after OK, so the test waits until its record appears.
    EXPECT_TRUE(gui::WaitFor([] { return !StartedLines().empty(); }));
    std::vector<std::string> lines = StartedLines();
    ASSERT_EQ(1u, lines.size());
    // The line holds the argument, then | and a part beginning with the application's folder.
    EXPECT_NE(std::string::npos, lines[0].find("-first run|C:\\Apps")) << lines[0];
    // The end information file is deleted once its actions are done.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(gEndInstallInfoPath));
}

TEST(FinishMode, WithoutItsInformationFileStopsWithItsMessage)
{
    std::string module = win32_test_files::BesideTest("..\\KVinst28.exe");
    // The ~i switch names an information file that does not exist.
    std::string command = "\"" + module + "\" ~iC:\\No\\endinstall.ini";
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    ASSERT_TRUE(CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process));
    // gui::Answer presses OK on the process's message box and returns the text it showed.
    EXPECT_EQ("Install information file not found.\n\nAborting installation.", gui::Answer(process.dwProcessId, IDOK));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 20000));
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // 0xFFFFFFFF is how an exit code of -1 reads as a DWORD.
    EXPECT_EQ(0xFFFFFFFFu, code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
}
