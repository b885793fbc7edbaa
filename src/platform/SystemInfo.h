#pragma once

#include <string>

namespace tavrin {

// True on a 64-bit operating system (the machine's architecture, not the process's).
bool IsSystem64Bit();

// "64" or "32": the architecture text that replaces "${arch}" in native classifiers.
std::string ArchitectureText();

}  // namespace tavrin
