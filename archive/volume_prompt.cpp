// The volume prompt: insert requests on removable drives, Retry/Cancel until the file is there.
#include "archive/volume_prompt.h"

#include <windows.h>

#include "archive/volumes.h"
#include "config/file_system.h"
#include "config/paths.h"
#include "startup/run_state.h"
#include "ui/message_table.h"

// Shows message with the volume's file name and place, in the argument order of the language.
static int Ask(MessageId message, const char *file, const char *place, UINT buttons)
{
    static char text[680];
    if (gLanguage == 0) wsprintfA(text, MessageText(message), place, file);
    else wsprintfA(text, MessageText(message), file, place);
    return MessageBoxA(gCurrentPage, text, gCaption, buttons | MB_ICONWARNING);
}

int VolumePrompt(int volume)
{
    char name[kMaxPath], file[kMaxPath], place[kMaxPath];
    if (!VolumeName(gPackagePath, volume, name)) return -1;
    if (FileExists(name)) return 0;
    lstrcpynA(file, FileNamePart(name), kMaxPath);

    lstrcpynA(place, DrivePart(name), kMaxPath);
    char root[kMaxPath];
    lstrcpynA(root, JoinPath(place, "\\"), kMaxPath);
    UINT type = GetDriveTypeA(root);
    if (type == DRIVE_REMOVABLE || type == DRIVE_CDROM) {
        Ask(kMsgInsertVolumeDisk, file, place, MB_OK);
        while (!FileExists(name)) {
            if (Ask(kMsgVolumeNotOnDrive, file, place, MB_RETRYCANCEL) != IDRETRY) goto cancelled;
        }
        return 0;
    }

    lstrcpynA(place, FolderPart(name), kMaxPath);
    RemoveTrailingBackslash(place);
    do {
        if (Ask(kMsgVolumeNotInFolder, file, place, MB_RETRYCANCEL) != IDRETRY) goto cancelled;
    } while (!FileExists(name));
    return 0;

cancelled:
    gAbortInstall = 1;
    return -1;
}
