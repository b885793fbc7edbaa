/*
 * Checks what the version services send before any of it names a folder or an address to fetch.
 * ParseVersionList reads the official list, drops and counts entries with an unsafe id, a non-http
 * address or a malformed SHA-1, and sorts the rest newest first. FilterVersions and FindVersion
 * then select from that list. NewestStableFabricLoader picks the first stable loader from Fabric's
 * list, and CheckFabricProfile checks a profile's id, parent, main class and library addresses and
 * keeps its text as received.
 */
#include "launch/RemoteVersions.h"

#include <algorithm>

#include "common/ContainedName.h"
#include "common/JsonDocument.h"
#include "common/Text.h"
#include "common/UrlParts.h"

namespace tavrin {

namespace {

// Only http and https addresses pass; anything else, empty text included, fails.
bool HttpAddress(std::string_view url) {
    return StartsWith(url, "http://", true) || StartsWith(url, "https://", true);
}

// Exactly 40 characters, each 0–9 or a–f; the caller lower-cases the text first, so upper-case
// digests pass too.
bool Sha1Digits(std::string_view text) {
    return text.size() == 40 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Builds a JsonDocument path: ("versions", 3, "id") gives "versions[3].id", and an empty member
// gives "versions[3]".
std::string Entry(const char* array, int index, const char* member) {
    return std::string(array) + "[" + std::to_string(index) + "]" + (member[0] ? "." : "") + member;
}

}  // namespace

Result<RemoteVersionList> ParseVersionList(std::string_view text) {
    JsonDocument document;
    if (!document.Parse(text) || document.TypeOf("") != JsonValueType::Object ||
        document.TypeOf("versions") != JsonValueType::Array) {
        return MakeError("the version list is not a JSON object with a versions array");
    }
    RemoteVersionList result;
    const int count = document.Count("versions");
    result.versions.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // A member that is missing or not text reads as empty, so a numeric id or url is checked
        // as empty text.
        auto text = [&](const char* member) -> std::string {
            const std::string path = Entry("versions", i, member);
            return document.TypeOf(path) == JsonValueType::Text ? document.GetText(path)
                                                                : std::string();
        };
        RemoteVersion version{text("id"), text("type"), text("url"), ToLowerAscii(text("sha1")),
                              text("releaseTime")};
        // An empty sha1 is allowed; an id that fails CheckSingleName or an address that is not
        // http or https refuses the entry.
        if (!CheckSingleName(version.id, "version id") || !HttpAddress(version.url) ||
            (!version.sha1.empty() && !Sha1Digits(version.sha1))) {
            ++result.refused;
            continue;
        }
        result.versions.push_back(std::move(version));
    }
    // ISO 8601 times in one offset sort as text; the service lists newest first already, and
    // a stable sort keeps its order where times are equal or missing.
    std::stable_sort(result.versions.begin(), result.versions.end(),
                     [](const RemoteVersion& a, const RemoteVersion& b) {
                         // Compares in descending text order, so an empty releaseTime sorts after
                         // every dated entry.
                         return a.releaseTime > b.releaseTime;
                     });
    return result;
}

Result<RemoteVersionKind> ParseRemoteVersionKind(std::string_view word) {
    if (word == "release") {
        return RemoteVersionKind::Release;
    }
    if (word == "snapshot") {
        return RemoteVersionKind::Snapshot;
    }
    if (word == "all") {
        return RemoteVersionKind::All;
    }
    return MakeError("the kind of version is release, snapshot or all", std::string(word));
}

std::vector<RemoteVersion> FilterVersions(const std::vector<RemoteVersion>& versions,
                                          RemoteVersionKind kind) {
    // The matching entries are copied; types such as "old_beta" are kept only under All.
    std::vector<RemoteVersion> kept;
    for (const RemoteVersion& version : versions) {
        if (kind == RemoteVersionKind::All ||
            (kind == RemoteVersionKind::Release && version.type == "release") ||
            (kind == RemoteVersionKind::Snapshot && version.type == "snapshot")) {
            kept.push_back(version);
        }
    }
    return kept;
}

// Returns the first match, pointing into `versions`, so the pointer holds only while that vector
// is unchanged.
const RemoteVersion* FindVersion(const std::vector<RemoteVersion>& versions, std::string_view id) {
    for (const RemoteVersion& version : versions) {
        if (version.id == id) {
            return &version;
        }
    }
    return nullptr;
}

Result<std::string> NewestStableFabricLoader(std::string_view text, std::string_view gameVersion) {
    JsonDocument document;
    if (!document.Parse(text) || document.TypeOf("") != JsonValueType::Array) {
        return MakeError("Fabric's loader list is not a JSON array", std::string(gameVersion));
    }
    // An empty path counts the elements of the root array.
    const int count = document.Count("");
    if (count == 0) {
        return MakeError("Fabric has no loader for this game version", std::string(gameVersion));
    }
    for (int i = 0; i < count; ++i) {
        const std::string at = "[" + std::to_string(i) + "].loader";
        // The list is newest first, so the first loader whose stable member is the boolean true
        // and whose version is non-empty text is the newest stable one.
        if (document.TypeOf(at + ".stable") == JsonValueType::Boolean &&
            document.GetText(at + ".stable") == "true" &&
            document.TypeOf(at + ".version") == JsonValueType::Text &&
            !document.GetText(at + ".version").empty()) {
            return document.GetText(at + ".version");
        }
    }
    return MakeError("Fabric lists no stable loader for this game version",
                     std::string(gameVersion));
}

Result<FabricProfile> CheckFabricProfile(std::string_view text, std::string_view gameVersion) {
    JsonDocument document;
    if (!document.Parse(text) || document.TypeOf("") != JsonValueType::Object) {
        return MakeError("the Fabric profile is not a JSON object");
    }
    FabricProfile profile;
    // A missing or non-text id reads as empty and is then checked like any other.
    profile.id = document.TypeOf("id") == JsonValueType::Text ? document.GetText("id") : "";
    if (Result<void> safe = CheckSingleName(profile.id, "version id"); !safe) {
        return MakeError(
            "the Fabric profile's id cannot be a version folder: " + safe.GetError().message,
            profile.id);
    }
    // The parent must be text equal to `gameVersion`; the error carries whatever inheritsFrom text
    // was found.
    if (document.TypeOf("inheritsFrom") != JsonValueType::Text ||
        document.GetText("inheritsFrom") != gameVersion) {
        return MakeError("the Fabric profile does not inherit from " + std::string(gameVersion),
                         document.GetText("inheritsFrom"));
    }
    if (document.TypeOf("mainClass") != JsonValueType::Text ||
        document.GetText("mainClass").empty()) {
        return MakeError("the Fabric profile has no main class", profile.id);
    }
    const JsonValueType libraries = document.TypeOf("libraries");
    // A missing libraries member is accepted, but one of any other type than an array is refused.
    if (libraries != JsonValueType::Array && libraries != JsonValueType::Nothing) {
        return MakeError("the Fabric profile's libraries are not a list", profile.id);
    }
    const int count = document.Count("libraries");
    for (int i = 0; i < count; ++i) {
        const std::string name = Entry("libraries", i, "name");
        const std::string url = Entry("libraries", i, "url");
        if (document.TypeOf(name) != JsonValueType::Text || document.GetText(name).empty()) {
            return MakeError("a library of the Fabric profile has no name", profile.id);
        }
        const JsonValueType urlType = document.TypeOf(url);
        if (urlType != JsonValueType::Nothing &&
            (urlType != JsonValueType::Text || !HttpAddress(document.GetText(url)))) {
            return MakeError(
                "a library of the Fabric profile comes from an address that is not "
                "http or https",
                document.GetText(name) + " " + document.GetText(url));
        }
    }
    // The text is kept as received, not rebuilt from the parsed document.
    profile.text = std::string(text);
    return profile;
}

std::string UrlPathSegment(std::string_view part) {
    return PercentEncode(part);
}

}  // namespace tavrin
