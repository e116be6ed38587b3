// The install folder page: the default folder (package folder, Windows drive, macros, registry
// references), the size text, and the page itself driven through its real controls in this
// process: every check of Install, the folders it creates and records, and how it is left.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "config/install_record.h"
#include "config/path_macros.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "support/gui_driver.h"
#include "support/win32_test_files.h"
#include "ui/folder_default.h"
#include "ui/main_window.h"
#include "ui/message_table.h"
#include "ui/notifications.h"
#include "ui/pages.h"

namespace {

// Assumes buffer holds at least kMaxPath characters; lstrcpynA copies at most kMaxPath - 1 of them
// and always adds the terminator, so an over-long value is cut short rather than overrunning a
// global.
void Set(char *buffer, const char *value)
{
    lstrcpynA(buffer, value, kMaxPath);
}

void MakeFile(const std::string &path)
{
    // ASSERT_TRUE in a void helper returns only from the helper, so a failed write is reported but
    // the calling test goes on.
    ASSERT_TRUE(win32_test_files::Write(path, "data")) << path;
}

bool IsFolder(const std::string &path)
{
    // A missing path gives INVALID_FILE_ATTRIBUTES and a plain file lacks the directory bit, so
    // both count as not a folder.
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void SetRegistryString(const char *subkey, const char *name, const char *value, DWORD type = REG_SZ)
{
    HKEY key;
    // The subkey under HKEY_CURRENT_USER is created when absent; the size passed below counts the
    // terminator, and type lets the same helper write a REG_EXPAND_SZ value.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, subkey, 0, NULL, 0, KEY_WRITE, NULL, &key, NULL));
    RegSetValueExA(key, name, 0, type, (const BYTE *)value, lstrlenA(value) + 1);
    RegCloseKey(key);
}

// The package lies in C:\Packages\Disk; the registry and the disk hold the folders and
// files that registry references name.
class DefaultFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        Set(gSourceFolder, "C:\\Packages\\Disk");
        Set(gSourceDrive, "C:");
        Set(gWindowsDrive, "C:");
        Set(gProgramFilesDir, "C:\\Program Files");
        Set(gDesktopDir, "C:\\Desk");
        // The folders and file must exist on disk because the resolver expects a registry value
        // naming neither a folder nor a file to be unusable, as the Missing value shows.
        CreateDirectoryA("C:\\KvReg", NULL);
        CreateDirectoryA("C:\\KvReg\\Folder", NULL);
        CreateDirectoryA("C:\\KvReg\\bin", NULL);
        MakeFile("C:\\KvReg\\bin\\app.exe");
        // The Expand value refers to %KVREG%, so the variable is set in this process before that
        // REG_EXPAND_SZ value is expanded.
        SetEnvironmentVariableA("KVREG", "C:\\KvReg");
        SetRegistryString("Software\\KorvaneTest", "Folder", "C:\\KvReg\\Folder\\");
        SetRegistryString("Software\\KorvaneTest", "File", "C:\\KvReg\\bin\\app.exe");
        SetRegistryString("Software\\KorvaneTest", "Missing", "C:\\KvReg\\Nowhere");
        // A value of blanks only, which the fallback test expects to be unusable.
        SetRegistryString("Software\\KorvaneTest", "Blank", "  ");
        SetRegistryString("Software\\KorvaneTest", "Expand", "%KVREG%\\Folder", REG_EXPAND_SZ);
        // An empty value name writes the key's default value, which the
        // "{Reg:1,Software\\KorvaneTest,}" row reads.
        SetRegistryString("Software\\KorvaneTest", "", "C:\\KvReg\\bin");
        // A subkey whose name holds braces, so resolution must not end the reference at the first
        // closing brace inside the key path.
        SetRegistryString("Software\\KorvaneTest\\{7A-B}", "Folder", "C:\\KvReg\\Folder");
        HKEY key;
        // Number is written here as REG_DWORD because SetRegistryString writes only strings; the
        // fallback test expects a non-string value to be unusable.
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\KorvaneTest", 0, KEY_WRITE, &key));
        DWORD number = 7;
        RegSetValueExA(key, "Number", 0, REG_DWORD, (const BYTE *)&number, sizeof number);
        RegCloseKey(key);
    }
};

