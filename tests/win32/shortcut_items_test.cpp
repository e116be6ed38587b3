// Shortcut items: links loaded back through IShellLinkA, the ShellFolder and Shortcut records,
// and a failing item that leaves the later ones running.
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "config/install_record.h"
#include "config/path_macros.h"
#include "install/shortcuts.h"
#include "startup/run_state.h"
#include "support/record_lists.h"
#include "support/win32_test_files.h"

namespace {

// Holds what was read from a shortcut file. loaded stays false if the object cannot be created or
// the file cannot be loaded, and iconIndex stays -1 until it is read.
struct Link {
    bool loaded = false;
    std::string target, arguments, workingFolder, iconFile;
    int iconIndex = -1;
};

Link LoadLink(const std::string &path)
{
    Link link;
    IShellLinkA *shell;
    // Needs COM already initialised on this thread, which the fixture's SetUp does. On failure it
    // returns the empty, not-loaded Link.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA, (void **)&shell))) return link;
    IPersistFile *file;
    if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, (void **)&file))) {
        // Widening each byte on its own is right only for ASCII paths, which is all these tests
        // use.
        std::wstring wide(path.begin(), path.end());
        if (SUCCEEDED(file->Load(wide.c_str(), STGM_READ))) {
            char text[MAX_PATH * 2];
            link.loaded = true;
            // The buffer is cleared before each getter, so a getter that writes nothing gives an
            // empty field, not the previous field's text.
            text[0] = 0;
            // SLGP_RAWPATH asks for the stored path without expanding environment variables.
            shell->GetPath(text, sizeof text, NULL, SLGP_RAWPATH);
            link.target = text;
            text[0] = 0;
            shell->GetArguments(text, sizeof text);
            link.arguments = text;
            text[0] = 0;
            shell->GetWorkingDirectory(text, sizeof text);
            link.workingFolder = text;
            text[0] = 0;
            shell->GetIconLocation(text, sizeof text, &link.iconIndex);
            link.iconFile = text;
        }
        file->Release();
    }
    shell->Release();
    return link;
}

using Texts = std::vector<std::string>;

// Sets the path globals to fixed folders and resets the shortcut and shell folder counters, so
// each test's records start at zero. app.exe exists so that shortcut targets point at a real file.
class ShortcutItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitialize(NULL);
        lstrcpyA(gInstallInfoPath, "C:\\install.ini");
        lstrcpyA(gInstallRecordPath, "C:\\record.ini");
        lstrcpyA(gInstallDir, "C:\\App");
        lstrcpyA(gProgramMenuDir, "C:\\Menu\\Programs");
        lstrcpyA(gDesktopDir, "C:\\Desk");
        gShortcutCount = gShellFolderCount = 0;
        CreateDirectoryA("C:\\App", NULL);
        CreateDirectoryA("C:\\Desk", NULL);
        ASSERT_TRUE(win32_test_files::Write("C:\\App\\app.exe", "MZ"));
    }
    // Balances the CoInitialize call made in SetUp.
    void TearDown() override { CoUninitialize(); }

    void WriteItems(const std::string &items)
    {
        // Replaces the whole install information file with a [Shortcut] section holding the given
        // item lines.
        ASSERT_TRUE(win32_test_files::Write(gInstallInfoPath, "[Shortcut]\r\n" + items));
    }
};

}  // namespace

TEST_F(ShortcutItems, LinkResolvesToExpandedTargetArgumentsWorkingFolderAndIcon)
{
    // The fields are name, target, folder, working folder, icon and arguments. The surrounding
    // blanks and backslashes of the name are dropped. Everything after the fifth comma stays in
    // the arguments, so the comma inside "a.txt, b;c" is kept.
    WriteItems("Shortcut1= \\My App\\ ,{InstallDir}\\app.exe,{ProgramMenu}\\Korvane\\Tools\\,{InstallDir},"
               "{InstallDir}\\app.exe,/open {InstallDir}\\a.txt, b;c\r\n");
    EXPECT_EQ(1, InstallShortcuts());

    // The shortcut file takes the cleaned name plus ".LNK" and goes in the cleaned folder, without
    // its trailing backslash.
    const char path[] = "C:\\Menu\\Programs\\Korvane\\Tools\\My App.LNK";
    Link link = LoadLink(path);
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ("C:\\App\\app.exe", link.target);
    EXPECT_EQ("/open C:\\App\\a.txt, b;c", link.arguments);
    EXPECT_EQ("C:\\App", link.workingFolder);
    EXPECT_EQ("C:\\App\\app.exe", link.iconFile);
    EXPECT_EQ(0, link.iconIndex);
    EXPECT_EQ(Texts({path}), Records("Shortcut"));
    // Each folder level below the program menu folder is recorded, from the top down, but the
    // program menu folder itself is not.
    EXPECT_EQ(Texts({"C:\\Menu\\Programs\\Korvane", "C:\\Menu\\Programs\\Korvane\\Tools"}), Records("ShellFolder"));
}

