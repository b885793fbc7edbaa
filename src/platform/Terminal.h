#pragma once

namespace tavrin {

// Whether the process's standard output goes to a terminal (not a file or a pipe), so that
// pictures drawn with text blocks are worth printing there.
bool StandardOutputIsTerminal();

// The same for standard error, where the command line draws its download progress bar.
bool StandardErrorIsTerminal();

}  // namespace tavrin
