#include "GuiMain.h"

#include <cstdio>

#include "Modules.h"
#include "platform/LoadableModule.h"
#include "platform/StandardOutput.h"

int RunGui(int argc, char** argv) {
    // The windows and everything they bring in (Qt, the secret store, HTTP, X11) load only
    // now, from beside the program.
    auto run = tavrin::LoadModuleFunction<tavrin::cli::RunWindowFunction>(
        tavrin::cli::kWindowModule, tavrin::cli::kRunWindowFunction);
    if (!run) {
        tavrin::PrintError("tavrin-launcher: %s\n", run.GetError().Describe().c_str());
        return 2;
    }
    return run.Value()(argc, argv);
}
