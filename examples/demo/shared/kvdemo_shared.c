/* The demo product's shared library, installed to the system folder with a shared count. */
#include <windows.h>

__declspec(dllexport) const char *WINAPI KvDemoGreeting(void)
{
    return "Hello from the Korvane Demo shared library.";
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance, (void)reason, (void)reserved;
    return TRUE;
}
