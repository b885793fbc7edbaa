#include "launch/Rules.h"

#include <regex>
#include <string>

#include "platform/SystemInfo.h"

namespace tavrin {

namespace {

// A regular expression from a manifest is outside input: a broken one is a rule that
// cannot be checked, never an exception out of the launch.
bool VersionMatches(const std::string& expression, const std::string& version) {
    try {
        return std::regex_search(version, std::regex(expression, std::regex::ECMAScript));
    } catch (const std::regex_error&) {
        return false;
    }
}

bool OsHolds(const JsonDocument& doc, const std::string& os, const RuleEnvironment& environment) {
    for (const std::string& key : doc.MemberNames(os)) {
        const std::string path = os + "." + key;
        if (doc.TypeOf(path) != JsonValueType::Text) {
            return false;
        }
        const std::string value = doc.GetText(path);
        if (key == "name") {
            if (value != environment.osName) {
                return false;
            }
        } else if (key == "arch") {
            if (value != "x86" || !environment.java32Bit) {
                return false;
            }
        } else if (key == "version") {
            if (!VersionMatches(value, environment.osVersion)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

bool FeaturesHold(const JsonDocument& doc, const std::string& features,
                  const RuleEnvironment& environment) {
    for (const std::string& key : doc.MemberNames(features)) {
        const std::string path = features + "." + key;
        if (doc.TypeOf(path) != JsonValueType::Boolean) {
            return false;
        }
        const bool wanted = doc.GetText(path) == "true";
        if (wanted != (environment.features.count(key) > 0)) {
            return false;
        }
    }
    return true;
}

bool RuleHolds(const JsonDocument& doc, const std::string& rule,
               const RuleEnvironment& environment) {
    for (const std::string& key : doc.MemberNames(rule)) {
        if (key == "action") {
            continue;
        }
        const std::string path = rule + "." + key;
        if (key == "os") {
            if (doc.TypeOf(path) != JsonValueType::Object || !OsHolds(doc, path, environment)) {
                return false;
            }
        } else if (key == "features") {
            if (doc.TypeOf(path) != JsonValueType::Object ||
                !FeaturesHold(doc, path, environment)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

RuleEnvironment HostRuleEnvironment(const PlatformConventions& conventions) {
    RuleEnvironment environment;
    environment.osName = conventions.nativesOsKey;
    environment.osVersion = OperatingSystemVersion();
    environment.java32Bit = false;
    return environment;
}

bool RulesAllow(const JsonDocument& doc, std::string_view rulesPath,
                const RuleEnvironment& environment) {
    const std::string rules(rulesPath);
    if (doc.TypeOf(rules) != JsonValueType::Array) {
        return true;
    }
    bool allowed = false;
    const int count = doc.Count(rules);
    for (int i = 0; i < count; ++i) {
        const std::string rule = rules + "[" + std::to_string(i) + "]";
        if (doc.TypeOf(rule) != JsonValueType::Object) {
            continue;
        }
        const std::string action = doc.GetText(rule + ".action");
        if (action != "allow" && action != "disallow") {
            continue;
        }
        if (RuleHolds(doc, rule, environment)) {
            allowed = action == "allow";
        }
    }
    return allowed;
}

}  // namespace tavrin
