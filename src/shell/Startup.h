#pragma once

namespace tavrin {

// The launcher's windows: creates the process-wide objects, sets the game directory beside
// the program, opens the main window and runs the event loop until the program ends.
// Returns the exit code (0). Takes the program's arguments only for Qt's own options.
int RunLauncher(int argc, char** argv);

// The orderly end the main window's close button uses after saving: the windows close and
// the event loop ends; RunLauncher then lets the workers finish (briefly), destroys the
// process-wide objects in reverse order of creation and returns. A game that is running
// keeps running.
void EndProgram();

}  // namespace tavrin