// The folder the page would offer, and the tail that Browse appends to a folder the user picks.
struct Resolved {
    std::string folder, tail;
};

Resolved Resolve(const char *setting, unsigned driveType = DRIVE_FIXED)
{
    // ResolveDefaultFolder fills both caller buffers, so each must hold kMaxPath characters;
    // driveType is the type of the package's drive.
    char folder[kMaxPath], tail[kMaxPath];
    ResolveDefaultFolder(setting, driveType, folder, tail);
    return {folder, tail};
}

}  // namespace

// Relative settings go under the package folder on fixed and remote drives but under the Windows
// drive root on CD-ROM and removable ones; a leading macro becomes its folder and the rest the
// tail, whose trailing backslash survives while the folder's is dropped; absolute, UNC and empty
// settings have no tail, and "C:Acme\\" becomes "C:\\Acme".
TEST_F(DefaultFolder, PathsAndMacrosGiveTheFolderAndTheTailThatBrowseKeeps)
{
    struct Case {
        const char *setting;
        unsigned driveType;  // of the package's drive
        const char *folder, *tail;
    } cases[] = {
        {"Acme\\App", DRIVE_FIXED, "C:\\Packages\\Disk\\Acme\\App", "Acme\\App"},
        {"Acme\\App", DRIVE_CDROM, "C:\\Acme\\App", "Acme\\App"},
        {"Acme\\App", DRIVE_REMOVABLE, "C:\\Acme\\App", "Acme\\App"},
        {"Acme\\App", DRIVE_REMOTE, "C:\\Packages\\Disk\\Acme\\App", "Acme\\App"},
        {"{ProgramFiles}\\Acme\\App", DRIVE_CDROM, "C:\\Program Files\\Acme\\App", "Acme\\App"},
        {"{ProgramFiles}\\Acme\\App\\", DRIVE_FIXED, "C:\\Program Files\\Acme\\App", "Acme\\App\\"},
        {"{DeskTop}\\Acme", DRIVE_FIXED, "C:\\Desk\\Acme", "Acme"},
        {"D:\\Tools\\App", DRIVE_CDROM, "D:\\Tools\\App", ""},
        {"\\\\server\\share\\App", DRIVE_FIXED, "\\\\server\\share\\App", ""},
        {"C:Acme\\", DRIVE_FIXED, "C:\\Acme", ""},
        {"", DRIVE_FIXED, "C:\\Packages\\Disk", ""},
    };
    for (const Case &c : cases) {
        Resolved resolved = Resolve(c.setting, c.driveType);
        // Each failure names the setting and drive type so the failing row can be told apart.
        EXPECT_EQ(c.folder, resolved.folder) << c.setting << " on drive type " << c.driveType;
        EXPECT_EQ(c.tail, resolved.tail) << c.setting << " on drive type " << c.driveType;
    }
}

// Text after the closing brace up to ';' is appended to the folder and becomes the tail; a value
// naming a file gives that file's folder; row five shows blanks, tabs and leading or trailing
// backslashes tolerated around every part; the last row relies on the machine's ProgramFilesDir
// being C:\\Program Files.
TEST_F(DefaultFolder, RegistryReferenceUsesTheFolderOrTheFilesFolderItNames)
{
    struct Case {
        const char *setting;
        const char *folder, *tail;
    } cases[] = {
        {"{Reg:1,Software\\KorvaneTest,Folder}Acme\\App;D:\\Fallback", "C:\\KvReg\\Folder\\Acme\\App", "Acme\\App"},
        {"{Reg:1,Software\\KorvaneTest,File}Acme;D:\\Fallback", "C:\\KvReg\\bin\\Acme", "Acme"},
        {"{Reg:1,Software\\KorvaneTest,Expand}Acme;D:\\Fallback", "C:\\KvReg\\Folder\\Acme", "Acme"},
        {"{Reg:1,Software\\KorvaneTest,}Acme;D:\\Fallback", "C:\\KvReg\\bin\\Acme", "Acme"},  // the key's default value
        {" \t{ Reg\t: 1 , \\Software\\KorvaneTest\\ , Folder } \\Acme\\ ; D:\\Fallback\\ ", "C:\\KvReg\\Folder\\Acme",
         "Acme"},
        {"{Reg:1,Software\\KorvaneTest\\{7A-B},Folder}Acme;D:\\Fallback", "C:\\KvReg\\Folder\\Acme", "Acme"},
        {"{Reg:1,Software\\KorvaneTest,Folder}", "C:\\KvReg\\Folder", ""},  // no suffix, no default
        {"{Reg:2,SOFTWARE\\Microsoft\\Windows\\CurrentVersion,ProgramFilesDir}Acme;D:\\Fallback",
         "C:\\Program Files\\Acme", "Acme"},
    };
    for (const Case &c : cases) {
        Resolved resolved = Resolve(c.setting);
        EXPECT_EQ(c.folder, resolved.folder) << c.setting;
        EXPECT_EQ(c.tail, resolved.tail) << c.setting;
    }
}

