// The inputs of a build checked against each other and turned into the list of entries.
#ifndef KORVANE_KVPACK_BUILD_PLAN_H
#define KORVANE_KVPACK_BUILD_PLAN_H

#include <stdint.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/kvpack/package_output.h"
#include "tools/kvpack/problems.h"

// What kvpack build was asked to do; optional paths are empty when not given.
struct BuildOptions {
    std::filesystem::path module, info, bitmap, license, preinfo, source, output;
    std::map<int, std::filesystem::path> misc;        // [MiscFile] number -> file
    uint32_t volumeSize = 0xFFFFFFFFu;                 // one file unless set
    size_t installFolderRoom = 0;                      // 0: the default
    int codePage = 0;
};

struct BuildPlan {
    std::vector<uint8_t> module;
    std::vector<PlannedEntry> entries;     // in archive order
    size_t sourceFiles = 0, sourceFolders = 0, miscFiles = 0;
};

// The smallest volume size: volume 0 holds the module and the whole archive header.
constexpr uint32_t kMinVolumeSize = 69632 + 17;

// Checks every input and their agreement (see docs/authoring.md: module size, install
// information, texts asked for and given, [MiscFile] items and files, bitmap, source
// names and lengths, output placement, volume size) and, when all is sound, fills plan.
// Reads inputs but writes nothing. false when problems holds an error.
bool PlanBuild(const BuildOptions &options, BuildPlan *plan, Problems *problems);

// The text with every line end made CR LF, which the wizard's text box needs.
std::vector<uint8_t> WithCrLf(const std::vector<uint8_t> &text);

#endif