TEST_F(ShortcutItems, ShortFieldListsGiveEmptyWorkingFolderIconAndArguments)
{
    struct Case {
        const char *item;
        const char *arguments;
        const char *workingFolder;
    } cases[] = {
        {"One,{InstallDir}\\app.exe,{DeskTop}", "", ""},
        {"Two,{InstallDir}\\app.exe,{DeskTop},,,", "", ""},
        {"Three,{InstallDir}\\app.exe,{DeskTop},{InstallDir}", "", "C:\\App"},
        // The arguments are expanded twice: an escaped macro name becomes its value.
        {"Four,{InstallDir}\\app.exe,{DeskTop},,,-d {{}InstallDir}", "-d C:\\App", ""},
    };
    std::string items;
    // Numbers the items Shortcut1 to Shortcut4 in order, so the list has no gap.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        items += "Shortcut" + std::to_string(i + 1) + "=" + cases[i].item + "\r\n";
    }
    WriteItems(items);
    EXPECT_EQ(1, InstallShortcuts());

    Texts expectedLinks;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        // The link's name is the text before the first comma, e.g. "One" gives C:\Desk\One.LNK.
        std::string path = std::string("C:\\Desk\\") + std::string(c.item).substr(0, std::string(c.item).find(',')) + ".LNK";
        expectedLinks.push_back(path);
        Link link = LoadLink(path);
        ASSERT_TRUE(link.loaded);
        EXPECT_EQ("C:\\App\\app.exe", link.target);
        EXPECT_EQ(c.arguments, link.arguments);
        EXPECT_EQ(c.workingFolder, link.workingFolder);
        EXPECT_EQ("", link.iconFile);
    }
    EXPECT_EQ(expectedLinks, Records("Shortcut"));
    // A bare shell folder has no level below its first component.
    EXPECT_EQ(Texts(), Records("ShellFolder"));
}

TEST_F(ShortcutItems, SharedFolderLevelsAreRecordedOnceAndTheListEndsAtTheFirstGap)
{
    // Shortcut3 is missing, so Shortcut4 is never processed.
    WriteItems("Shortcut1=A,{InstallDir}\\app.exe,{ProgramMenu}\\Korvane\\One,,,\r\n"
               "Shortcut2=B,{InstallDir}\\app.exe,{ProgramMenu}\\Korvane\\Two,,,\r\n"
               "Shortcut4=D,{InstallDir}\\app.exe,{ProgramMenu}\\Korvane,,,\r\n");
    EXPECT_EQ(1, InstallShortcuts());
    // The shared level is recorded once, even though two items lie below it.
    EXPECT_EQ(Texts({"C:\\Menu\\Programs\\Korvane", "C:\\Menu\\Programs\\Korvane\\One", "C:\\Menu\\Programs\\Korvane\\Two"}),
              Records("ShellFolder"));
    EXPECT_EQ(Texts({"C:\\Menu\\Programs\\Korvane\\One\\A.LNK", "C:\\Menu\\Programs\\Korvane\\Two\\B.LNK"}),
              Records("Shortcut"));
    // Read gives no bytes for a file that does not exist, so D.LNK was never created.
    EXPECT_FALSE(win32_test_files::Read("C:\\Menu\\Programs\\Korvane\\D.LNK").size());
}

TEST_F(ShortcutItems, FolderThatCannotBeCreatedFailsThePhaseAndLaterItemsStillRun)
{
    // A file at C:\blocker means the folder C:\blocker\Sub cannot be created.
    ASSERT_TRUE(win32_test_files::Write("C:\\blocker", "a file where a folder should be"));
    WriteItems("Shortcut1=Lost,{InstallDir}\\app.exe,C:\\blocker\\Sub,,,\r\n"
               "Shortcut2=Kept,{InstallDir}\\app.exe,{DeskTop}\\Tools,,,\r\n");
    // The failed item makes the whole phase return 0, but the second item is still processed.
    EXPECT_EQ(0, InstallShortcuts());
    EXPECT_TRUE(LoadLink("C:\\Desk\\Tools\\Kept.LNK").loaded);
    EXPECT_EQ(Texts({"C:\\Desk\\Tools\\Kept.LNK"}), Records("Shortcut"));
    // Levels are recorded before the shortcut is attempted, whether or not they can exist.
    EXPECT_EQ(Texts({"C:\\blocker", "C:\\blocker\\Sub", "C:\\Desk\\Tools"}), Records("ShellFolder"));
}

TEST_F(ShortcutItems, CreateShortcutCleansFolderAndNameInPlace)
{
    // The folder ends in a doubled backslash and a blank, and the name is wrapped in blanks and
    // backslashes.
    char folder[kMaxPath] = "C:\\Desk\\\\ ";
    char name[kMaxPath] = " \\\\Clean\\ ";
    // CreateShortcut trims both buffers in place, which is why they are writable arrays and not
    // literals. The last argument becomes the icon index.
    EXPECT_EQ(1, CreateShortcut(folder, name, "C:\\App\\app.exe", "-x", "C:\\App", "C:\\App\\app.exe", 1));
    EXPECT_STREQ("C:\\Desk", folder);
    EXPECT_STREQ("Clean", name);
    Link link = LoadLink("C:\\Desk\\Clean.LNK");
    ASSERT_TRUE(link.loaded);
    EXPECT_EQ("C:\\App\\app.exe", link.iconFile);
    EXPECT_EQ(1, link.iconIndex);
}
