#include "platform/JavaRegistration.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

namespace tavrin {

std::unique_ptr<JavaRegistry> SystemJavaRegistry() {
    return std::make_unique<AlternativesJavaRegistry>();
}

AlternativesJavaRegistry::AlternativesJavaRegistry(std::string launcherPath)
    : m_launcherPath(std::move(launcherPath)) {}

std::string AlternativesJavaRegistry::CurrentJavaHome() const {
    if (m_launcherPath.empty()) {
        return {};
    }
    // realpath follows the whole chain of links (/usr/bin/java -> /etc/alternatives/java ->
    // <home>/bin/java); it fails when a link in the chain dangles, which means "none".
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(m_launcherPath.c_str(), nullptr),
                                                         &std::free);
    if (!resolved) {
        return {};
    }
    constexpr std::string_view kTail = "/bin/java";
    std::string_view path(resolved.get());
    if (path.size() <= kTail.size() || path.substr(path.size() - kTail.size()) != kTail) {
        return {};
    }
    return std::string(path.substr(0, path.size() - kTail.size()));
}

}  // namespace tavrin
