/*
 * Decides whether a launch chain's log4j-core needs protecting and supplies that protection.
 * Log4jCoreVersion finds the version, CompareLog4jVersions ranks it against three thresholds, and
 * Log4jProtectionFor turns the result into a Log4jProtection holding the file path, the XML text
 * and whether the system property applies. Log4jArguments and WriteLog4jConfiguration read only
 * that struct, so it has to be built first. The JVM flag names the file that
 * WriteLog4jConfiguration writes.
 */
#include "launch/Log4jMend.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "common/Text.h"
#include "platform/ReplaceFileContents.h"

namespace tavrin {

namespace {

// This prefix runs up to the version, so the version text starts right after its last colon.
constexpr std::string_view kLog4jCore = "org.apache.logging.log4j:log4j-core:";
constexpr std::string_view kFirstSafeVersion = "2.17.1";
constexpr std::string_view kNoLookupsPropertySince = "2.10";
constexpr std::string_view kNoLookupsPatternSince = "2.7";

// A configuration of plain lines as log4j's own default console pattern gives them, to the
// console and to logs/latest.log (paths are relative to the game directory, where the game
// runs). `why` is its comment, `filter` goes before the appenders, `message` prints a message.
std::string LoggingConfiguration(std::string_view why, std::string_view filter,
                                 std::string_view message) {
    const std::string pattern = "[%d{HH:mm:ss}] [%t/%level]: " + std::string(message) + "%n";
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- Written by Tavrin Launcher for a game whose log4j runs lookups found in messages:
     )";
    text += why;
    text += " -->\n<Configuration status=\"WARN\">\n";
    text += filter;
    // OnStartupTriggeringPolicy rolls logs/latest.log into a dated, numbered .gz at each start, so
    // each run begins a fresh file.
    text += R"(    <Appenders>
        <Console name="Console" target="SYSTEM_OUT">
            <PatternLayout pattern=")" +
            pattern + R"("/>
        </Console>
        <RollingFile name="File" fileName="logs/latest.log" filePattern="logs/%d{yyyy-MM-dd}-%i.log.gz">
            <PatternLayout pattern=")" +
            pattern + R"("/>
            <Policies>
                <OnStartupTriggeringPolicy/>
            </Policies>
        </RollingFile>
    </Appenders>
    <Loggers>
        <Root level="info">
            <AppenderRef ref="Console"/>
            <AppenderRef ref="File"/>
        </Root>
    </Loggers>
</Configuration>
)";
    return text;
}

// From log4j 2.7 a message can be printed without its lookups.
std::string NoLookupsConfiguration() {
    return LoggingConfiguration("every message is printed as written, no lookup in it is run.", "",
                                "%msg{nolookups}");
}

// log4j before 2.7 has no way to print a message without its lookups: a message that holds
// "${" is not printed at all.
std::string DropLookupsConfiguration() {
    // (?s) lets . match line breaks, so a "${" on any line of a multi-line message still matches.
    // A match is denied, and anything else goes on as NEUTRAL to the appenders.
    return LoggingConfiguration(
        "a message that holds a lookup is dropped before anything formats it.",
        "    <RegexFilter regex=\"(?s).*\\$\\{.*\" onMatch=\"DENY\" onMismatch=\"NEUTRAL\"/>\n",
        "%msg");
}

constexpr const char* kNoLookupsFile = "tavrin-log4j2.xml";
constexpr const char* kDropLookupsFile = "tavrin-log4j2-legacy.xml";

struct VersionParts {
    std::vector<long> numbers;
    bool preRelease = false;
};

// Reads dotted numbers from the start of the text and stops at the first character that is not a
// digit where one is expected, or not a dot after a number, setting preRelease. Example:
// "2.0-beta9" gives [2, 0] with preRelease, "2.17.1" gives [2, 17, 1], and an empty text gives no
// numbers and no pre-release.
VersionParts ParseVersion(std::string_view text) {
    VersionParts parts;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            // Anything after the dotted numbers ("-beta9", "-rc1", "-SNAPSHOT") marks a
            // build before the release of those numbers.
            parts.preRelease = true;
            break;
        }
        long number = 0;
        // The cap keeps number within the range of long. Digits past it stay unread and end the
        // parse like a suffix, marking preRelease.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) &&
               number < 1000000) {
            number = number * 10 + (text[i] - '0');
            ++i;
        }
        parts.numbers.push_back(number);
        if (i < text.size() && text[i] == '.') {
            ++i;
        } else if (i < text.size()) {
            parts.preRelease = true;
            break;
        }
    }
    return parts;
}

}  // namespace

