// Extraction on the 9x family: a target in use is replaced through WININIT.INI's [Rename].
#include "support/extract_fixture.h"

#include "archive/extract.h"
#include "config/settings.h"

using extract_fixture::Extraction;
using extract_fixture::kEntryTime;

// The target is held open, so it cannot be overwritten; the new content must go to another file
// that WININIT.INI's [Rename] moves over the target at the restart.
TEST_F(Extraction, TargetInUseIsRenamedThroughWininitWithShortNames)
{
    CreateDirectoryA("C:\\Program Files\\Long Folder", NULL);
    const std::string target = "C:\\Program Files\\Long Folder\\Library File.dll";
    ASSERT_TRUE(win32_test_files::Write(target, "old library"));
    Hold(target);

    ASSERT_NE(nullptr, Open({{"Src\\Library File.dll", "new library", kEntryTime}}));
    EXPECT_EQ(11, ExtractCurrentEntry(archive_, target.c_str()));
    EXPECT_EQ(1, gRestartNeeded);

    char shortTarget[MAX_PATH];
    ASSERT_TRUE(GetShortPathNameA(target.c_str(), shortTarget, MAX_PATH));
    char renamed[MAX_PATH];
    // With a bare file name, the profile functions use WININIT.INI in the Windows directory; the
    // key is the target's short path and the value is the file holding the new content.
    GetPrivateProfileStringA("Rename", shortTarget, "", renamed, MAX_PATH, "WININIT.INI");
    ASSERT_STRNE("", renamed) << shortTarget;
    // Both sides of the [Rename] line must be short names with no spaces, although the target's
    // long path has some.
    EXPECT_EQ(nullptr, strchr(renamed, ' ')) << renamed;   // short names only
    EXPECT_EQ("new library", Content(renamed));

    // After the restart, the target must hold the extracted content.
    Restart();
    EXPECT_EQ("new library", Content(target));
}
