// The entry sequence of a Package, replayed the way install mode and the install worker
// walk it.
#include "tools/kvpack/package_checks.h"

#include "tools/kvpack/install_info.h"
#include "tools/kvpack/wizard_bitmap.h"

namespace {

std::string Position(size_t index)
{
    // Turns a zero-based index into the one-based position the messages use: index 2 gives "entry
    // 3".
    return "entry " + std::to_string(index + 1);
}

void CheckUninstallInformation(const ReadPackage &package, std::vector<std::string> *problems)
{
    const std::vector<ReadEntry> &e = package.entries;
    if (e.size() < 2 || !SameIgnoringCase(e[0].name, "KVUI") || !SameIgnoringCase(e[1].name, "KVFL")) {
        problems->push_back("an uninstall information file begins with the entries KVUI and KVFL");
    }
    // Three entries pass only when the third is KVWB; two entries pass this check, and four or
    // more never do.
    if (e.size() > 3 || (e.size() == 3 && !SameIgnoringCase(e[2].name, "KVWB"))) {
        problems->push_back("an uninstall information file holds nothing after KVUI, KVFL and KVWB");
    }
}

}  // namespace

void CheckPackageEntries(const ReadPackage &package, std::vector<std::string> *problems)
{
    if (package.uninstallInformation) {
        CheckUninstallInformation(package, problems);
        return;
    }
    const std::vector<ReadEntry> &e = package.entries;
    // Stops at once, since every later rule depends on the settings read from KVII.
    if (e.empty() || !SameIgnoringCase(e[0].name, "KVII")) {
        problems->push_back("the first entry must be KVII, the install information");
        return;
    }
    InstallInfo info(std::string(e[0].data.begin(), e[0].data.end()));
    if (info.Read("General", "Title").value_or("").empty()) {
        problems->push_back("KVII has no [General] Title");
    }
    // KVWB must sit at index 1; without it the positions of everything after cannot be judged, so
    // checking ends here.
    if (e.size() < 2 || !SameIgnoringCase(e[1].name, "KVWB")) {
        problems->push_back("the second entry must be KVWB, the wizard bitmap");
        return;
    }
    if (e[1].dataProblem.empty()) {
        std::vector<uint8_t> bitmap = e[1].data;
        // On a copy, the first two bytes become "BM" before WizardBitmapProblem judges the data,
        // so whatever the entry stores there is not held against it; data under two bytes is
        // passed as it is.
        if (bitmap.size() >= 2) bitmap[0] = 'B', bitmap[1] = 'M';
        std::string problem = WizardBitmapProblem(bitmap);
        if (!problem.empty()) problems->push_back("the wizard bitmap (KVWB) " + problem);
    }

    // next is the index the installer would read from, and every matched entry moves it on by one.
    size_t next = 2;
    struct Text {
        const char *key, *entry;
    };
    // License text is expected before the pre-install text: with only PreInfo set, KVPI must be
    // entry 3.
    for (Text text : {Text{"LicenseInfo", "KVLI"}, Text{"PreInfo", "KVPI"}}) {
        if (!info.ReadBool("Info", text.key, false)) continue;
        if (next >= e.size() || !SameIgnoringCase(e[next].name, text.entry)) {
            problems->push_back("KVII sets [Info] " + std::string(text.key) + ", so " + Position(next) +
                                " must be " + text.entry);
            return;
        }
        next++;
    }
    while (next < e.size() && e[next].name.compare(0, 3, "Src") == 0) next++;
    // Items are counted from MiscFile1 upward and stop at the first number KVII lacks: with
    // MiscFile1 and MiscFile3, only Misc1 is expected, and a Misc3 entry is then reported as never
    // installed.
    for (int n = 1; info.Read("MiscFile", "MiscFile" + std::to_string(n)); n++, next++) {
        std::string expected = "Misc" + std::to_string(n);
        if (next >= e.size() || !SameIgnoringCase(e[next].name, expected)) {
            problems->push_back("KVII lists [MiscFile] MiscFile" + std::to_string(n) + ", so " + Position(next) +
                                " must be " + expected + (next < e.size() ? ", not " + e[next].name : ""));
            return;
        }
    }
    for (; next < e.size(); next++) {
        problems->push_back(Position(next) + " (" + e[next].name +
                            ") comes where the installer expects a source entry, the next [MiscFile] item or the "
                            "end; it would never be installed");
    }
}
