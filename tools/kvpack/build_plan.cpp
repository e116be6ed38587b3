// Input checks of kvpack build, each naming the file at fault and what to do, and the
// assembly of the entry list once every check has passed.
#include "tools/kvpack/build_plan.h"

#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "archive/format.h"
#include "tools/kvpack/archive_path.h"
#include "tools/kvpack/entry_names.h"
#include "tools/kvpack/file_time.h"
#include "tools/kvpack/file_version.h"
#include "tools/kvpack/install_info.h"
#include "tools/kvpack/name_encoding.h"
#include "tools/kvpack/source_folder.h"
#include "tools/kvpack/wizard_bitmap.h"

namespace fs = std::filesystem;

namespace {

// The largest volume number a set can have (the count is one byte).
constexpr int kLastVolume = 254;

// One input path paired with the phrase that names it in messages. CheckOutput reports any planned
// volume that is the same file as one of these.
struct Input {
    fs::path path;
    std::string role;
};

// Replaces the contents of bytes with the whole file. Answers false for a missing path, a folder
// or anything else that is not a regular file, when the open fails, or when reading fails partway.
bool ReadWhole(const fs::path &path, std::vector<uint8_t> *bytes)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string Show(const fs::path &path)
{
    return path.u8string();
}

// Size, time and version of a file or folder for its entry; false after reporting why not.
bool DescribeInto(const fs::path &path, bool folder, PlannedEntry *entry, Problems *problems)
{
    // For a folder only the last-write time is read; its size and version keep their defaults.
    std::error_code error;
    if (!folder) {
        entry->size = fs::file_size(path, error);
        // file_size can succeed on a file that cannot be opened, so an open is tried as well, and
        // one message covers both failures.
        std::ifstream probe(path, std::ios::binary);
        if (error || !probe) {
            problems->Error(Show(path), "cannot be read");
            return false;
        }
        // Sizes of 0xFFFFFFFF and above are refused, so every accepted size fits in 32 bits below
        // the all-ones value. A file of exactly 4294967295 bytes is refused.
        if (entry->size >= 0xFFFFFFFFull) {
            problems->Error(Show(path), "is " + std::to_string(entry->size) +
                                            " bytes; an entry holds less than 4 GiB");
            return false;
        }
        entry->version = FileVersionOfFile(path);
    }
    // This runs for files and folders alike, so a file whose time cannot be read is refused even
    // though its size passed.
    if (!FileDosDateTime(path, &entry->dateTime)) {
        problems->Error(Show(path), "its last-write time cannot be read");
        return false;
    }
    return true;
}

// The size is tested first, so a wrong-sized file is reported by its size without being read. Only
// a file of exactly kModuleSize bytes reaches ReadWhole, and plan->module keeps those bytes for
// the build.
void CheckModule(const BuildOptions &options, BuildPlan *plan, Problems *problems)
{
    std::error_code error;
    uint64_t size = fs::file_size(options.module, error);
    if (!error && size != kModuleSize) {
        problems->Error(Show(options.module), "is " + std::to_string(size) +
                                                  " bytes; the module must be exactly 69632 bytes (the build pads "
                                                  "KVinst28.exe to that size; give that file)");
    } else if (error || !ReadWhole(options.module, &plan->module)) {
        problems->Error(Show(options.module), "cannot be read; give the module KVinst28.exe with --module");
    } else if (plan->module[0] != 'M' || plan->module[1] != 'Z') {
        problems->Error(Show(options.module), "does not begin with \"MZ\"; it is not a Windows program");
    }
}

// The numbers of the [MiscFile] items the module reads, checked against the given files.
int CheckMiscFiles(const BuildOptions &options, const InstallInfo &info, Problems *problems)
{
    std::string file = Show(options.info);
    std::set<int> numbered;
    // Keys fall into three groups: not of the MiscFileN form (a warning only), numbered so that
    // the installer never reaches them (an error), and proper items, whose numbers are collected
    // in numbered.
    for (const std::string &key : info.Keys("MiscFile")) {
        std::string digits = key.size() > 8 ? key.substr(8) : "";
        // A key shorter than eight characters compares whole against "MiscFile" and fails. The
        // prefix compare ignores case.
        bool item = SameIgnoringCase(key.substr(0, 8), "MiscFile") && !digits.empty() &&
                    digits.find_first_not_of("0123456789") == std::string::npos;
        if (!item) {
            problems->Warning(file, "[MiscFile] " + key + " is not an item (MiscFile1, MiscFile2, ...); the "
                                                          "installer ignores it");
        } else if (digits[0] == '0' || digits.size() > 6) {
            // Leading zeros and numbers of more than six digits are refused. The six-digit limit
            // also keeps std::stoi below within int range.
            problems->Error(file, "[MiscFile] " + key + " is never read: items are numbered MiscFile1, "
                                                        "MiscFile2, ... without leading zeros; rename it");
        } else {
            numbered.insert(std::stoi(digits));
        }
    }
    // count is the number of items the installer reads: the unbroken run MiscFile1, MiscFile2, ...
    // up to the first missing number.
    int count = 0;
    while (info.Read("MiscFile", "MiscFile" + std::to_string(count + 1))) count++;
    // Example: items 1, 2 and 4 give a count of 2, so 4 exceeds count + 1 = 3 and is reported as
    // coming after a gap.
    for (int n : numbered) {
        if (n > count + 1) {
            problems->Error(file, "[MiscFile] MiscFile" + std::to_string(n) + " comes after a gap: MiscFile" +
                                      std::to_string(count + 1) + " is missing, and the installer stops at the "
                                      "first missing number; number the items without gaps");
        }
    }
    for (int n = 1; n <= count; n++) {
        std::string key = "MiscFile" + std::to_string(n);
        std::string value = *info.Read("MiscFile", key);
        // The destination is the text before the first comma, or the whole value when there is no
        // comma. An empty or all-blank destination is an error.
        std::string destination = value.substr(0, value.find(','));
        if (destination.find_first_not_of(" \t") == std::string::npos) {
            problems->Error(file, "[MiscFile] " + key + " has no destination; its first field is the full path "
                                                        "the file is installed to, such as {WinSysDir}\\demo.dll");
        }
        if (!options.misc.count(n)) {
            problems->Error(file, "[MiscFile] " + key + " has no file; give it with --misc " + std::to_string(n) +
                                      "=FILE");
        }
    }
    // A --misc number counts as extra only when no item exists for it at all. An item behind a gap
    // was already reported above, so it is not reported twice. With items 1, 2 and 4, --misc 4
    // gives no message here, but --misc 7 does.
    for (const auto &[n, path] : options.misc) {
        if ((n < 1 || n > count) && !numbered.count(n)) {
            problems->Error(Show(path), "was given with --misc " + std::to_string(n) + "=, but " + file +
                                            " has no [MiscFile] MiscFile" + std::to_string(n) +
                                            "; add the item or leave the file out");
        }
    }
    // PlanBuild packs --misc files only for numbers 1 to this count.
    return count;
}

// One text that [Info] key asks for and option gives; both or neither.
void CheckText(const BuildOptions &options, const InstallInfo &info, const char *key, const fs::path &text,
               const char *option, const char *what, Problems *problems)
{
    // A missing key reads as false.
    bool asked = info.ReadBool("Info", key, false);
    if (asked && text.empty()) {
        problems->Error(Show(options.info), std::string("[Info] ") + key + " is set, but no " + what +
                                                " was given; give it with " + option + " FILE, or remove the key");
    } else if (!asked && !text.empty()) {
        problems->Error(Show(text), std::string("was given with ") + option + ", but " + Show(options.info) +
                                        " does not set [Info] " + key + "=1, so the installer would never show it; "
                                        "set the key or leave the option out");
    }
}

// The install information and everything that must agree with it; false when it cannot
// be read at all (then nothing else is checked against it).
bool CheckInstallInformation(const BuildOptions &options, InstallInfo *info, Problems *problems, int *miscCount)
{
    std::vector<uint8_t> bytes;
    std::string file = Show(options.info);
    // When the file cannot be read, info and miscCount are left untouched, and nothing below runs.
    if (!ReadWhole(options.info, &bytes)) {
        problems->Error(file, "cannot be read; give the install information file with --info");
        return false;
    }
    *info = InstallInfo(std::string(bytes.begin(), bytes.end()));
    // Repeated keys are only warnings, because the installer still reads a value.
    for (const std::string &repeat : info->Repeated()) {
        problems->Warning(file, repeat + " appears more than once; the installer reads only the first");
    }
    // A missing key and an empty value are treated alike.
    std::string title = info->Read("General", "Title").value_or("");
    if (title.empty()) {
        problems->Error(file, "[General] Title is missing or empty; the installer shows the title in every caption "
                              "and names its uninstall entry after it");
    } else if (title.find('\\') != std::string::npos) {
        problems->Error(file, "[General] Title contains a backslash; the title names a registry key, where a "
                              "backslash would make a subkey");
    }
    CheckText(options, *info, "LicenseInfo", options.license, "--license", "licence text", problems);
    CheckText(options, *info, "PreInfo", options.preinfo, "--preinfo", "information text", problems);
    *miscCount = CheckMiscFiles(options, *info, problems);
    return true;
}

// The entry of a text or the bitmap, whose bytes kvpack stores changed.
bool MemoryEntry(const std::string &name, const fs::path &path, std::vector<uint8_t> data, PlannedEntry *entry,
                 Problems *problems)
{
    entry->name = name;
    entry->data = std::move(data);
    entry->size = entry->data.size();
    // The time and the size check come from the file on disk at path.
    return DescribeInto(path, false, entry, problems);
}

void CheckOutput(const BuildOptions &options, const std::vector<Input> &inputs, Problems *problems)
{
    const fs::path &output = options.output;
    std::string shown = Show(output);
    std::error_code error;
    // If the output names a folder, or its folder is missing, the remaining checks are skipped
    // because they would only restate the same fault.
    if (fs::is_directory(output, error)) {
        problems->Error(shown, "is a folder; give the file name of the Package");
        return;
    }
    // A bare file name has an empty parent, so "." makes it the current folder.
    fs::path parent = output.parent_path().empty() ? fs::path(".") : output.parent_path();
    if (!fs::is_directory(parent, error)) {
        problems->Error(shown, "its folder " + Show(parent) + " does not exist; create it first");
        return;
    }
    // A volumeSize equal to kNoVolumes means a single-file build.
    bool split = options.volumeSize != kNoVolumes;
    if (split && output.filename().u8string().find('.') == std::string::npos) {
        problems->Error(shown, "has no extension, and volumes are named by replacing the extension with .001, "
                               ".002, ...; name it with one, such as Setup.exe");
    }
    std::string ignored;
    // Asks ArchivePath whether parent/.kvpack-0000000000-00/name fits. The message puts the limit
    // at 259 bytes. The variable ignored only receives ArchivePath's output.
    if (split && !ArchivePath(parent / fs::u8path(".kvpack-0000000000-00") / output.filename(), true, &ignored)) {
        problems->Error(shown, "is too long for a volume set (volume names are made from at most 259 bytes); "
                               "write it to a shorter path");
    }
    // Without volumes only k = 0 is checked. With volumes, every number from 0 to kLastVolume is
    // checked, since a set can reach any of those names.
    for (int k = 0; k <= (split ? kLastVolume : 0); k++) {
        fs::path candidate = VolumePath(output, k);
        // A name that does not exist yet cannot collide with an input.
        if (!fs::exists(candidate, error)) continue;
        for (const Input &input : inputs) {
            // equivalent compares the files themselves, so an input reached through a different
            // spelling or a link is still caught.
            if (fs::equivalent(candidate, input.path, error)) {
                problems->Error(Show(candidate), "is " + input.role + "; the Package would overwrite it, write "
                                                                       "the Package elsewhere");
            }
        }
    }
    // Example: for source C:\src and output folder C:\src\out, every part of the canonical source
    // matches the start of place. mismatch.first then reaches source.end(), and the output lies
    // inside the source. An output folder equal to the source is caught the same way.
    if (!options.source.empty() && fs::is_directory(options.source, error)) {
        fs::path source = fs::weakly_canonical(options.source, error);
        fs::path place = fs::weakly_canonical(fs::absolute(parent, error), error);
        auto mismatch = std::mismatch(source.begin(), source.end(), place.begin(), place.end());
        if (mismatch.first == source.end()) {
            problems->Error(shown, "lies inside the source folder " + Show(options.source) +
                                       ", so the next build would pack it; write the Package elsewhere");
        }
    }
}

}  // namespace

