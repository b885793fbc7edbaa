#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"
#include "launch/GameContext.h"
#include "launch/GameFiles.h"
#include "launch/VersionManifest.h"

namespace tavrin {

// log4j 2 before 2.17.1 runs lookups written into logged messages, so a line of chat such as
// "${jndi:ldap://…}" can make the game fetch and run code. A chain with such a log4j-core is
// started with a logging configuration of the launcher's own that never runs them.
struct Log4jProtection {
    std::string coreVersion;         // the chain's log4j-core version; empty when it has none
    bool needed = false;             // older than 2.17.1
    bool noLookupsProperty = false;  // 2.10 and later also honour -Dlog4j2.formatMsgNoLookups
    std::string configurationPath;   // in the game directory (context form); empty when not needed
    std::string configurationText;   // what belongs in that file
};

// The version of the first "org.apache.logging.log4j:log4j-core" library of the chain
// (selected version first), or empty.
std::string Log4jCoreVersion(const LaunchManifests& manifests);

// -1, 0 or 1 as log4j version text `a` is older than, equal to or newer than `b`. Numbers
// compare as numbers; a pre-release ("2.0-beta9", "2.0-rc1") is older than its release.
int CompareLog4jVersions(std::string_view a, std::string_view b);

// What the chain needs. From 2.7 on the configuration prints every message as written
// (%msg{nolookups}); before 2.7, which does not know that option, it drops every message that
// holds "${" instead.
Log4jProtection Log4jProtectionFor(const GameContext& context, const LaunchManifests& manifests);

// The JVM arguments of the protection, in order; none when it is not needed.
std::vector<std::string> Log4jArguments(const Log4jProtection& protection);

// Writes the configuration file when it is needed and not already there with these bytes.
Result<void> WriteLog4jConfiguration(const Log4jProtection& protection,
                                     const GameFiles& files = {});

}  // namespace tavrin
