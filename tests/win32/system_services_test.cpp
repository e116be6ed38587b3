// Platform tests, work-file names, whole reads and writes, and launching programs, under Wine.
#include <windows.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "config/path_macros.h"
#include "startup/system_services.h"
#include "support/win32_test_files.h"

namespace {

// The lines C:\kv_started.txt holds: one "command line|current folder" per started recorder.
std::vector<std::string> StartedLines()
{
    // If the file does not exist, the stream fails and the list comes back empty.
    std::vector<std::string> lines;
    std::ifstream file("C:\\kv_started.txt");
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(Platform, NtFamilyWithFullServiceManagerAccessIsAdministrator)
{
    // Both checks must give exactly 1 when the tests run with administrator rights on the NT
    // family.
    EXPECT_EQ(1, IsNtFamily());
    EXPECT_EQ(1, IsAdministrator());
}

TEST(WorkFiles, NameIsANewEmptyFileInTheTempFolder)
{
    // MakeWorkFileName builds names in gTempDir, so the temp folder must be found first.
    ASSERT_TRUE(FindTempFolder(gTempDir));
    char first[MAX_PATH], second[MAX_PATH];
    ASSERT_TRUE(MakeWorkFileName(first));
    ASSERT_TRUE(MakeWorkFileName(second));
    // Two calls in a row must give different names, and each must start with the temp folder
    // followed by "\_kv".
    EXPECT_STRNE(first, second);
    std::string name(first);
    EXPECT_EQ(0u, name.find(std::string(gTempDir) + "\\_kv")) << name;
    // The file is created at once with no bytes, so the name is reserved on disk.
    EXPECT_EQ(0u, win32_test_files::Read(first).size());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(first));
}

TEST(WholeTransfers, SucceedOnlyForTheFullCount)
{
    const char *path = "C:\\whole.bin";
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    // The buffer is static, so its 69632 bytes are not placed on the stack.
    static char buffer[69632];
    EXPECT_EQ(1, WriteWhole(file, buffer, 1000));
    SetFilePointer(file, 0, NULL, FILE_BEGIN);
    // Only 1000 bytes are in the file, so asking for the whole buffer gets fewer bytes than
    // requested and counts as failure.
    EXPECT_EQ(0, ReadWhole(file, buffer, sizeof buffer));  // ReadFile succeeds, but short
    SetFilePointer(file, 0, NULL, FILE_BEGIN);
    EXPECT_EQ(1, ReadWhole(file, buffer, 1000));
    CloseHandle(file);
}

TEST(Launch, QuotesAPathWithBlanksAndStartsInItsFolder)
{
    CreateDirectoryA("C:\\Program Files\\My Tool", NULL);
    ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("record_start.exe").c_str(),
                          "C:\\Program Files\\My Tool\\rec.exe", FALSE));
    // The two blanks and the quoted "a b" in the arguments must reach the started program
    // unchanged.
    ASSERT_EQ(1, Launch("C:\\Program Files\\My Tool\\rec.exe", "/q  \"a b\" c", 1));
    std::vector<std::string> lines = StartedLines();
    ASSERT_EQ(1u, lines.size());
    // Each line has the form "command line|current folder". The program path is quoted because it
    // contains blanks, and the current folder is the program's own folder.
    EXPECT_EQ("\"C:\\Program Files\\My Tool\\rec.exe\" /q  \"a b\" c|C:\\Program Files\\My Tool", lines[0]);
}

TEST(Launch, LeavesAProgramThatIsNotThereToTheSearchPath)
{
    char system[MAX_PATH];
    GetSystemDirectoryA(system, sizeof system);
    // The copy in the system folder is found only through the search path, since C:\Nowhere does
    // not exist.
    std::string inSystem = std::string(system) + "\\kvrecord.exe";
    ASSERT_TRUE(CopyFileA(win32_test_files::BesideTest("record_start.exe").c_str(), inSystem.c_str(), FALSE));
    char current[MAX_PATH];
    GetCurrentDirectoryA(sizeof current, current);

    ASSERT_EQ(1, Launch("C:\\Nowhere\\kvrecord.exe", "x", 1));
    std::vector<std::string> lines = StartedLines();
    ASSERT_EQ(1u, lines.size());
    // When the given path does not exist, only the bare file name is passed, quoted, and the
    // current folder is left unchanged.
    EXPECT_EQ("\"kvrecord.exe\" x|" + std::string(current), lines[0]);
    // A program found neither at its path nor on the search path gives 0.
    EXPECT_EQ(0, Launch("C:\\Nowhere\\absent-program.exe", "", 1));
}
