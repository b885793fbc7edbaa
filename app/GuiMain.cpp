#include "GuiMain.h"

#include "shell/Startup.h"

int RunGui(int argc, char** argv) {
    return tavrin::RunLauncher(argc, argv);
}
