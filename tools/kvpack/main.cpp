// kvpack's entry point: arguments as UTF-8 (from the wide command line on Windows), and
// an interrupt that stops a build and removes what it wrote.
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/kvpack/commands.h"
#include "tools/kvpack/package_output.h"

#ifdef _WIN32
#include <windows.h>
#endif

// A second interrupt ends the program at once.
static void OnInterrupt(int signal)
{
    gWriteInterrupted = 1;
    ::signal(signal, SIG_DFL);
}

int main(int argc, char **argv)
{
    std::vector<std::string> args;
#ifdef _WIN32
    (void)argv;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; i++) {
        int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(n > 0 ? (size_t)n : 1, '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, &arg[0], n, nullptr, nullptr);
        arg.resize(arg.size() - 1);
        args.push_back(arg);
    }
    LocalFree(wide);
#else
    for (int i = 1; i < argc; i++) args.push_back(argv[i]);
#endif
    (void)argc;
    signal(SIGINT, OnInterrupt);
    signal(SIGTERM, OnInterrupt);
    int status = RunKvpack(args, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
