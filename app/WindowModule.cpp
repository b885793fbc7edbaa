// libtavrin-window.so: the launcher's windows, loaded by tavrin-launcher when it starts
// without a command.
#include "Modules.h"
#include "shell/Startup.h"

extern "C" __attribute__((visibility("default"))) int TavrinRunWindowV1(int argc, char** argv) {
    return tavrin::RunLauncher(argc, argv);
}

// The name and the type the program looks for.
static_assert(sizeof(&TavrinRunWindowV1) == sizeof(tavrin::cli::RunWindowFunction));
