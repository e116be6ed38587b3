// The 9x family: the prefix reports Windows 98, and the 9x branches are taken.
#include <windows.h>

#include <gtest/gtest.h>

#include "startup/system_services.h"

TEST(Platform9x, IsNotNtFamilyAndAlwaysAdministrator)
{
    EXPECT_EQ(0, IsNtFamily());
    EXPECT_EQ(1, IsAdministrator());
}