int CompareLog4jVersions(std::string_view a, std::string_view b) {
    const VersionParts left = ParseVersion(a);
    const VersionParts right = ParseVersion(b);
    // Missing parts count as zero, so "2.17" equals "2.17.0" and is older than "2.17.1".
    const std::size_t count = std::max(left.numbers.size(), right.numbers.size());
    for (std::size_t i = 0; i < count; ++i) {
        const long l = i < left.numbers.size() ? left.numbers[i] : 0;
        const long r = i < right.numbers.size() ? right.numbers[i] : 0;
        if (l != r) {
            return l < r ? -1 : 1;
        }
    }
    // The suffix decides only when every number matches: "2.0-rc1" against "2.0" gives -1.
    if (left.preRelease != right.preRelease) {
        return left.preRelease ? -1 : 1;
    }
    return 0;
}

std::string Log4jCoreVersion(const LaunchManifests& manifests) {
    // Manifests are read in index order, selected version first; the first matching library of the
    // first manifest that has one wins.
    for (std::size_t m = 0; m < manifests.Size(); ++m) {
        const JsonDocument& doc = manifests.Manifest(m);
        const int count = doc.Count("libraries");
        for (int i = 0; i < count; ++i) {
            const std::string name = doc.GetText("libraries[" + std::to_string(i) + "].name");
            if (StartsWith(name, kLog4jCore)) {
                std::string version = name.substr(kLog4jCore.size());
                // Cuts at a classifier or extension: "...:2.8.1:sources" gives "2.8.1".
                return version.substr(0, version.find_first_of(":@"));
            }
        }
    }
    return {};
}

Log4jProtection Log4jProtectionFor(const GameContext& context, const LaunchManifests& manifests) {
    Log4jProtection protection;
    protection.coreVersion = Log4jCoreVersion(manifests);
    // With no log4j-core, or one at 2.17.1 or later, needed stays false and path and text stay
    // empty, so the other two functions do nothing.
    if (protection.coreVersion.empty() ||
        CompareLog4jVersions(protection.coreVersion, kFirstSafeVersion) >= 0) {
        return protection;
    }
    protection.needed = true;
    // Example: "2.8.1" is needed, is below 2.10 so gets no property, and is at or above 2.7 so
    // gets the nolookups file. "2.0-beta9" is below 2.7 and gets the dropping configuration.
    protection.noLookupsProperty =
        CompareLog4jVersions(protection.coreVersion, kNoLookupsPropertySince) >= 0;
    const bool knowsNoLookups =
        CompareLog4jVersions(protection.coreVersion, kNoLookupsPatternSince) >= 0;
    protection.configurationPath = JoinPath(context.Conventions(), context.gameDirectory,
                                            knowsNoLookups ? kNoLookupsFile : kDropLookupsFile);
    protection.configurationText =
        knowsNoLookups ? NoLookupsConfiguration() : DropLookupsConfiguration();
    return protection;
}

std::vector<std::string> Log4jArguments(const Log4jProtection& protection) {
    std::vector<std::string> arguments;
    if (!protection.needed) {
        return arguments;
    }
    if (protection.noLookupsProperty) {
        arguments.emplace_back("-Dlog4j2.formatMsgNoLookups=true");
    }
    arguments.push_back("-Dlog4j.configurationFile=" + protection.configurationPath);
    return arguments;
}

Result<void> WriteLog4jConfiguration(const Log4jProtection& protection, const GameFiles& files) {
    if (!protection.needed) {
        return {};
    }
    // Equal bytes mean the file is already right and is left untouched; any difference rewrites
    // the whole file.
    if (files.ReadBytes(protection.configurationPath) == protection.configurationText) {
        return {};
    }
    return ReplaceFileContents(files.HostPath(protection.configurationPath),
                               protection.configurationText);
}

}  // namespace tavrin
