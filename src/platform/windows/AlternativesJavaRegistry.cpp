#include "platform/JavaRegistration.h"

namespace tavrin {

// Windows has no alternatives system: it registers no runtime there. (The registry's Java
// runtimes are read by a registration of their own.)
AlternativesJavaRegistry::AlternativesJavaRegistry(std::string launcherPath)
    : m_launcherPath(std::move(launcherPath)) {}

std::string AlternativesJavaRegistry::CurrentJavaHome() const {
    return {};
}

}  // namespace tavrin
