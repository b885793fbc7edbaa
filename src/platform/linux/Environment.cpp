/*
 * Reads one environment variable; nullopt means unset, so an empty value stays distinct from a
 * missing one.
 */
#include "platform/Environment.h"

#include <cstdlib>

namespace tavrin {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace tavrin
