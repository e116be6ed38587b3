// The lists inside the uninstall information (its archive part) changed after the installation,
// met by the real uninstaller as Add/Remove Programs starts it: a damaged or cut list is refused
// with its message and nothing is removed, and a second run of the installer and its
// uninstallation put the machine back as it was; lists that name protected folders, registry
// roots and protected keys give a removal of the product that touches none of them.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/reader.h"
#include "archive/uninstall_info.h"
#include "archive/writer.h"
#include "e2e/wizard_run.h"
#include "resources/resource_ids.h"
#include "support/machine_state.h"

namespace e2e {
namespace {

const char kCorruptedInfo[] = "Uninstall information file was corrupted or Truncated.\n\nAborting uninstallation.";
const char kOtherKey[] = "SOFTWARE\\Other";

std::string MachineState()
{
    return machine_state::Snapshot({{HKEY_LOCAL_MACHINE, "SOFTWARE\\Acme"}, {HKEY_LOCAL_MACHINE, kOtherKey},
                                    {HKEY_CURRENT_USER, "Software\\Other"}});
}

PackageSpec Product()
{
    PackageSpec spec;
    spec.files = {{"Src\\readme.txt", "Read me.\r\n"}, {"Src\\docs\\guide.txt", "Guide.\r\n"}};
    // The second run over the first one's files replaces them without asking.
    spec.general = "ConfirmOverwriteSourceFolderFile=0\r\n";
    spec.extraInfo = "[Registry]\r\nRegistry1=0,0,2,SOFTWARE\\Acme\\Gadget,InstallDir,1,{InstallDir}\r\n"
                     "[Uninstall]\r\nCPLUninstallName=Gadget\r\n";
    return spec;
}

class TamperedUninstallLists : public WizardRun {
protected:
    void Install()
    {
        InstallThroughTheWizard(Product());
        Finish();
    }

