/* The demo product's program: shows where it is installed and what the installation
   recorded for it in the registry; "/welcome" (as the installer starts it) greets first. */
#include <windows.h>

#include "version.h"

static const char kCaption[] = "Korvane Demo";

/* The install folder the package wrote to HKLM\SOFTWARE\Korvane\Demo, or an empty text. */
static void ReadInstallFolder(char *folder, DWORD capacity)
{
    HKEY key;
    DWORD type = 0, size = capacity - 1;
    folder[0] = '\0';
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korvane\\Demo", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    if (RegQueryValueExA(key, "InstallDir", NULL, &type, (BYTE *)folder, &size) != ERROR_SUCCESS || type != REG_SZ)
        size = 0;
    folder[size] = '\0';
    RegCloseKey(key);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    char self[MAX_PATH], folder[MAX_PATH], text[3 * MAX_PATH];
    (void)instance, (void)previous, (void)show;
    GetModuleFileNameA(NULL, self, sizeof self);
    ReadInstallFolder(folder, sizeof folder);
    wsprintfA(text, "%sKorvane Demo %s\n\nThis program: %s\nInstall folder in the registry: %s",
              lstrcmpiA(commandLine, "/welcome") == 0 ? "Welcome! The installation is complete.\n\n" : "",
              KVDEMO_VERSION_TEXT, self, folder[0] ? folder : "(none)");
    MessageBoxA(NULL, text, kCaption, MB_OK | MB_ICONINFORMATION);
    return 0;
}
