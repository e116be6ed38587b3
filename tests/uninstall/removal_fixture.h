// The run state the removal operations work in, as uninstall mode leaves it: an InstallRecord,
// a SourceFileList and a HandledFileList in a folder of the test, the special folders found,
// every flag and answer cleared; with helpers for files, registry values and delete questions.
#ifndef KORVANE_TESTS_REMOVAL_FIXTURE_H
#define KORVANE_TESTS_REMOVAL_FIXTURE_H

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "config/install_record.h"
#include "config/path_macros.h"
#include "install/services.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "support/gui_driver.h"
#include "support/win32_test_files.h"
#include "ui/message_table.h"
#include "ui/pages.h"

namespace removal_fixture {

constexpr char kCaption[] = "Uninstallation of Removal";
constexpr char kTitle[] = "Removal Product";
constexpr char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr char kProductKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Removal Product";

inline bool Exists(const std::string &path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool KeyExists(HKEY root, const std::string &subkey)
{
    HKEY key;
    if (RegOpenKeyExA(root, subkey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

inline void SetValue(HKEY root, const std::string &subkey, const std::string &name, DWORD type, const std::string &data)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, subkey.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &key, NULL));
    RegSetValueExA(key, name.c_str(), 0, type, (const BYTE *)data.data(), (DWORD)data.size());
    RegCloseKey(key);
}

// The value's bytes and type; type REG_NONE and no bytes when it is missing.
inline std::string Value(HKEY root, const std::string &subkey, const std::string &name, DWORD *type = nullptr)
{
    HKEY key;
    char data[1024];
    DWORD size = 0, stored = REG_NONE;
    if (RegOpenKeyExA(root, subkey.c_str(), 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        size = sizeof data;
        if (RegQueryValueExA(key, name.c_str(), NULL, &stored, (BYTE *)data, &size) != ERROR_SUCCESS) {
            size = 0;
            stored = REG_NONE;
        }
        RegCloseKey(key);
    }
    if (type) *type = stored;
    return std::string(data, size);
}

inline std::string Dword(DWORD value)
{
    return std::string((const char *)&value, sizeof value);
}

inline std::string Sz(const std::string &text)
{
    return std::string(text.c_str(), text.size() + 1);
}

class Removal : public ::testing::Test {
protected:
    void SetUp() override
    {
        gInstance = GetModuleHandleA(NULL);  // the module's dialogs are linked into the test
        lstrcpyA(gCaption, kCaption);
        lstrcpyA(gTitle, kTitle);
        gLanguage = 1;
        GetWindowsDirectoryA(gWindowsDir, kMaxPath);
        lstrcpynA(gWindowsDrive, gWindowsDir, 3);
        GetSystemDirectoryA(gSystemDir, kMaxPath);
        ASSERT_NE(0, FindSpecialFolders());
        gCurrentPage = NULL;
        gAbortUninstall = gRestartNeeded = 0;
        gUninstallType = 0;
        gDeleteSharedAnswer = gDeleteForeignAnswer = 0;
        gServicesAsked = 0;

        const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = std::string("C:\\Kv") + test->name();
        CreateDirectoryA(folder_.c_str(), NULL);
        lstrcpyA(gInstallRecordPath, Path("record.ini").c_str());
        gSourceFileList = CreateFileA(Path("sources.bin").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                                      CREATE_ALWAYS, 0, NULL);
        gHandledFileList = CreateFileA(Path("handled.bin").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, NULL,
                                       CREATE_ALWAYS, 0, NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, gSourceFileList);
        ASSERT_NE(INVALID_HANDLE_VALUE, gHandledFileList);
        LoadRecordCounters();
    }

    void TearDown() override
    {
        CloseHandle(gSourceFileList);
        CloseHandle(gHandledFileList);
        gSourceFileList = gHandledFileList = INVALID_HANDLE_VALUE;
    }

    std::string Path(const std::string &name) const { return folder_ + "\\" + name; }

    // Creates path (and its folder) with text in it.
    static void MakeFile(const std::string &path, const std::string &text = "x")
    {
        std::string folder = path.substr(0, path.find_last_of('\\'));
        for (size_t at = folder.find('\\', 3); ; at = folder.find('\\', at + 1)) {
            CreateDirectoryA(folder.substr(0, at).c_str(), NULL);
            if (at == std::string::npos) break;
        }
        ASSERT_TRUE(win32_test_files::Write(path, text)) << path;
    }

    // Runs operation on a thread of its own, as the uninstall worker does, and presses answer
    // (IDC_ANSWER_YES or IDC_ANSWER_NO) in every delete question it asks. Each question asked:
    // its variant text and its file description.
    static std::vector<std::string> RunAnswering(const std::function<void()> &operation, int answer)
    {
        std::vector<std::string> asked;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            operation();
            done = true;
        });
        while (!done) {
            HWND dialog = gui::FindDialog(GetCurrentProcessId(), kCaption, 100);
            if (!dialog) continue;
            asked.push_back(gui::ControlText(dialog, IDC_DELETE_VARIANT) + " " +
                            gui::ControlText(dialog, IDC_DELETE_FILE));
            EXPECT_TRUE(gui::Press(dialog, answer));
            EXPECT_TRUE(gui::WaitGone(dialog));
        }
        worker.join();
        return asked;
    }

    std::string folder_;
};

}  // namespace removal_fixture

#endif
