// Asking the user for a missing volume of the Package.
#ifndef KORVANE_ARCHIVE_VOLUME_PROMPT_H
#define KORVANE_ARCHIVE_VOLUME_PROMPT_H

// The volume callback of install mode: 0 once volume k of the Package (gPackagePath) is
// there; -1 when the user cancels (the abort flag is then set) or no name can be made.
int VolumePrompt(int volume);

#endif
