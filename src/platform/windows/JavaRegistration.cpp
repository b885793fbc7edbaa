#include "platform/JavaRegistration.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "platform/SystemLibrary.h"
#include "platform/windows/WideText.h"

namespace tavrin {
namespace {

// The registry's functions, from advapi32 loaded by the first registry read: the commands
// that look for no Java start without it.
struct RegistryLibrary {
    decltype(&::RegOpenKeyExW) openKey = nullptr;
    decltype(&::RegQueryValueExW) queryValue = nullptr;
    decltype(&::RegCloseKey) closeKey = nullptr;
};

const RegistryLibrary* Registry() {
    static std::once_flag once;
    static RegistryLibrary registry;
    static bool ready = false;
    std::call_once(once, [] {
        Result<SystemLibrary> library = SystemLibrary::Load("advapi32.dll");
        ready = library.Ok() && library.Value().Bind("RegOpenKeyExW", registry.openKey).Ok() &&
                library.Value().Bind("RegQueryValueExW", registry.queryValue).Ok() &&
                library.Value().Bind("RegCloseKey", registry.closeKey).Ok();
    });
    return ready ? &registry : nullptr;
}

struct KeyCloser {
    void operator()(HKEY key) const { Registry()->closeKey(key); }
};
using KeyHandle = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// The text of value `name` in HKEY_LOCAL_MACHINE\`key`, read in one registry view
// (KEY_WOW64_64KEY or KEY_WOW64_32KEY); empty when the key or the value is missing or the
// value is no text. The data counts up to its first NUL, whatever the value's type says;
// environment variables in it stay as they are.
std::string ReadRegistryText(const RegistryLibrary& registry, const std::string& key,
                             const std::string& name, REGSAM view) {
    HKEY raw = nullptr;
    const std::wstring wideKey = windows::Utf8ToWide(key);
    if (registry.openKey(HKEY_LOCAL_MACHINE, wideKey.c_str(), 0, KEY_QUERY_VALUE | view, &raw) !=
        ERROR_SUCCESS) {
        return {};
    }
    KeyHandle opened(raw);
    const std::wstring wideName = windows::Utf8ToWide(name);
    // The value may change between the size query and the read; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        DWORD type = 0;
        DWORD bytes = 0;
        if (registry.queryValue(opened.get(), wideName.c_str(), nullptr, &type, nullptr, &bytes) !=
            ERROR_SUCCESS) {
            return {};
        }
        if (type != REG_SZ && type != REG_EXPAND_SZ) {
            return {};
        }
        std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
        DWORD got = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        const LSTATUS read = registry.queryValue(opened.get(), wideName.c_str(), nullptr, &type,
                                                 reinterpret_cast<BYTE*>(data.data()), &got);
        if (read == ERROR_MORE_DATA) {
            continue;
        }
        if (read != ERROR_SUCCESS) {
            return {};
        }
        data.resize(std::min<std::size_t>(data.size(), got / sizeof(wchar_t)));
        const std::size_t end = data.find(L'\0');
        if (end != std::wstring::npos) {
            data.resize(end);
        }
        return windows::WideToUtf8(data);
    }
    return {};
}

// The JavaHome of the registration `product` ("Java Runtime Environment", "JDK") in one view:
// <root>\<product>\CurrentVersion names the subkey that holds JavaHome.
std::string RegisteredHome(const RegistryLibrary& registry, const std::string& root,
                           const std::string& product, REGSAM view) {
    const std::string productKey = root + "\\" + product;
    const std::string version = ReadRegistryText(registry, productKey, "CurrentVersion", view);
    // An empty version would name the product key itself; a backslash would reach elsewhere.
    if (version.empty() || version.find('\\') != std::string::npos) {
        return {};
    }
    return ReadRegistryText(registry, productKey + "\\" + version, "JavaHome", view);
}

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace

std::unique_ptr<JavaRegistry> SystemJavaRegistry() {
    return std::make_unique<JavaSoftRegistry>();
}

JavaSoftRegistry::JavaSoftRegistry(std::string root) : m_root(std::move(root)) {}

std::string JavaSoftRegistry::CurrentJavaHome() const {
    std::vector<std::string> homes = RegisteredJavaHomes();
    return homes.empty() ? std::string() : std::move(homes.front());
}

std::vector<std::string> JavaSoftRegistry::RegisteredJavaHomes() const {
    const RegistryLibrary* registry = Registry();
    if (registry == nullptr) {
        return {};
    }
    static constexpr std::array<REGSAM, 2> kViews = {KEY_WOW64_64KEY, KEY_WOW64_32KEY};
    static constexpr std::array<const char*, 2> kProducts = {"Java Runtime Environment", "JDK"};
    std::vector<std::string> homes;
    for (REGSAM view : kViews) {
        for (const char* product : kProducts) {
            std::string home = RegisteredHome(*registry, m_root, product, view);
            if (IsBlank(home) || std::find(homes.begin(), homes.end(), home) != homes.end()) {
                continue;
            }
            homes.push_back(std::move(home));
        }
    }
    return homes;
}

}  // namespace tavrin
