#pragma once

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/JsonDocument.h"
#include "platform/Conventions.h"

namespace tavrin {

// What the "rules" of a manifest are checked against: the system the game runs on and the
// features this launch turns on.
struct RuleEnvironment {
    std::string osName;              // "linux", "windows" or "osx"
    std::string osVersion;           // what the JVM reports as os.version
    bool java32Bit = false;          // an "os.arch" of "x86" means a 32-bit JVM
    std::set<std::string> features;  // the features that are on; every other one is off
};

// The environment of this machine for the given conventions, with no feature on.
RuleEnvironment HostRuleEnvironment(const PlatformConventions& conventions);

// Whether the item whose rules array sits at `rulesPath` of `doc` applies. With no rules
// (nothing there, or not an array) it applies. Otherwise it starts disallowed and every
// rule whose conditions all hold sets the answer to its action; the last such rule decides.
// Conditions: os.name equal, os.arch "x86" holding for a 32-bit JVM, os.version a regular
// expression found in the OS version, and each feature equal to whether it is on. A rule
// with a condition it cannot check (another os.arch, a broken expression, a condition that
// is not a text or a flag) never holds.
bool RulesAllow(const JsonDocument& doc, std::string_view rulesPath,
                const RuleEnvironment& environment);

// RulesAllow for many items of one launch: the same rules (libraries repeat a handful of rule
// sets a hundred times) are checked once. Used on one thread for one environment.
class RuleChecker {
  public:
    explicit RuleChecker(const RuleEnvironment& environment) : m_environment(environment) {}

    bool Allows(const JsonDocument& doc, std::string_view rulesPath);

  private:
    const RuleEnvironment& m_environment;
    std::unordered_map<std::string, bool> m_decided;  // rules as JSON text -> allowed
};

}  // namespace tavrin
