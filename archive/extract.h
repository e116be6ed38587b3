// Writing the current entry of the run's archive to a file, with its CRC-32 check, its time,
// and the replacement at the next restart of a target that is in use or read-only.
#ifndef KORVANE_ARCHIVE_EXTRACT_H
#define KORVANE_ARCHIVE_EXTRACT_H

#include <windows.h>

#include <stdint.h>

#include "archive/reader.h"

// Extracts the current entry of archive to target: the byte count written, or -1. An existing
// target is replaced only after the whole entry has been written and checked beside it, so a
// failed extraction leaves it as it was. A target in use or read-only gets the new content at
// the next restart (the restart-needed flag is set). On -1 every file it was writing is gone;
// with the interactive flag set, the archive or file error has been shown.
// created: the handle CreateNewTarget answered for target, which the extraction takes over.
int32_t ExtractCurrentEntry(ArchiveHandle *archive, const char *target, HANDLE created = INVALID_HANDLE_VALUE);

// target opened for writing when nothing of that name exists yet (a new, empty file), else
// INVALID_HANDLE_VALUE: what ExtractCurrentEntry tries first.
HANDLE CreateNewTarget(const char *target);

// Set by ExtractCurrentEntry when it answers -1 because the target could not be created or
// written (a full disk, say) rather than because of the archive; read by install mode, which
// then does not call the Package damaged.
extern int gExtractionFileError;

// The page (gCurrentPage) hears with UM_PROGRESS of the bytes written, at most every 50 ms and
// at each entry's end; while gDeferProgress is set, entries' ends leave the rest to the next
// report or to ReportProgress. Bytes of a failed entry that the page has not heard of are
// dropped.
// Nothing is sent once the abort flag is set.
extern int gDeferProgress;

// Sends the page the bytes it has not heard of.
void ReportProgress(void);

// Counts bytes done without writing them (a file kept as it was), sent with the next report.
void AddProgress(uint32_t bytes);

// The archive error and the file error for target, unless the abort flag is set.
void ReportArchiveError(void);
void ReportFileError(const char *target);

#endif
