// The uninstall information file: "KVUI0208", the Title, the Language, then an archive of the
// InstallRecord (KVUI), the SourceFileList (KVFL) and the wizard bitmap (KVWB).
#ifndef KORVANE_ARCHIVE_UNINSTALL_INFO_H
#define KORVANE_ARCHIVE_UNINSTALL_INFO_H

#include <stdint.h>

// Bytes before the archive: the signature (9), the Title (260) and the Language (1).
constexpr uint32_t kUninstallHeaderSize = 270;
extern const char kUninstallSignature[9];   // "KVUI0208" and its NUL

// Writes gUninstallInfoPath from the InstallRecord, the SourceFileList and the wizard bitmap,
// read-only and hidden. 1 on success, also when the package asks for no uninstaller; 0 on
// failure, leaving no file behind. Shows nothing.
int WriteUninstallInfo(void);

// Unpacks gUninstallInfoPath (its header already checked) into the uninstaller's work files,
// the wizard bitmap into memory, and loads the list counters. 1, or 0 after its message.
int ReadUninstallInfo(void);

// Releases what ReadUninstallInfo made: the bitmap and the three work files.
void CleanUpUninstallInfo(void);

#endif
