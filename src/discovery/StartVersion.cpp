/*
 * Chooses the installed version the main window selects first, ranking versions by release time.
 * StartVersionIndex prefers the last-launched id, then a stored index, then NewestLeafVersion.
 * NewestLeafVersion collects every id some manifest names in inheritsFrom and ranks the remaining
 * ids by AgeOf. AgeOf uses ParseReleaseTime on releaseTime, else the manifest's modification time.
 */
#include "discovery/StartVersion.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

#include "common/JsonDocument.h"
#include "settings/SettingsFile.h"

namespace tavrin {
namespace {

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long year, unsigned month, unsigned day) {
    // Years are counted from March, so February ends the year and its leap day needs no special
    // case.
    year -= month <= 2 ? 1 : 0;
    // Floor division for negative years too: year -1 gives (-1 - 399) / 400 = -1.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Months are renumbered March = 0 to February = 11. (153 * m + 2) / 5 is the days before month
    // m, so 2023-06-12 gives m = 3, 461 / 5 = 92, and dayOfYear 103.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the result for 1970-01-01 before the subtraction, so the epoch maps to 0.
    // 2023-06-12 gives 5 * 146097 + 8503 - 719468 = 19520.
    return era * 146097 + static_cast<long long>(dayOfEra) - 719468;
}

// The number of `count` digits at `at`, or -1.
int Digits(const std::string& text, std::size_t at, std::size_t count) {
    // Bounds are checked before any character is read, so a text shorter than at + count yields
    // -1.
    if (at + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The time a version is ranked by. It stays 0 when neither time can be read, so such a version
// ranks below any version dated after 1970.
struct VersionAge {
    std::string id;
    long long seconds = 0;  // release time, or the manifest's modification time
};

VersionAge AgeOf(const GameContext& context, const std::string& id, const GameFiles& files) {
    VersionAge age{id, 0};
    const std::string manifest = context.ManifestPath(id);
    if (std::optional<std::string> bytes = files.ReadBytes(manifest)) {
        JsonDocument document;
        if (document.Parse(*bytes) &&
            ParseReleaseTime(document.GetText("releaseTime"), age.seconds)) {
            return age;
        }
    }
    std::error_code error;
    // The error_code overload does not throw. A missing manifest leaves seconds at 0.
    const auto written = std::filesystem::last_write_time(files.HostPath(manifest), error);
    if (!error) {
        // Converted to the system clock so that file times count from the same epoch as parsed
        // release times.
        const auto sinceEpoch = std::chrono::file_clock::to_sys(written);
        age.seconds =
            std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch.time_since_epoch()).count();
    }
    return age;
}

}  // namespace

bool ParseReleaseTime(const std::string& text, long long& seconds) {
    const int year = Digits(text, 0, 4);
    const int month = Digits(text, 5, 2);
    const int day = Digits(text, 8, 2);
    const int hour = Digits(text, 11, 2);
    const int minute = Digits(text, 14, 2);
    const int second = Digits(text, 17, 2);
    // Every field is parsed before this test. Because of short-circuiting, text[4] to text[16] are
    // read only when second >= 0, which needs a text of at least 19 characters. A value of 60
    // admits a leap second.
    if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 60 || text[4] != '-' ||
        text[7] != '-' || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' ||
        text[16] != ':') {
        return false;
    }
    std::size_t at = 19;
    // A fraction's digits are skipped, not added, so the result stays in whole seconds.
    if (at < text.size() && text[at] == '.') {
        do {
            ++at;
        } while (at < text.size() && text[at] >= '0' && text[at] <= '9');
    }
    long long offset = 0;
    if (at < text.size() && text[at] == 'Z') {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int offsetHours = Digits(text, at + 1, 2);
        // The colon is optional: "+05:30" and "+0530" both parse.
        const bool colon = at + 3 < text.size() && text[at + 3] == ':';
        const int offsetMinutes = Digits(text, at + (colon ? 4 : 3), 2);
        if (offsetHours < 0 || offsetMinutes < 0) {
            return false;
        }
        // "+05:30" gives 19800. It is subtracted below, so the time is converted to UTC.
        offset = (offsetHours * 60LL + offsetMinutes) * 60 * (text[at] == '-' ? -1 : 1);
        at += colon ? 6 : 5;
    }
    // Any text left over, such as a second offset, rejects the whole time.
    if (at != text.size()) {
        return false;
    }
    // "2023-06-12T13:25:51+00:00" gives 19520 * 86400 + 48351 = 1686576351.
    seconds =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
        hour * 3600LL + minute * 60LL + second - offset;
    return true;
}

std::string NewestLeafVersion(const GameContext& context, const std::vector<std::string>& versions,
                              const GameFiles& files) {
    std::set<std::string> parents;
    for (const std::string& id : versions) {
        if (std::optional<std::string> bytes = files.ReadBytes(context.ManifestPath(id))) {
            JsonDocument document;
            if (document.Parse(*bytes)) {
                const std::string parent = document.GetText("inheritsFrom");
                // A manifest naming itself is ignored, so it does not remove itself from the
                // leaves.
                if (!parent.empty() && parent != id) {
                    parents.insert(parent);
                }
            }
        }
    }
    std::vector<VersionAge> leaves;
    for (const std::string& id : versions) {
        if (parents.count(id) == 0) {
            leaves.push_back(AgeOf(context, id, files));
        }
    }
    if (leaves.empty()) {
        // Every version is some other's parent (a loop): the newest of them all.
        for (const std::string& id : versions) {
            leaves.push_back(AgeOf(context, id, files));
        }
    }
    const auto newest = std::max_element(
        leaves.begin(), leaves.end(), [](const VersionAge& a, const VersionAge& b) {
            // Equal times fall back to comparing ids, so the greater id wins and the pick does not
            // depend on list order.
            return a.seconds != b.seconds ? a.seconds < b.seconds : a.id < b.id;
        });
    return newest == leaves.end() ? std::string() : newest->id;
}

int StartVersionIndex(const GameContext& context, const std::vector<std::string>& versions,
                      const std::string& lastVersion, const std::string& storedSelection,
                      const GameFiles& files) {
    if (versions.empty()) {
        return -1;
    }
    const auto indexOf = [&versions](const std::string& id) {
        const auto found = std::find(versions.begin(), versions.end(), id);
        return found == versions.end() ? -1 : static_cast<int>(found - versions.begin());
    };
    // std::find returns the first match, so a duplicated id selects its first entry.
    if (!lastVersion.empty() && indexOf(lastVersion) >= 0) {
        return indexOf(lastVersion);
    }
    if (!storedSelection.empty()) {
        const int stored = ReadIntegerSetting(storedSelection);
        // A stored index outside the list falls through to the newest leaf.
        if (stored >= 0 && stored < static_cast<int>(versions.size())) {
            return stored;
        }
    }
    // versions is not empty here, so NewestLeafVersion returns one of its ids and the index is
    // found.
    return indexOf(NewestLeafVersion(context, versions, files));
}

}  // namespace tavrin