    // The uninstall information file that the UninstallString names, made writable.
    std::string InfoPath()
    {
        std::string command = RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
        size_t at = command.find(" -U");
        EXPECT_NE(at, std::string::npos) << command;
        std::string path = at == std::string::npos ? "" : command.substr(at + 3);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        return path;
    }

};

// Where a damage goes: inside the InstallRecord (whose text the module stores uncompressed) or
// inside the SourceFileList, at the first occurrence of a text only that list has.
struct ListDamage {
    const char *name;
    const char *inside;  // the text
    bool cut;            // cut the file there; else flip one bit of its first byte
};

void PrintTo(const ListDamage &damage, std::ostream *out) { *out << damage.name; }

class DamagedUninstallList : public TamperedUninstallLists, public ::testing::WithParamInterface<ListDamage> {};

TEST_P(DamagedUninstallList, IsRefusedWithNothingRemovedAndASecondInstallationPutsItRight)
{
    const ListDamage damage = GetParam();
    std::string before = MachineState();
    Install();
    std::string info = InfoPath();
    std::vector<char> bytes = win32_test_files::Read(info);
    std::string text(bytes.begin(), bytes.end());
    size_t at = text.find(damage.inside, kUninstallHeaderSize);
    ASSERT_NE(at, std::string::npos) << damage.inside;
    ASSERT_EQ(text.find(damage.inside, at + 1), std::string::npos) << "the text is not in one list only";
    if (damage.cut) text.resize(at);
    else text[at] ^= 0x08;
    ASSERT_TRUE(win32_test_files::Write(info, text));
    std::string installed = MachineState();

    StartUninstallation(false);
    EXPECT_EQ(gui::Answer(Id(uninstaller_), IDYES, kLongWait), kUninstallQuestion);
    EXPECT_EQ(gui::Answer(Id(uninstaller_), IDOK, kLongWait), kCorruptedInfo);
    EXPECT_EQ(ExitCode(uninstaller_), kFailed);
    EXPECT_EQ(machine_state::Difference(installed, MachineState()), "") << "something was removed";
    EXPECT_EQ(FileText(info), text) << "the information file was changed";

    // The second run's record names only what it made: the folders, the product's key and the
    // information file that the first run alone made stay.
    Install();
    Uninstall();
    EXPECT_EQ(machine_state::ChangesOutside(machine_state::Difference(before, MachineState()),
                                            {Installed(""), "HKLM\\SOFTWARE\\Acme\\"}), "");
    EXPECT_FALSE(Exists(Installed("readme.txt")));
    EXPECT_FALSE(Exists(Installed("docs\\guide.txt")));
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Acme\\Gadget", "InstallDir"), "(missing)");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kUninstallKey, "DisplayName"), "(missing)");
}

INSTANTIATE_TEST_SUITE_P(TamperedUninstallInfo, DamagedUninstallList,
                         ::testing::Values(ListDamage{"ABitFlippedInTheInstallRecord", "RegistrySubKeyCount", false},
                                           ListDamage{"ABitFlippedInTheSourceFileList", "guide.txt", false},
                                           ListDamage{"CutInsideTheInstallRecord", "RegistrySubKeyCount", true},
                                           ListDamage{"CutInsideTheSourceFileList", "guide.txt", true}),
                         [](const ::testing::TestParamInfo<ListDamage> &info) { return std::string(info.param.name); });

// The entries of the uninstall information at path, by name, read with the module's reader.
std::vector<std::pair<std::string, std::string>> InfoEntries(const std::string &path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    ArchiveHandle *archive = ArchiveOpen(path.c_str(), kUninstallHeaderSize);
    if (!archive) return entries;
    do {
        EntryInfo entry;
        if (ArchiveEntryInfo(archive, &entry) != 0) break;
        std::string name = entry.name;
        uint32_t size = 0;
        char *data = (char *)ArchiveReadWholeEntry(archive, &size);
        if (!data) break;
        entries.emplace_back(name, std::string(data, size));
        MemFree(data);
    } while (ArchiveNextEntry(archive) == 0);
    ArchiveClose(archive);
    return entries;
}

// Writes the uninstall information at path anew: its header as it was, then entries.
bool WriteInfo(const std::string &path, const std::string &header,
               const std::vector<std::pair<std::string, std::string>> &entries)
{
    if (!win32_test_files::Write(path, header)) return false;
    ArchiveWriter *writer = ArchiveWriterCreate(path.c_str(), kUninstallHeaderSize, kNoVolumes);
    bool ok = writer != nullptr;
    for (const auto &entry : entries) {
        ok = ok && ArchiveWriterAddMemory(writer, entry.second.data(), (uint32_t)entry.second.size(), entry.first.c_str());
    }
    return writer && ArchiveWriterClose(writer) == 0 && ok;
}

// Appends items to list of the InstallRecord file record and raises its count.
void AddItems(const std::string &record, const std::string &list, const std::vector<std::string> &items)
{
    int count = GetPrivateProfileIntA(list.c_str(), (list + "Count").c_str(), 0, record.c_str());
    for (const std::string &item : items) {
        WritePrivateProfileStringA(list.c_str(), std::to_string(++count).c_str(), item.c_str(), record.c_str());
    }
    WritePrivateProfileStringA(list.c_str(), (list + "Count").c_str(), std::to_string(count).c_str(), record.c_str());
}

TEST_F(TamperedUninstallLists, ItemsNamingProtectedFoldersKeysAndRootsAreLeftAloneWhileTheProductGoes)
{
    char windows[MAX_PATH], system[MAX_PATH], temp[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    GetSystemDirectoryA(system, MAX_PATH);
    GetTempPathA(MAX_PATH, temp);
    HKEY key;
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        ASSERT_EQ(RegCreateKeyExA(root, root == HKEY_LOCAL_MACHINE ? kOtherKey : "Software\\Other", 0, NULL, 0, KEY_SET_VALUE,
                                  NULL, &key, NULL), ERROR_SUCCESS);
        RegSetValueExA(key, "Kept", 0, REG_SZ, (const BYTE *)"yes", 4);
        RegCloseKey(key);
    }
    const std::string windowsMarker = std::string(windows) + "\\other.ini", tempMarker = std::string(temp) + "other.tmp";
    ASSERT_TRUE(win32_test_files::Write(windowsMarker, "[Other]\r\n"));
    ASSERT_TRUE(win32_test_files::Write(tempMarker, "other"));
    // The canary: a folder that the lists name and no rule protects is swept, which shows that
    // the changed lists were read.
    const std::string canary = std::string(kFolder) + "\\canary";
    CreateDirectoryA(canary.c_str(), NULL);
    ASSERT_TRUE(win32_test_files::Write(canary + "\\file.txt", "swept"));
    std::string before = MachineState();
    Install();

    // The InstallRecord with the hostile items added and foreign files deleted without a question.
    std::string info = InfoPath();
    std::vector<char> bytes = win32_test_files::Read(info);
    ASSERT_GT(bytes.size(), kUninstallHeaderSize);
    std::vector<std::pair<std::string, std::string>> entries = InfoEntries(info);
    ASSERT_GE(entries.size(), 2u);
    ASSERT_EQ(entries[0].first, "KVUI");
    const std::string record = std::string(kFolder) + "\\record.ini";
    ASSERT_TRUE(win32_test_files::Write(record, entries[0].second));
    WritePrivateProfileStringA("General", "UninstallType", "1", record.c_str());
    const std::string programs = ProgramsFolder(), startMenu = machine_state::ShellFolder(CSIDL_STARTMENU);
    AddItems(record, "Folder", {windows, system, "C:\\Program Files", "C:\\", temp, programs, startMenu,
                                machine_state::ShellFolder(CSIDL_DESKTOPDIRECTORY),
                                std::string(kInstallFolder) + "\\..\\..\\WINDOWS\\.", "c:\\progra~1\\", canary});
    AddItems(record, "ShellFolder", {programs, startMenu, std::string(windows) + "\\"});
    AddItems(record, "RegistrySubKey",
             {"2,", "2,\\", "2,SOFTWARE", "1,Software", "2,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
              "2,software\\microsoft\\windows\\currentversion\\runonce\\", "2,SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
              "2,SOFTWARE\\Microsoft", "3,.DEFAULT", "0,"});
    entries[0].second = FileText(record);
    ASSERT_TRUE(WriteInfo(info, std::string(bytes.begin(), bytes.begin() + kUninstallHeaderSize), entries));

    Uninstall();
    EXPECT_EQ(machine_state::Difference(before, MachineState()), "");
    EXPECT_EQ(FileText(windowsMarker), "[Other]\r\n");
    EXPECT_EQ(FileText(tempMarker), "other");
    EXPECT_TRUE(Exists(std::string(system) + "\\kernel32.dll"));
    EXPECT_TRUE(Exists(startMenu));
    EXPECT_FALSE(Exists(kInstallFolder));
    EXPECT_FALSE(Exists(canary)) << "the changed lists were not read";
}

}  // namespace
}  // namespace e2e
