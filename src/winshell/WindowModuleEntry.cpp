// tavrin-window.dll: the launcher's windows, loaded by tavrin-launcher.exe when it starts
// without a command, so that commands never load the window libraries.
#include "winshell/LauncherWindows.h"

extern "C" __declspec(dllexport) int TavrinRunWindowV1(int argc, char** argv) {
    (void)argc;
    (void)argv;
    return tavrin::winshell::RunLauncherWindows();
}
