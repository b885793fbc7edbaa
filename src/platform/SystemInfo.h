#pragma once

#include <cstdint>
#include <string>

namespace tavrin {

// True on a 64-bit operating system (the machine's architecture, not the process's).
bool IsSystem64Bit();

// "64" or "32": the architecture text that replaces "${arch}" in native classifiers.
std::string ArchitectureText();

// The operating system's version as Java reports it in "os.version": the kernel release
// ("6.1.0-18-amd64") here. Empty when it cannot be read.
std::string OperatingSystemVersion();

// The machine's physical memory in bytes; 0 when it cannot be read.
std::uint64_t PhysicalMemoryBytes();

}  // namespace tavrin
