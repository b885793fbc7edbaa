#pragma once

namespace tavrin {

// The launcher's own main, with its arguments in UTF-8; the program defines it (app/main.cpp).
// Each system's entry point (platform/<system>/ProgramEntry.cpp: main on Linux, wmain on
// Windows) prepares the process for it and calls it: on Windows it turns the UTF-16
// arguments into UTF-8 and makes the console show UTF-8 output.
int ProgramMain(int argc, char** argv);

}  // namespace tavrin
