#pragma once

#include <string>

namespace tavrin {

// The directory that holds the running program file, without a trailing separator.
std::string ProgramDirectory();

// ProgramDirectory() + separator + ".minecraft": the launcher is portable and keeps its game
// directory beside it.
std::string DefaultGameDirectory();

}  // namespace tavrin
