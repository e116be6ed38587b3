// The end of an installation in the main window: the later phases after the copy, the
// post-install thread, the restart question and the finish thread.
#include "ui/install_end.h"

#include <shlobj.h>

#include "archive/uninstall_info.h"
#include "install/ini_items.h"
#include "install/post_install.h"
#include "install/registry_items.h"
#include "install/shortcuts.h"
#include "install/uninstall_registration.h"
#include "resources/resource_ids.h"
#include "startup/run_state.h"
#include "startup/system_services.h"
#include "ui/main_window.h"
#include "ui/notifications.h"
#include "ui/page_common.h"

static int NotifyAssociationsChanged(void)
{
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, NULL, NULL);
    return 1;
}

// The uninstall information; when it cannot be written, the Uninstall key goes again, so that
// Add/Remove Programs does not offer an uninstallation that could only say its information
// is not found.
static int WriteUninstallInfoOrUnregister(void)
{
    if (WriteUninstallInfo()) return 1;
    ClearPreviousUninstallKey();
    return 0;
}

// The later phases in their order, each with the warning shown when it answers 0 (none for
// the shell notification, which cannot fail).
struct LaterPhase {
    int (*run)(void);
    unsigned short failure;
};
static const LaterPhase kLaterPhases[] = {
    {InstallShortcuts, kMsgErrorCreatingShortcuts},
    {InstallRegistryItems, kMsgErrorInstallingRegistryItems},
    {NotifyAssociationsChanged, 0},
    {InstallIniItems, kMsgErrorInstallingIniItems},
    {RegisterUninstaller, kMsgErrorRegisteringUninstaller},
    {WriteEndInstallInfo, kMsgErrorCreatingEndInstallInfo},
    {WriteUninstallInfoOrUnregister, kMsgErrorCreatingUninstallInfo},
};

static void SetCurrentItemText(const char *text)
{
    if (gCurrentPage) SetDlgItemTextA(gCurrentPage, IDC_CURRENT_ITEM, text);
}

void RunLaterPhases(void)
{
    HCURSOR previous = SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_WAIT));
    SetCurrentItemText(MessageText(kMsgSystemUpdates));
    ClearPreviousRunOnceValue();
    ClearPreviousUninstallKey();
    for (const LaterPhase &phase : kLaterPhases) {
        if (phase.run()) continue;
        SetCursor(previous);
        PageMessage(gCurrentPage, (MessageId)phase.failure, NULL, MB_ICONWARNING);
        SetCursor(LoadCursorA(NULL, (LPCSTR)IDC_WAIT));
    }
    SetCursor(previous);
    StartDetachedThread(PostInstallThread);
}

void EndInstallation(HWND window)
{
    SetCurrentItemText("");
    if (!gRestartNeeded) {
        SendMessageA(gCurrentPage, WM_USER, UM_CLOSE_PROGRESS, 0);
        gFinishMode = 0;
        StartDetachedThread(FinishActions);
        return;
    }
    if (gCurrentPage) SetForegroundWindow(gCurrentPage);
    if (PageMessage(gCurrentPage, kMsgRestartToCompleteInstallation, NULL, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        gRestartRequested = 1;
    } else {
        PageMessage(gCurrentPage, kMsgInstallationCompletesAfterRestart, NULL, MB_ICONWARNING);
    }
    SendMessageA(gCurrentPage, WM_USER, UM_CLOSE_PROGRESS, 0);
    gCurrentPage = NULL;
    DestroyWindow(window);
}
