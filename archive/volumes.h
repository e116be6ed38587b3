// Volume sets: the names of volume files and the moves from one volume to another, for the
// reader and for the writer.
#ifndef KORVANE_ARCHIVE_VOLUMES_H
#define KORVANE_ARCHIVE_VOLUMES_H

#include <stdint.h>

#include "archive/reader.h"
#include "archive/writer.h"

// The largest number of volumes in a set (the count is one byte).
constexpr int kMaxVolumes = 255;

// The name of volume k of the set whose volume 0 is first: its extension replaced by
// ".%03d" of k (SETUP.EXE, SETUP.001, ...); volume 0 is first itself. out holds kMaxPath
// bytes. 1, or 0 when first has no extension (every volume would have the same name).
int VolumeName(const char *first, int volume, char *out);

// The callback ArchiveSetVolumeCallback set; null when none.
extern VolumeCallback gVolumeCallback;

// Reader: moves on to offset 0 of the next volume. 0 or -1; after -1 no file is open.
int ArchiveNextVolume(ArchiveHandle *archive);

// Reader: moves to offset of volume, which is not before the current one; the volumes in
// between are not asked for. 0 or -1; after -1 no file is open.
int ArchiveMoveTo(ArchiveHandle *archive, uint8_t volume, uint32_t offset);

// Writer: closes the current volume and goes on at offset 0 of a new next one. 0 or -1.
int WriterNewVolume(ArchiveWriter *writer);

// Writer: writes n bytes from the patch position on, which may lie in earlier volumes,
// advancing it; the current file stays at its end. 0 or -1.
int WriterPatch(ArchiveWriter *writer, const uint8_t *bytes, uint32_t n);

#endif
