#pragma once

#include <optional>
#include <string>

namespace tavrin {

// The value of the launcher's own environment variable `name`; nothing when it is not set
// (an empty value is a value). Safe on any thread as long as nothing in the process changes
// its environment meanwhile; the launcher never does.
std::optional<std::string> EnvironmentVariable(const std::string& name);

}  // namespace tavrin
