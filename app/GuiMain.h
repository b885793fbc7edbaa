#pragma once

// Opens the launcher's windows and runs them until the program ends; the exit code.
// Present when the program is built with the windows (TAVRIN_WITH_GUI).
int RunGui(int argc, char** argv);
