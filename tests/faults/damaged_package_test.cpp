// Damaged Packages and hostile entry names, applied to real Packages run through the real
// wizard: a damage found at the start is refused with the corrupted-file message; one found
// during the copy fails it, and the rollback leaves the install folder as it was, with the
// files that were there before untouched.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"

namespace e2e {
namespace {

const char kNoBitmap[] = "This install file was corrupted or truncated, Can't extract wizard bitmap.";
// 1 January 2030: newer than any file a test puts in place first, so replacing asks nothing.
const uint32_t kNewerTime = (uint32_t)((2030 - 1980) << 9 | 1 << 5 | 1) << 16;

using Damage = std::function<bool(const std::string &)>;

// Writes value little-endian at offset of the file. Whether it succeeded.
bool PutField(const std::string &path, long long offset, uint32_t value)
{
    std::vector<char> bytes = win32_test_files::Read(path);
    if (offset < 0 || offset + 4 > (long long)bytes.size()) return false;
    memcpy(&bytes[(size_t)offset], &value, 4);
    return win32_test_files::Write(path, std::string(bytes.begin(), bytes.end()));
}

uint32_t GetField(const std::string &path, long long offset)
{
    std::vector<char> bytes = win32_test_files::Read(path);
    uint32_t value = 0;
    if (offset >= 0 && offset + 4 <= (long long)bytes.size()) memcpy(&value, &bytes[(size_t)offset], 4);
    return value;
}

// The offset of the header of the entry called name, or -1.
long long EntryHeader(const std::string &path, const std::string &name)
{
    long long at = FindInArchive(path, name);
    return at < 0 ? -1 : at - kEntryHeaderSize;
}

// Adds delta to the 32-bit field at the offset field of the header of entry name.
Damage ChangeField(const std::string &name, int field, int delta)
{
    return [=](const std::string &p) {
        long long header = EntryHeader(p, name);
        return header > 0 && PutField(p, header + field, GetField(p, header + field) + delta);
    };
}

// Replaces the stored (compressed) bytes of entry name with 0xFF bytes.
Damage GarbageData(const std::string &name)
{
    return [=](const std::string &p) {
        long long header = EntryHeader(p, name);
        if (header <= 0) return false;
        uint32_t stored = GetField(p, header + 8);
        std::vector<char> bytes = win32_test_files::Read(p);
        size_t data = (size_t)header + kEntryHeaderSize + name.size();
        if (data + stored > bytes.size()) return false;
        for (size_t i = 0; i < stored; i++) bytes[data + i] = (char)0xFF;
        return win32_test_files::Write(p, std::string(bytes.begin(), bytes.end()));
    };
}

Damage CutAt(const std::function<long long(const std::string &)> &where)
{
    return [=](const std::string &p) {
        long long at = where(p);
        return at > 0 && CutFile(p, (uint32_t)at);
    };
}

long long FileSize(const std::string &p) { return (long long)win32_test_files::Read(p).size(); }

class Faults : public WizardRun {
protected:
    // The names in the install folder, sorted, separated by spaces ("" for no folder).
    static std::string FolderListing(const std::string &folder)
    {
        std::string names;
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return "";
        std::vector<std::string> all;
        do {
            std::string name = found.cFileName;
            if (name != "." && name != "..") all.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
        std::sort(all.begin(), all.end());
        for (const std::string &name : all) names += (names.empty() ? "" : " ") + name;
        return names;
    }

    // Starts install mode for a Package that spec describes and damage changes; the process.
    HANDLE StartDamaged(const PackageSpec &spec, const Damage &damage)
    {
        std::string package = Package(spec);
        EXPECT_TRUE(damage(package)) << "the damage could not be made";
        return StartInstall(package);
    }

    // The product whose second file replaces a file already in the install folder.
    static PackageSpec ReplacingProduct()
    {
        PackageSpec spec;
        spec.files = {{"Src\\readme.txt", "Read me.\r\n"},
                      {"Src\\notes.txt", std::string(3000, 'n')},
                      {"Src\\last.txt", "Last.\r\n"}};
        spec.fileTime = kNewerTime;
        return spec;
    }

    static void PutUsersNotes()
    {
        CreateDirectoryA("C:\\Program Files", NULL);
        CreateDirectoryA(kInstallFolder, NULL);
        ASSERT_TRUE(win32_test_files::Write(Installed("notes.txt"), kUsersNotes));
    }

    // Runs the wizard for a Package that damage changed after it was built (replaces: the
    // Package carries notes.txt, and Yes answers the overwrite question); expects the copy to
    // fail and the install folder to hold only notes.txt afterwards, with notes in it: the
    // user's own, or a replacement that was made whole before the damage was reached, as the
    // user agreed to it.
    void ExpectFailedCopyAndRollback(PackageSpec spec, const Damage &damage, bool replaces,
                                     const std::string &notes = kUsersNotes)
    {
        char module[MAX_PATH];
        GetWindowsDirectoryA(module, MAX_PATH);
        lstrcatA(module, "\\KVinst28.exe");
        ASSERT_TRUE(CopyFileA(ModulePath().c_str(), module, FALSE));
        std::string package = Package(spec);
        ASSERT_TRUE(damage(package)) << "the damage could not be made";
        process_ = Start(module, "-I" + package);
        if (bitmapWarning_) EXPECT_EQ(gui::Answer(Id(process_), IDOK, kLongWait), kNoBitmap);
        HWND welcome = gui::FindDialogWithControl(Id(process_), IDC_WELCOME_LINE1, caption_, kLongWait);
        ASSERT_TRUE(welcome) << "no welcome page";
        ASSERT_TRUE(gui::Click(welcome, IDC_NEXT));
        HWND folder = gui::FindDialogWithControl(Id(process_), IDC_FOLDER_EDIT, caption_, kLongWait);
        ASSERT_TRUE(folder) << "no install folder page";
        ASSERT_TRUE(gui::Click(folder, IDC_INSTALL));
        HWND progress = ProgressPage();
        ASSERT_TRUE(progress);
        if (replaces) {
            HWND question = gui::OwnedDialog(progress, kLongWait);
            ASSERT_TRUE(question && gui::ControlText(question, IDC_REPLACE_QUESTION) != "") << "no overwrite question";
            ASSERT_TRUE(gui::Click(question, IDC_ANSWER_YES));
            ASSERT_TRUE(gui::WaitGone(question, kLongWait));
        }
        EXPECT_EQ(gui::AnswerOwned(progress, IDOK, kLongWait), copyMessage_);
        EXPECT_EQ(ExitCode(process_), 0u);
        EXPECT_EQ(FolderListing(kInstallFolder), "notes.txt") << "the rollback leaves only what was there";
        EXPECT_EQ(FileText(Installed("notes.txt")), notes);
        EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "(missing)");
    }

