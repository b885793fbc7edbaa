#include "platform/SystemInfo.h"

#include <sys/utsname.h>

#include <string_view>

namespace tavrin {

bool IsSystem64Bit() {
    utsname names{};
    if (uname(&names) != 0) {
        return sizeof(void*) == 8;
    }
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

}  // namespace tavrin
