// tavrin-window.dll: the launcher's windows, loaded by tavrin-launcher.exe when it starts
// without a command, so that commands never load the window libraries.
#include "platform/ProgramDirectory.h"
#include "winshell/LauncherWindows.h"
#include "winshell/WindowsServices.h"

extern "C" __declspec(dllexport) int TavrinRunWindowV1(int argc, char** argv) {
    (void)argc;
    (void)argv;
    tavrin::winshell::WindowsServices services(tavrin::ProgramDirectory());
    return tavrin::winshell::RunLauncherWindows(services.Services(), services.ProgramDirectory(),
                                                services.AccountArea());
}