    bool bitmapWarning_ = false;           // the damage shows as a damaged wizard bitmap first
    std::string copyMessage_ = kCopyFailed;  // what the failed copy says

    // Expects process to show only the corrupted-file message and end with -1.
    static void ExpectRefusal(HANDLE process)
    {
        HWND box = gui::FindDialog(GetProcessId(process), "", kLongWait);
        ASSERT_TRUE(box) << "no message";
        EXPECT_EQ(gui::Text(box), "Korvane");
        EXPECT_EQ(gui::MessageBoxText(box), kCorrupted);
        ASSERT_TRUE(gui::Press(box, IDOK));
        DWORD code = 0;
        ASSERT_TRUE(gui::WaitForExit(process, &code, kLongWait)) << "still runs after the message";
        EXPECT_EQ(code, kFailed);
    }
};

TEST_F(Faults, DamageBeforeTheWizardIsRefusedAsCorrupted)
{
    const struct {
        const char *name;
        Damage damage;
    } cases[] = {
        {"cut inside the module image", CutAt([](const std::string &) { return (long long)kModuleSize - 4000; })},
        {"cut inside the archive header", CutAt([](const std::string &) { return (long long)kModuleSize + 9; })},
        {"cut after the archive header", CutAt([](const std::string &) { return (long long)kModuleSize + kArchiveHeaderSize; })},
        {"cut inside the first entry's header", CutAt([](const std::string &p) { return FindInArchive(p, "KVII") + 10; })},
        {"cut inside the install information",
         CutAt([](const std::string &p) { return FindInArchive(p, "KVII") + kEntryHeaderSize + 8; })},
        {"last byte missing", CutAt([](const std::string &p) { return FileSize(p) - 1; })},
        {"archive size larger than the file",
         [](const std::string &p) { return PutField(p, kModuleSize + 4, GetField(p, kModuleSize + 4) + 4096); }},
        {"nonsense volume header",
         [](const std::string &p) { return PutField(p, kModuleSize + 8, 100) && PutField(p, kModuleSize + 12, 0x00000007); }},
        {"install information of garbage deflate data", GarbageData("KVII")},
        {"install information's size a lie (larger)", ChangeField("KVII", 4, 1000)},
        {"install information's size a lie (smaller)", ChangeField("KVII", 4, -3)},
        {"install information's name of length 0",
         [](const std::string &p) {
             long long header = EntryHeader(p, "KVII");
             return header > 0 && PutField(p, header + 28, GetField(p, header + 28) & 0xFFFFFF00u);
         }},
        {"install information's name of length 255",
         [](const std::string &p) {
             long long header = EntryHeader(p, "KVII");
             return header > 0 && PutField(p, header + 28, GetField(p, header + 28) | 0xFFu);
         }},
        {"cut inside a file's data", CutAt([](const std::string &p) { return FindInArchive(p, "Src\\readme.txt") + 16; })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefusal(StartDamaged(PackageSpec(), c.damage));
        gui::EndProcessesNamed("KVinst28.exe");
    }
}

TEST_F(Faults, DamageThatHidesTheWizardBitmapWarnsAndTheCopyThenFailsAndRollsBack)
{
    const struct {
        const char *name;
        Damage damage;
    } cases[] = {
        {"install information's stored size a lie", ChangeField("KVII", 8, 5)},
        {"wizard bitmap's tag changed",
         [](const std::string &p) {
             long long header = EntryHeader(p, "KVWB");
             return header > 0 && FlipByte(p, (uint32_t)header + 1);
         }},
    };
    bitmapWarning_ = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PutUsersNotes();
        ExpectFailedCopyAndRollback(PackageSpec(), c.damage, false);
        gui::EndProcessesNamed("KVinst28.exe");
    }
}

TEST_F(Faults, DamageInThePayloadFailsTheCopyRollsBackAndKeepsTheFileItWouldReplace)
{
    const struct {
        const char *name;
        Damage damage;
        bool replaces;             // the copy reaches notes.txt and asks about it
        bool damageAfter = false;  // the damage lies after notes.txt, which is replaced whole first
    } cases[] = {
        {"CRC mismatch in a new file", ChangeField("Src\\readme.txt", 12, 1), false},
        {"CRC mismatch in a file that replaces an existing one", ChangeField("Src\\notes.txt", 12, 1), true},
        {"garbage deflate data", GarbageData("Src\\notes.txt"), true},
        {"size larger than the data", ChangeField("Src\\notes.txt", 4, 100), true},
        {"size smaller than the data", ChangeField("Src\\notes.txt", 4, -100), true},
        {"stored size smaller than the data", ChangeField("Src\\notes.txt", 8, -4), true},
        {"stored size larger than the data", ChangeField("Src\\notes.txt", 8, 4), true, true},
        {"more entries counted than the archive holds",
         [](const std::string &p) { return PutField(p, kModuleSize + 13, GetField(p, kModuleSize + 13) + 1); }, true, true},
        {"last entry's tag changed",
         [](const std::string &p) {
             long long header = EntryHeader(p, "Src\\last.txt");
             return header > 0 && FlipByte(p, (uint32_t)header);
         }, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PutUsersNotes();
        ExpectFailedCopyAndRollback(ReplacingProduct(), c.damage, c.replaces,
                                    c.damageAfter ? ReplacingProduct().files[1].second : kUsersNotes);
        gui::EndProcessesNamed("KVinst28.exe");
    }
}

TEST_F(Faults, HostileEntryNamesFailTheCopyAndWriteNothingOutsideTheInstallFolder)
{
    const std::string longName = "Src\\" + std::string(240, 'L') + "\\" + std::string(10, 'x');  // 255 bytes
    const struct {
        std::string name, message;
    } cases[] = {
        {"Src\\CON", kCopyFailed},
        {"Src\\NUL.txt", kCopyFailed},
        {"Src\\COM1", kCopyFailed},
        {"Src\\aux\\x.txt", kCopyFailed},
        {"Src\\docs\\LPT1.log", kCopyFailed},
        {longName, kCopyFailed},
        {"Src\\notes.txt\\inside.txt",  // through a file that is there
         "Can't install file 'C:\\Program Files\\Gadget\\notes.txt\\inside.txt'.\n\nAborting installation."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PutUsersNotes();
        PackageSpec spec;
        spec.files = {{"Src\\readme.txt", "Read me.\r\n"}, {c.name, "hostile"}, {"Src\\last.txt", "Last.\r\n"}};
        copyMessage_ = c.message;
        ExpectFailedCopyAndRollback(spec, [](const std::string &) { return true; }, false);
        gui::EndProcessesNamed("KVinst28.exe");
    }
}

}  // namespace
}  // namespace e2e