// A CR is added before each LF that does not already follow one. Existing CR LF pairs and lone CRs
// stay as they are. Example: "a\nb\r\n" becomes "a\r\nb\r\n".
std::vector<uint8_t> WithCrLf(const std::vector<uint8_t> &text)
{
    std::vector<uint8_t> out;
    // The reserve guesses one added byte per 16; push_back grows the vector when more are needed.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
        out.push_back(text[i]);
    }
    return out;
}

// plan is reset first, so a failed call keeps no entries from an earlier plan. Checks go on after
// errors so that one run reports every problem; the result is decided only at the HasErrors test.
bool PlanBuild(const BuildOptions &options, BuildPlan *plan, Problems *problems)
{
    *plan = BuildPlan();
    // These are the inputs the output must not overwrite. Source files are added below as they are
    // scanned, before CheckOutput runs.
    std::vector<Input> inputs = {{options.module, "the module"},
                                 {options.info, "the install information"},
                                 {options.bitmap, "the wizard bitmap"}};
    if (!options.license.empty()) inputs.push_back({options.license, "the licence text"});
    if (!options.preinfo.empty()) inputs.push_back({options.preinfo, "the information text"});
    for (const auto &[n, path] : options.misc) inputs.push_back({path, "miscellaneous file " + std::to_string(n)});

    CheckModule(options, plan, problems);
    int miscCount = 0;
    InstallInfo info("");
    bool infoRead = CheckInstallInformation(options, &info, problems, &miscCount);

    // head has fixed slots: 0 for the install information and 1 for the bitmap, with the texts
    // after them. A slot whose input failed is left as it is, because any error returns before
    // plan->entries is filled.
    std::vector<PlannedEntry> head(2);
    std::vector<uint8_t> bitmap;
    if (!ReadWhole(options.bitmap, &bitmap)) {
        problems->Error(Show(options.bitmap), "cannot be read; give the wizard bitmap (a BMP file) with --bitmap");
    } else if (std::string problem = WizardBitmapProblem(bitmap); !problem.empty()) {
        problems->Error(Show(options.bitmap), problem);
    } else {
        MemoryEntry("KVWB", options.bitmap, StoredWizardBitmap(bitmap), &head[1], problems);
    }
    // The install information entry names its file instead of holding bytes. It is described only
    // when the file could be read, which avoids a second message for the same file.
    head[0].name = "KVII";
    head[0].file = options.info;
    if (infoRead) DescribeInto(options.info, false, &head[0], problems);
    // Text holds references into options, which outlives the loop.
    struct Text {
        const fs::path &path;
        const char *entry;
    };
    // KVLI always comes before KVPI when both texts are given.
    for (Text text : {Text{options.license, "KVLI"}, Text{options.preinfo, "KVPI"}}) {
        if (text.path.empty()) continue;
        std::vector<uint8_t> bytes;
        if (!ReadWhole(text.path, &bytes)) {
            problems->Error(Show(text.path), "cannot be read");
            continue;
        }
        head.emplace_back();
        MemoryEntry(text.entry, text.path, WithCrLf(bytes), &head.back(), problems);
    }

    NameEncoder encoder;
    // A failed code page is reported, but source names are still scanned with the encoder as it
    // stands.
    if (std::string problem = encoder.Start(options.codePage); !problem.empty()) {
        problems->Error("--code-page", problem);
    }
    // kMinVolumeSize is the module plus the 17-byte archive header, so volume 0 can hold both.
    if (options.volumeSize != kNoVolumes && options.volumeSize < kMinVolumeSize) {
        problems->Error("--volume-size", std::to_string(options.volumeSize) +
                                             " bytes is too small: the first volume holds the 69632-byte module "
                                             "and the 17-byte archive header, so a volume needs at least " +
                                             std::to_string(kMinVolumeSize) + " bytes");
    }
    std::vector<SourceItem> source;
    std::error_code error;
    if (!options.source.empty()) {
        if (!fs::is_directory(options.source, error)) {
            problems->Error(Show(options.source), "is not a folder; give the source folder with --source");
        } else {
            // An installFolderRoom of 0 selects the default room.
            size_t room = options.installFolderRoom ? options.installFolderRoom : kDefaultInstallFolderRoom;
            source = ScanSourceFolder(options.source, encoder, room, problems);
        }
    }
    std::vector<PlannedEntry> body;
    // An item whose description fails is left out of body but still counted; the error it reported
    // stops the build anyway.
    for (const SourceItem &item : source) {
        PlannedEntry entry;
        entry.name = item.EntryName();
        if (!item.folder) entry.file = item.path;
        if (DescribeInto(item.path, item.folder, &entry, problems)) body.push_back(std::move(entry));
        // Only files are added to inputs; folders are not.
        if (!item.folder) inputs.push_back({item.path, "a file of the source folder"});
        (item.folder ? plan->sourceFolders : plan->sourceFiles)++;
    }
    // Numbers outside 1..miscCount were already reported by CheckMiscFiles, so they are skipped
    // here instead of being packed.
    for (const auto &[n, path] : options.misc) {
        if (n < 1 || n > miscCount) continue;
        PlannedEntry entry;
        entry.name = "Misc" + std::to_string(n);
        entry.file = path;
        if (DescribeInto(path, false, &entry, problems)) body.push_back(std::move(entry));
        plan->miscFiles++;
    }
    // This runs last so that inputs holds every source file scanned above.
    CheckOutput(options, inputs, problems);
    // Past this point only warnings are possible.
    if (problems->HasErrors()) return false;

    uint64_t installed = 0;
    for (const PlannedEntry &entry : body) installed += entry.size;
    // A missing key reads as 0, which always warns when anything is installed.
    uint32_t spaceNeeded = (uint32_t)info.ReadInt("General", "SpaceNeeded", 0);
    if (spaceNeeded < installed) {
        problems->Warning(Show(options.info), "[General] SpaceNeeded is " + std::to_string(spaceNeeded) +
                                                  " bytes, less than the " + std::to_string(installed) +
                                                  " bytes the Package installs; the free-space check and the "
                                                  "progress bar's 100 % mark use it");
    }

    // The final order is head (KVII, KVWB, then KVLI and KVPI when given), then source entries in
    // scan order, then Misc entries in ascending number, as the map orders them.
    plan->entries = std::move(head);
    for (PlannedEntry &entry : body) plan->entries.push_back(std::move(entry));
    return true;
}
