#pragma once

#include <string>

#include "common/Result.h"

namespace tavrin {

class SettingsFile;

// The authlib-injector jar for a launch with an account service: the file the
// `AuthlibInjector` setting names (an error when nothing is there), else the
// authlib-injector*.jar in `programDirectory` (the highest version when there are several),
// else "" (none). The jar's content is checked by the launch, not here.
Result<std::string> FindAuthlibInjectorJar(const SettingsFile& settings,
                                           const std::string& programDirectory);

}  // namespace tavrin
