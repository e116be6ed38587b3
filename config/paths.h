// Splitting and joining paths: drive, folder, file name, extension.
#ifndef KORVANE_CONFIG_PATHS_H
#define KORVANE_CONFIG_PATHS_H

// Path forms: drive (C:...), UNC (\\server\share...), and other (relative, or one leading backslash).
// Inputs are trimmed copies cut at 259 characters; an absent path counts as empty. Each
// operation that returns char * keeps its result in a process-wide buffer of its own,
// valid until the same operation is called again.

// 1 for the drive and UNC forms, else 0.
int IsAbsolutePath(const char *path);

// C: for the drive form, \\server\share for the UNC form, else the empty text.
char *DrivePart(const char *path);

// Everything before the last backslash, keeping a root's backslash: C:\dir\file gives
// C:\dir, C:file gives C:\, \\server\share\file gives \\server\share. A path without any
// backslash has no folder part: the empty text.
char *FolderPart(const char *path);

// The text after the last backslash (C:file gives file); empty for a root or a bare \\server\share.
char *FileNamePart(const char *path);

// From the last dot on (.gz of a.tar.gz), when no colon or backslash follows that dot; else empty.
char *ExtensionPart(const char *path);

// In place: trims path, and when it has an extension, replaces it by extension (dot
// included), cut at 259 characters. A path without extension is left as it is.
char *ReplaceExtension(char *path, const char *extension);

// first, then, unless second is blank, one backslash and second without its leading
// blanks and backslashes; cut at 259 characters. An empty first gets no backslash.
char *JoinPath(const char *first, const char *second);

#endif
