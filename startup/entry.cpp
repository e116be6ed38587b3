// The module's entry point. The module has no C run-time start-up code: Windows calls
// ModuleEntry directly, which picks the mode from the first two characters of the command
// line and ends the process with the mode's exit code.
#include <windows.h>

#include "startup/modes.h"
#include "startup/run_state.h"

// The command line after the program's own name and the blanks that follow it.
static const char *Arguments(void)
{
    const char *line = GetCommandLineA();
    if (*line == '"') {
        line++;
        while (*line && *line != '"') line++;
        if (*line) line++;
    } else {
        while (*line > ' ') line++;
    }
    while (*line == ' ' || *line == '\t') line++;
    return line;
}

extern "C" void WINAPI ModuleEntry(void)
{
    gInstance = GetModuleHandleA(NULL);
    const char *arguments = Arguments();
    int code;
    const char *argument = arguments + (arguments[0] ? 1 : 0) + (arguments[1] ? 1 : 0);
    if (arguments[0] == '-' && arguments[1] == 'I') code = RunInstallMode(argument);
    else if (arguments[0] == '-' && arguments[1] == 'i') code = RunRegistrationMode(argument);
    else if (arguments[0] == '~' && arguments[1] == 'i') code = RunFinishMode(argument);
    else if (arguments[0] == '-' && arguments[1] == 'U') code = RunUninstallMode(argument);
    else if (arguments[0] == '-' && arguments[1] == 'u') code = RunUninstallCompletionMode(argument);
    else code = RunPackageMode();
    ExitProcess((UINT)code);
}
