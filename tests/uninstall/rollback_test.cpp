// The rollback of an aborted installation, on its own thread, against what the copy phase
// recorded: the main window it reports to and the progress bar it runs down are real windows.
#include "removal_fixture.h"

#include "install/registration.h"
#include "ui/main_window.h"
#include "ui/notifications.h"
#include "ui/progress_bar.h"
#include "uninstall/rollback.h"

using namespace removal_fixture;

namespace {

int gRollbackDone;

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER && wParam == UM_ROLLBACK_DONE) gRollbackDone++;
    return DefWindowProcA(window, message, wParam, lParam);
}

// Handles this thread's messages until condition holds or ten seconds have passed.
bool PumpUntil(const std::function<bool()> &condition)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(10)) {
        MSG message;
        while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        if (condition()) return true;
    }
    return false;
}

}  // namespace

TEST_F(Removal, RollbackRemovesWhatTheCopyMadeAndKeepsWhatWasThere)
{
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = gInstance;
    windowClass.lpszClassName = "KvTestMainWindow";
    RegisterClassA(&windowClass);
    gMainWindow = CreateWindowA("KvTestMainWindow", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100, NULL, NULL, gInstance, NULL);
    RECT rect = {10, 10, 210, 30};
    ASSERT_EQ(1, CreateProgressBar(gInstance, gMainWindow, &rect));
    SetProgressBarPosition(1, 2);
    gRollbackDone = 0;

    // What the folder page and the install worker recorded before the abort.
    std::string app = Path("App"), data = Path("App\\Data"), system = Path("System");
    std::string added = app + "\\added.txt", deep = data + "\\deep.txt", replaced = app + "\\replaced.txt";
    std::string server = system + "\\server.dll", kept = system + "\\kept.tlb";
    MakeFile(deep);
    RecordInstalledItem("Folder", NULL, app.c_str());
    RecordInstalledItem("Folder", NULL, data.c_str());
    MakeFile(added);
    MakeFile(replaced, "the new version");
    for (const std::string &path : {added, deep, replaced + "*"}) RecordInstalledItem("SourceFile", NULL, path.c_str());

    CreateDirectoryA(system.c_str(), NULL);  // there before the installation
    ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("com_server.dll").c_str(), server.c_str(), FALSE));
    RaiseSharedCount(server.c_str(), 0);
    ASSERT_EQ(1, SelfRegister(server.c_str()));
    RecordInstalledItem("MiscFile", NULL, (server + ",1,1,1,0,0,0").c_str());
    // A type library that was there before: its count was 1, its registration is its own.
    ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("type_library.tlb").c_str(), kept.c_str(), FALSE));
    SetValue(HKEY_LOCAL_MACHINE, kSharedDlls, kept, REG_DWORD, Dword(1));
    ASSERT_EQ(1, RegisterTypeLibrary(kept.c_str()));
    RaiseSharedCount(kept.c_str(), 1);
    RecordInstalledItem("MiscFile", NULL, (kept + ",2,1,0,1,0,1").c_str());
    gRestartNeeded = 1;

    StartRollback();
    ASSERT_TRUE(PumpUntil([] { return gRollbackDone > 0; }));

    for (const std::string &path : {added, deep, data, server}) EXPECT_FALSE(Exists(path)) << path;
    std::vector<char> content = win32_test_files::Read(replaced);
    EXPECT_EQ("the new version", std::string(content.begin(), content.end()));
    EXPECT_TRUE(Exists(app));  // it still holds the replaced file
    EXPECT_TRUE(Value(HKEY_LOCAL_MACHINE, "Software\\KorvaneFixture", "Registered").empty());
    EXPECT_TRUE(Exists(kept));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, "TypeLib\\{6C3B1F4E-2D7A-4B8E-9A51-0F2C7D9E1A11}\\1.0"));
    EXPECT_EQ(Dword(1), Value(HKEY_LOCAL_MACHINE, kSharedDlls, kept));
    EXPECT_EQ(0, gRestartNeeded);
    EXPECT_EQ(0, StepProgressBarDown());  // run down to empty
    EXPECT_TRUE(PumpUntil([] { return true; }));
    EXPECT_EQ(1, gRollbackDone);

    DestroyProgressBar();
    DestroyWindow(gMainWindow);
    gMainWindow = NULL;
}
