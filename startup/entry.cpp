// The module's entry point. The module has no C run-time start-up code: Windows calls
// ModuleEntry directly and the process ends with ExitProcess.
#include <windows.h>

extern "C" void WINAPI ModuleEntry(void)
{
    ExitProcess(0);
}
