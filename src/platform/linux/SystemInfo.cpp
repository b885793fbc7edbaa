/*
 * Reports host facts from uname and sysconf: whether the machine is 64-bit, the kernel release,
 * and the physical memory size.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <string_view>

namespace tavrin {

bool IsSystem64Bit() {
    utsname names{};
    if (uname(&names) != 0) {
        // If uname fails, the pointer width of this build is the remaining guess.
        return sizeof(void*) == 8;
    }
    // The kernel's machine name decides, so a 32-bit build on a 64-bit kernel still reports
    // 64-bit.
    std::string_view machine = names.machine;
    return machine == "x86_64" || machine == "aarch64" || machine == "arm64" ||
           machine == "ppc64le" || machine == "ppc64" || machine == "s390x" ||
           machine == "riscv64" || machine == "loongarch64";
}

std::string ArchitectureText() {
    return IsSystem64Bit() ? "64" : "32";
}

std::string OperatingSystemVersion() {
    utsname names{};
    if (uname(&names) != 0) {
        return {};
    }
    return names.release;
}

std::uint64_t PhysicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    // For example 4194304 pages of 4096 bytes give 17179869184; multiplying in 64 bits keeps this
    // from overflowing a 32-bit long.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace tavrin