TEST_F(DefaultFolder, RegistryReferenceThatFindsNothingUsesItsDefault)
{
    // Each of these must fail, so the part after ';' decides the folder and the reference's own
    // suffix "Acme" is dropped.
    const char *unusable[] = {
        "{Reg:1,Software\\NoSuchKey,Folder}",  // key missing
        "{Reg:1,Software\\KorvaneTest,NoSuchValue}",
        "{Reg:1,Software\\KorvaneTest,Missing}",  // names neither folder nor file
        "{Reg:1,Software\\KorvaneTest,Blank}",
        "{Reg:1,Software\\KorvaneTest,Number}",   // not a string
        "{Reg:7,Software\\KorvaneTest,Folder}",   // no such root
        "{Reg:-1,Software\\KorvaneTest,Folder}",
        "{Reg:x,Software\\KorvaneTest,Folder}",   // root 0 has no such key
    };
    for (const char *reference : unusable) {
        // An absolute default loses its trailing backslash; a macro default resolves with its own
        // tail; a relative default on a CD-ROM drive goes under the Windows drive root, here
        // "C:\\Acme".
        EXPECT_EQ("D:\\Fallback", Resolve((std::string(reference) + "Acme;D:\\Fallback\\").c_str()).folder)
            << reference;
        Resolved relative = Resolve((std::string(reference) + "Acme;{ProgramFiles}\\Acme\\App").c_str(), DRIVE_CDROM);
        EXPECT_EQ("C:\\Program Files\\Acme\\App", relative.folder) << reference;
        EXPECT_EQ("Acme\\App", relative.tail) << reference;
        EXPECT_EQ("C:\\Acme", Resolve((std::string(reference) + "Acme;Acme").c_str(), DRIVE_CDROM).folder) << reference;
    }
}

// Bytes are divided by 1024 rounding halves up: 511 gives 0, 512 gives 1, 1535 gives 1, 1536 gives
// 2, with commas between thousands; 0xFFFFFFFF is 4194303 KBytes plus 1023 bytes, so it rounds to
// 4,194,304, which checks that the rounding does not wrap in 32 bits.
TEST(SpaceNeeded, IsShownInKBytesRoundedToTheNearest)
{
    struct Case {
        uint32_t bytes;
        const char *text;
    } cases[] = {
        {0, "0"}, {511, "0"}, {512, "1"}, {1535, "1"}, {1536, "2"}, {1234 * 1024, "1,234"},
        {0xFFFFFFFF, "4,194,304"},
    };
    for (const Case &c : cases) EXPECT_STREQ(c.text, FormatKBytes(c.bytes)) << c.bytes;
}

namespace {

std::string TreeItemText(HWND tree, HTREEITEM item)
{
    // When TVM_GETITEMA fills nothing, the empty initial text is returned.
    char text[kMaxPath] = "";
    TVITEMA fields = {};
    fields.mask = TVIF_TEXT;
    fields.hItem = item;
    fields.pszText = text;
    fields.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&fields);
    return text;
}

// The child of parent (the tree's first item when null) whose text ends with name, expanding
// parent first; null when there is none.
HTREEITEM TreeChild(HWND tree, HTREEITEM parent, const std::string &name)
{
    // The walk starts at the tree's root item; a given parent is expanded first so that children
    // added only on expansion exist before its first child is fetched.
    HTREEITEM item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    if (parent) {
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)parent);
        item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, (LPARAM)parent);
    }
    for (; item; item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)item)) {
        std::string text = TreeItemText(tree, item);
        // A suffix match, so "(C:)" also finds a label that puts a volume name before "(C:)".
        if (text.size() >= name.size() && text.compare(text.size() - name.size(), name.size(), name) == 0) return item;
    }
    return nullptr;
}

