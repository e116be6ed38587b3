// Reading back the InstallRecord in tests: every item of one numbered list, in order.
#ifndef KORVANE_TESTS_RECORD_LISTS_H
#define KORVANE_TESTS_RECORD_LISTS_H

#include <windows.h>

#include <string>
#include <vector>

#include "config/install_record.h"

inline std::vector<std::string> Records(const std::string &section)
{
    std::vector<std::string> items;
    int count = GetPrivateProfileIntA(section.c_str(), (section + "Count").c_str(), 0, gInstallRecordPath);
    for (int i = 1; i <= count; i++) {
        char value[1024] = "";
        GetPrivateProfileStringA(section.c_str(), std::to_string(i).c_str(), "", value, sizeof value, gInstallRecordPath);
        items.push_back(value);
    }
    return items;
}

#endif
