#include "launch/Rules.h"

#include <optional>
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

// The text at `path`, or nothing when there is none; false in `ok` when something else is there.
std::optional<std::string> OptionalText(const JsonDocument& doc, const std::string& path,
                                        bool& ok) {
    switch (doc.TypeOf(path)) {
        case JsonValueType::Nothing:
            return std::nullopt;
        case JsonValueType::Text:
            return doc.GetText(path);
        default:
            ok = false;
            return std::nullopt;
    }
}

// Checks the known conditions by name (libraries are many and their rules alike, so this
// avoids listing members); a condition of another name shows in the member count.
bool OsHolds(const JsonDocument& doc, const std::string& os, const RuleEnvironment& environment) {
    bool ok = true;
    int known = 0;
    if (const auto name = OptionalText(doc, os + ".name", ok)) {
        ++known;
        ok = ok && *name == environment.osName;
    }
    if (const auto arch = OptionalText(doc, os + ".arch", ok); ok && arch) {
        ++known;
        ok = *arch == "x86" && environment.java32Bit;
    }
    if (const auto version = OptionalText(doc, os + ".version", ok); ok && version) {
        ++known;
        ok = VersionMatches(*version, environment.osVersion);
    }
    return ok && doc.Count(os) == known;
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
    int known = 1;  // "action"
    const std::string os = rule + ".os";
    switch (doc.TypeOf(os)) {
        case JsonValueType::Nothing:
            break;
        case JsonValueType::Object:
            if (!OsHolds(doc, os, environment)) {
                return false;
            }
            ++known;
            break;
        default:
            return false;
    }
    const std::string features = rule + ".features";
    switch (doc.TypeOf(features)) {
        case JsonValueType::Nothing:
            break;
        case JsonValueType::Object:
            if (!FeaturesHold(doc, features, environment)) {
                return false;
            }
            ++known;
            break;
        default:
            return false;
    }
    return doc.Count(rule) == known;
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

bool RuleChecker::Allows(const JsonDocument& doc, std::string_view rulesPath) {
    std::string rules = doc.GetText(rulesPath, true);
    if (rules.empty() || rules.front() != '[') {
        return true;  // no rules, or none that are an array: the item applies
    }
    const auto known = m_decided.find(rules);
    if (known != m_decided.end()) {
        return known->second;
    }
    const bool allowed = RulesAllow(doc, rulesPath, m_environment);
    m_decided.emplace(std::move(rules), allowed);
    return allowed;
}

}  // namespace tavrin