// The module's dialog templates: linked into this program, or else read from the module
// image the build made.
HINSTANCE ModuleResources()
{
    HMODULE self = GetModuleHandleA(NULL);
    // When this executable carries the folder page template its own handle is used; otherwise the
    // module beside the test is mapped as data only, so its resources can be read without running
    // its code.
    if (FindResourceA(self, MAKEINTRESOURCEA(IDD_FOLDER_PAGE), (LPCSTR)RT_DIALOG)) return self;
    return LoadLibraryExA(win32_test_files::BesideTest("..\\KVinst28.exe").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
}

// A folder page created in this process on a user-interface thread of its own, owned by a
// hidden stand-in for the main window that keeps the result the page reports.
class FolderPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every global the page reads for its texts, default folder, settings and record is set
        // here, before Start creates the page.
        gInstance = ModuleResources();
        ASSERT_NE(nullptr, gInstance);
        gLanguage = 1;
        Set(gCaption, "Installation of Acme");
        Set(gTitle, "Acme");
        Set(gWizardStamp, "Acme stamp");
        Set(gSourceFolder, "C:\\Packages");
        Set(gSourceDrive, "C:");
        Set(gWindowsDrive, "C:");
        CreateDirectoryA("C:\\Packages", NULL);
        Set(gInstallInfoPath, "C:\\Packages\\install.ini");
        Set(gInstallRecordPath, "C:\\Packages\\record.ini");
        // Deleting both ini files gives each test a fresh settings file and an empty record, and
        // gFolderCount restarts the recorded folder count at zero.
        DeleteFileA(gInstallInfoPath);
        DeleteFileA(gInstallRecordPath);
        gFolderCount = 0;
        gLicenseText = gInfoText = nullptr;
        // Each test starts with a relative default, which resolves under C:\\Packages unless the
        // test overrides it.
        Setting("DefInstallFolder", "Acme\\App");
    }

    void TearDown() override
    {
        // The UI thread is stopped before the text globals are cleared, so the page never sees
        // them change while it runs.
        Stop();
        gLicenseText = gInfoText = nullptr;
    }

    void Setting(const char *key, const char *value)
    {
        WritePrivateProfileStringA("General", key, value, gInstallInfoPath);
    }

    static LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The page reports its outcome with WM_USER to its owner: wParam carries the code and
        // lParam the result, stored through the test pointer kept in GWLP_USERDATA; both are
        // atomics because the test thread reads them.
        if (message == WM_USER) {
            FolderPage *test = (FolderPage *)GetWindowLongPtrA(window, GWLP_USERDATA);
            test->result_ = (long)lParam;
            test->code_ = (int)wParam;
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    void Start()
    {
        // Code 0 and result -1 mean nothing reported yet, which ExpectBackOnTheEditBox relies on.
        code_ = 0;
        result_ = -1;
        page_ = nullptr;
        // Windows belong to the thread that creates them, so the page is created on the thread
        // that pumps its messages.
        ui_ = std::thread([this] {
            threadId_ = GetCurrentThreadId();
            WNDCLASSA windowClass = {};
            windowClass.lpfnWndProc = OwnerProcedure;
            windowClass.hInstance = GetModuleHandleA(NULL);
            windowClass.lpszClassName = "KvStandInMain";
            // On a second Start in the same process the class already exists and registration
            // fails, leaving the same procedure in place.
            RegisterClassA(&windowClass);
            gMainWindow = CreateWindowExA(0, "KvStandInMain", "", WS_POPUP, 0, 0, 0, 0, NULL, NULL, NULL, NULL);
            // The test pointer is stored before the page is created, so a report sent during
            // creation already finds it.
            SetWindowLongPtrA(gMainWindow, GWLP_USERDATA, (LONG_PTR)this);
            HWND page = CreateFolderPage();
            page_ = page;
            // created_ is set after page_, so the test thread that sees created_ true also sees
            // the page handle.
            created_ = true;
            MSG message;
            // The loop ends on the WM_QUIT that Stop posts, or on an error; IsDialogMessageA gives
            // the page Tab and Enter handling, and IsWindow is checked because the page destroys
            // itself after reporting.
            while (GetMessageA(&message, NULL, 0, 0) > 0) {
                if (IsWindow(page) && IsDialogMessageA(page, &message)) continue;
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            // Both windows are destroyed on the thread that made them.
            if (IsWindow(page)) DestroyWindow(page);
            DestroyWindow(gMainWindow);
        });
        // A failed assertion here returns only from Start; TearDown still calls Stop, so the
        // thread is always joined.
        ASSERT_TRUE(gui::WaitFor([this] { return created_.load(); }));
        ASSERT_NE(nullptr, page_.load());
    }

    void Stop()
    {
        // Does nothing when no thread runs, so TearDown can follow a test that already stopped the
        // page; created_ is cleared so the next Start waits for its own page.
        if (!ui_.joinable()) return;
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        ui_.join();
        created_ = false;
    }

    HWND Page() { return page_; }
    HWND Control(int id) { return GetDlgItem(page_, id); }
    std::string Text(int id) { return gui::ControlText(page_, id); }

    // The folder as the user types it: replaces the edit box's text and marks it edited.
    void Type(const char *folder)
    {
        // Selecting everything first makes the replacement cover all of the old text.
        SendMessageA(Control(IDC_FOLDER_EDIT), EM_SETSEL, 0, -1);
        SendMessageA(Control(IDC_FOLDER_EDIT), EM_REPLACESEL, TRUE, (LPARAM)folder);
    }

    // A visible message box owned by the page, or null.
    HWND OwnedBox() { return gui::OwnedDialog(page_, 0); }

    // Presses button of the next message box of the page and returns the box's message.
    std::string Answer(int button)
    {
        HWND box = nullptr;
        // With no box in time, the returned text makes the caller's EXPECT_EQ fail readably;
        // otherwise the caption is checked, the button pressed, and the wait for the box to close
        // lets the next step see the page after the answer.
        if (!gui::WaitFor([&] { return (box = OwnedBox()) != nullptr; })) return "(no message box)";
        std::string text = gui::MessageBoxText(box);
        EXPECT_EQ("Installation of Acme", gui::Text(box));
        EXPECT_TRUE(gui::Press(box, button));
        EXPECT_TRUE(gui::WaitGone(box));
        return text;
    }

    HWND Focus()
    {
        // cbSize must be set before the call; focus is asked of the UI thread because GetFocus on
        // the test thread would see only its own focus.
        GUITHREADINFO info = {sizeof info};
        return GetGUIThreadInfo(threadId_, &info) ? info.hwndFocus : nullptr;
    }

    // The page stays after a refusal with the whole folder text selected in the focused edit box.
    void ExpectBackOnTheEditBox()
    {
        HWND edit = Control(IDC_FOLDER_EDIT);
        // The length is read once, so the selection must span the text as it stands; code 0
        // afterwards means the page reported nothing.
        int length = GetWindowTextLengthA(edit);
        EXPECT_TRUE(gui::WaitFor([&] {
            DWORD start = 0, end = 0;
            SendMessageA(edit, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
            return Focus() == edit && start == 0 && (int)end == length;
        }, 5000)) << "focus and selection on the edit box";
        EXPECT_TRUE(IsWindow(page_));
        EXPECT_EQ(0, code_.load());
    }

    void ExpectResult(long result)
    {
        // In these tests the result is 1 after Install, 2 after Prev and 0 after a confirmed
        // close.
        EXPECT_TRUE(gui::WaitGone(page_)) << "the page destroys itself";
        EXPECT_EQ(UM_PAGE_RESULT, code_.load());
        EXPECT_EQ(result, result_.load());
    }

    std::string Recorded(const char *key)
    {
        char value[kMaxPath];
        // A missing key reads back as "", so an unrecorded level shows as an empty string.
        GetPrivateProfileStringA("Folder", key, "", value, sizeof value, gInstallRecordPath);
        return value;
    }

    std::thread ui_;
    DWORD threadId_ = 0;
    std::atomic<bool> created_{false};
    std::atomic<HWND> page_{nullptr};
    std::atomic<int> code_{0};
    std::atomic<long> result_{-1};
};

// The full instruction shown when the folder may be changed; a forced folder shows only its first
// sentence.
const char kInstruction[] =
    "Click <Install> to begin installation to following folder.\nTo install to a different folder, Either enter "
    "install path,\nOr, click <Browse> and select another folder.";

}  // namespace

TEST_F(FolderPage, OffersTheDefaultFolderSelectedInTheFocusedEditBox)
{
    // 1536 bytes appear as "2KBytes", the same rounding as FormatKBytes, and the setting is also
    // read into gSpaceNeeded; the page title appends " - Select install folder" to the caption.
    Setting("SpaceNeeded", "1536");
    Start();
    EXPECT_EQ("Installation of Acme - Select install folder", gui::Text(Page()));
    EXPECT_EQ("Acme will be installed to following folder.", Text(IDC_FOLDER_TITLE));
    EXPECT_EQ(kInstruction, Text(IDC_FOLDER_INSTRUCTION));
    EXPECT_EQ("Space needed: 2KBytes", Text(IDC_SPACE_NEEDED));
    EXPECT_EQ("Install folder", Text(IDC_FOLDER_GROUP));
    EXPECT_EQ("Acme stamp", Text(IDC_STAMP));
    EXPECT_EQ("C:\\Packages\\Acme\\App", Text(IDC_FOLDER_EDIT));
    EXPECT_EQ("Browse", Text(IDC_BROWSE));
    EXPECT_EQ("Install", Text(IDC_INSTALL));
    EXPECT_EQ("Cancel", Text(IDC_CANCEL));
    EXPECT_TRUE(IsWindowEnabled(Control(IDC_BROWSE)));
    EXPECT_FALSE(GetWindowLongA(Control(IDC_FOLDER_EDIT), GWL_STYLE) & ES_READONLY);
    EXPECT_FALSE(IsWindowVisible(Control(IDC_PREV))) << "no licence or information text: no way back";
    ExpectBackOnTheEditBox();
    EXPECT_EQ(1536u, gSpaceNeeded);
}

// The forced folder keeps the bare caption, disables Browse, makes the edit box read-only and
// focuses Install, yet Install still refuses the inaccessible Q: drive.
TEST_F(FolderPage, ForcedFolderCannotBeChangedButInstallStillChecksIt)
{
    Setting("ForceInstallFolder", "1");
    Setting("DefInstallFolder", "Q:\\Acme");
    Start();
    EXPECT_EQ("Installation of Acme", gui::Text(Page()));
    EXPECT_EQ("Click <Install> to begin installation to following folder.", Text(IDC_FOLDER_INSTRUCTION));
    EXPECT_FALSE(IsWindowEnabled(Control(IDC_BROWSE)));
    EXPECT_TRUE(GetWindowLongA(Control(IDC_FOLDER_EDIT), GWL_STYLE) & ES_READONLY);
    EXPECT_TRUE(gui::WaitFor([&] { return Focus() == Control(IDC_INSTALL); }, 5000)) << "focus on Install";
    ASSERT_TRUE(gui::Press(Page(), IDC_INSTALL));
    EXPECT_EQ("'Q:' is not valid drive specification or not accessible.", Answer(IDOK));
    ExpectBackOnTheEditBox();
}

// The offered folder needs no question; its trailing backslash is dropped, and each level created
// is recorded under keys 1 to 3 with FolderCount 3.
TEST_F(FolderPage, InstallCreatesTheOfferedFolderWithoutAskingAndRecordsEachLevelOutermostFirst)
{
    Setting("DefInstallFolder", "C:\\Kv\\One\\Two\\");
    Start();
    ASSERT_TRUE(gui::Press(Page(), IDC_INSTALL));
    ExpectResult(1);
    EXPECT_TRUE(IsFolder("C:\\Kv\\One\\Two"));
    EXPECT_EQ("3", Recorded("FolderCount"));
    EXPECT_EQ("C:\\Kv", Recorded("1"));
    EXPECT_EQ("C:\\Kv\\One", Recorded("2"));
    EXPECT_EQ("C:\\Kv\\One\\Two", Recorded("3"));
    EXPECT_STREQ("C:\\Kv\\One\\Two", gInstallDir);
    EXPECT_STREQ("C:", gInstallDrive);
}

// Answering No creates nothing and keeps the page; answering Yes creates the folder, and only the
// App level is recorded because C:\\Typed already existed.
TEST_F(FolderPage, TypedFolderThatIsMissingIsCreatedOnlyAfterYes)
{
    CreateDirectoryA("C:\\Typed", NULL);
    Start();
    Type("C:\\Typed\\App");
    ASSERT_TRUE(gui::Press(Page(), IDC_INSTALL));
    EXPECT_EQ("Folder 'C:\\Typed\\App' does not exists.\n\nCreate this folder?", Answer(IDNO));
    ExpectBackOnTheEditBox();
    EXPECT_FALSE(IsFolder("C:\\Typed\\App"));

    ASSERT_TRUE(gui::Press(Page(), IDC_INSTALL));
    EXPECT_EQ("Folder 'C:\\Typed\\App' does not exists.\n\nCreate this folder?", Answer(IDYES));
    ExpectResult(1);
    EXPECT_TRUE(IsFolder("C:\\Typed\\App"));
    EXPECT_EQ("1", Recorded("FolderCount")) << "C:\\Typed existed before";
    EXPECT_EQ("C:\\Typed\\App", Recorded("1"));
    EXPECT_STREQ("C:\\Typed\\App", gInstallDir);
}

// Answering No keeps the page, so the next row is typed into the same page.
TEST_F(FolderPage, TypedPathsAreNormalisedAndRelativeOnesGoUnderThePackageFolder)
{
    Start();
    struct Case {
        const char *typed, *asked;
    } cases[] = {
        {"Sub\\App\\", "C:\\Packages\\Sub\\App"},
        {"  C:Acme  ", "C:\\Acme"},
    };
    for (const Case &c : cases) {
        Type(c.typed);
        ASSERT_TRUE(gui::Press(Page(), IDC_INSTALL));
        EXPECT_EQ(std::string("Folder '") + c.asked + "' does not exists.\n\nCreate this folder?", Answer(IDNO))
            << c.typed;
        ExpectBackOnTheEditBox();
    }
}

TEST_F(FolderPage, RefusalsKeepThePageWithTheFolderSelected)
{
    // No drive has more free bytes than 4294967295, which is what -1 stands for.
    Setting("SpaceNeeded", "-1");
    Start();
    struct Case {
        const char *typed, *message;
    } cases[] = {
        {"\\\\server\\share\\App", "Can't install to remote computer."},
        {"Q:\\App", "'Q:' is not valid drive specification or not accessible."},
        {"C:\\windows", "Not enough free space on drive 'C:'."},
    };
    for (const Case &c : cases) {
        Type(c.typed);
        ASSERT_TRUE(gui::Press(Page(), IDC_INSTALL));
        EXPECT_EQ(c.message, Answer(IDOK)) << c.typed;
        ExpectBackOnTheEditBox();
    }

    // A blank folder: no message at all.
    Type(" \t ");
    ASSERT_TRUE(gui::Press(Page(), IDC_INSTALL));
    ExpectBackOnTheEditBox();
    EXPECT_EQ(nullptr, OwnedBox());
}

TEST_F(FolderPage, FolderThatCannotBeCreatedIsRefusedAndTheLevelsMadeStayRecorded)
{
    // The '|' cannot appear in a folder name, so creation fails below C:\\Made after that level
    // was made, and the record keeps it.
    Setting("DefInstallFolder", "C:\\Made\\bad|name\\App");
    Start();
    ASSERT_TRUE(gui::Press(Page(), IDC_INSTALL));
    EXPECT_EQ("Can't create folder 'C:\\Made\\bad|name\\App'.\n\nSelect another folder.", Answer(IDOK));
    ExpectBackOnTheEditBox();
    EXPECT_TRUE(IsFolder("C:\\Made"));
    EXPECT_EQ("1", Recorded("FolderCount"));
    EXPECT_EQ("C:\\Made", Recorded("1"));
}

TEST_F(FolderPage, FreeSpaceMustBeStrictlyGreaterThanSpaceNeeded)
{
    // The product below is in 32-bit DWORD arithmetic, so a drive small enough to fit is needed; a
    // needed size equal to the free space is refused, one byte less is accepted.
    if (GetDriveTypeA("S:\\") == DRIVE_NO_ROOT_DIR) GTEST_SKIP() << "no small drive S: (the runner mounts one as root)";
    DWORD perCluster, perSector, freeClusters, clusters;
    ASSERT_TRUE(GetDiskFreeSpaceA("S:\\", &perCluster, &perSector, &freeClusters, &clusters));
    unsigned long free = perCluster * perSector * freeClusters;
    Setting("DefInstallFolder", "S:\\App");

    Setting("SpaceNeeded", std::to_string(free).c_str());
    Start();
    ASSERT_TRUE(gui::Press(Page(), IDC_INSTALL));
    EXPECT_EQ("Not enough free space on drive 'S:'.", Answer(IDOK));
    // The page is stopped and started again so that it reads the new SpaceNeeded setting.
    Stop();

    Setting("SpaceNeeded", std::to_string(free - 1).c_str());
    Start();
    ASSERT_TRUE(gui::Press(Page(), IDC_INSTALL));
    ExpectResult(1);
    EXPECT_TRUE(IsFolder("S:\\App"));
    EXPECT_STREQ("S:", gInstallDrive);
}

// The picked C:\\Tools gets the default's tail Acme\\App appended.
TEST_F(FolderPage, BrowseAppendsTheTailOfTheDefaultToThePickedFolder)
{
    Set(gProgramFilesDir, "C:\\Program Files");
    Setting("DefInstallFolder", "{ProgramFiles}\\Acme\\App");
    CreateDirectoryA("C:\\Tools", NULL);
    Start();
    ASSERT_TRUE(gui::Press(Page(), IDC_BROWSE));
    HWND browser = nullptr;
    ASSERT_TRUE(gui::WaitFor([&] { return (browser = OwnedBox()) != nullptr; }));
    EXPECT_NE(std::string::npos, gui::MessageBoxText(browser).find("Select install folder."));
    // The folder tree is a direct child of the browse dialog, walked from Desktop through My
    // Computer and (C:) down to Tools.
    HWND tree = FindWindowExA(browser, NULL, WC_TREEVIEWA, NULL);
    ASSERT_NE(nullptr, tree);
    HTREEITEM item = TreeChild(tree, nullptr, "Desktop");
    for (const char *name : {"My Computer", "(C:)", "Tools"}) {
        item = TreeChild(tree, item, name);
        ASSERT_NE(nullptr, item) << name;
    }
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)item);
    ASSERT_TRUE(gui::Press(browser, IDOK));
    ASSERT_TRUE(gui::WaitGone(browser));
    EXPECT_TRUE(gui::WaitFor([&] { return Text(IDC_FOLDER_EDIT) == "C:\\Tools\\Acme\\App"; }, 5000))
        << Text(IDC_FOLDER_EDIT);

    // A picked folder is not a typed one: it is created without a question.
    ASSERT_TRUE(gui::Press(Page(), IDC_INSTALL));
    ExpectResult(1);
    EXPECT_STREQ("C:\\Tools\\Acme\\App", gInstallDir);
    EXPECT_TRUE(IsFolder("C:\\Tools\\Acme\\App"));
}

// With licence text Prev is shown; Cancel asks first and No keeps the page unreported, while Prev
// reports 2 without asking.
TEST_F(FolderPage, CancelAsksFirstAndPrevGoesBackWithoutAsking)
{
    gLicenseText = (char *)"Licence";
    Start();
    EXPECT_TRUE(IsWindowVisible(Control(IDC_PREV)));
    EXPECT_EQ("Prev", Text(IDC_PREV));
    ASSERT_TRUE(gui::Press(Page(), IDC_CANCEL));
    EXPECT_EQ("Installation is not yet completed.\n\nAbort installation?", Answer(IDNO));
    EXPECT_TRUE(IsWindow(Page()));
    EXPECT_EQ(0, code_.load());

    ASSERT_TRUE(gui::Press(Page(), IDC_PREV));
    ExpectResult(2);
    Stop();

    gLicenseText = nullptr;
    gInfoText = (char *)"Information";
    Start();
    EXPECT_TRUE(IsWindowVisible(Control(IDC_PREV)));
    // Posted rather than sent, because the close raises a modal question and a sent message would
    // block the test thread until it was answered.
    PostMessageA(Page(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ("Installation is not yet completed.\n\nAbort installation?", Answer(IDYES));
    ExpectResult(0);
}
