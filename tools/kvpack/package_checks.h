// Whether a read Package has the entries the module looks for, in the order it reads them.
#ifndef KORVANE_KVPACK_PACKAGE_CHECKS_H
#define KORVANE_KVPACK_PACKAGE_CHECKS_H

#include <string>
#include <vector>

#include "tools/kvpack/package_reading.h"

// Appends to problems every way in which the module would fail on the Package's entries:
// KVII and KVWB first, KVLI and KVPI exactly when KVII's [Info] asks for them, then the
// source entries ("Src..."), then "Misc1", "Misc2", ... for the [MiscFile] items, and
// nothing after them; a wizard bitmap the wizard cannot draw; an empty [General] Title.
// For an uninstall information file: "KVUI", "KVFL" and an optional "KVWB".
void CheckPackageEntries(const ReadPackage &package, std::vector<std::string> *problems);

#endif
