#include "platform/SystemInfo.h"

#include <windows.h>

namespace tavrin {

bool IsSystem64Bit() {
    // The machine's architecture, also for a 32-bit program running under WOW64.
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
        case PROCESSOR_ARCHITECTURE_AMD64:
        case PROCESSOR_ARCHITECTURE_ARM64:
        case PROCESSOR_ARCHITECTURE_IA64:
            return true;
        default:
            return false;
    }
}

std::string ArchitectureText() {
    return IsSystem64Bit() ? "64" : "32";
}

std::uint64_t PhysicalMemoryBytes() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) {
        return 0;
    }
    return status.ullTotalPhys;
}

std::string OperatingSystemVersion() {
    // GetVersionEx answers 6.2 to a program without a compatibility manifest; ntdll's
    // RtlGetVersion tells the truth ("10.0" on Windows 10 and 11), as Java's os.version does.
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto rtlGetVersion = ntdll == nullptr
                             ? nullptr
                             : reinterpret_cast<RtlGetVersionFunction>(
                                   reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (rtlGetVersion == nullptr || rtlGetVersion(&version) != 0) {
        return {};
    }
    return std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion);
}

}  // namespace tavrin
