/*
 * Chooses the authlib-injector jar. A path named in the settings wins and is only checked for
 * being a regular file. Otherwise the program directory is scanned for regular files named
 * "authlib-injector…jar" with the case ignored. Those names are sorted with a digit-aware
 * comparison and the last is taken as the highest version. An empty string means none was found.
 */
#include "account/AgentJarPlace.h"

#include "platform/FileCalls.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/Text.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

namespace tavrin {
namespace {

// Names compared with runs of digits taken as numbers, so "1.2.10" comes after "1.2.9".
bool VersionLess(const std::string& a, const std::string& b) {
    // Example "1.2.9" against "1.2.10": the runs "1" and "2" are equal, then "9" is shorter than
    // "10", so the result is true.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (digitA && digitB) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) {
                ++endA;
            }
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) {
                ++endB;
            }
            std::string numberA = a.substr(i, endA - i);
            std::string numberB = b.substr(j, endB - j);
            // The min handles an all-zero run, where find_first_not_of gives npos: the run is
            // erased whole, so "000" equals "0".
            numberA.erase(0, std::min(numberA.find_first_not_of('0'), numberA.size()));
            numberB.erase(0, std::min(numberB.find_first_not_of('0'), numberB.size()));
            // Once leading zeros are gone, a shorter run is a smaller number, and runs of equal
            // length compare as text.
            if (numberA.size() != numberB.size()) {
                return numberA.size() < numberB.size();
            }
            if (numberA != numberB) {
                return numberA < numberB;
            }
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j]) {
            return a[i] < b[j];
        }
        ++i;
        ++j;
    }
    // With an equal prefix, the name with less left over is smaller: "jar" comes before "jar1".
    return a.size() - i < b.size() - j;
}

}  // namespace

Result<std::string> FindAuthlibInjectorJar(const SettingsFile& settings,
                                           const std::string& programDirectory) {
    namespace fs = std::filesystem;
    std::error_code error;
    const std::string named = TrimBlanks(settings.ReadSetting(kAuthlibInjector));
    if (!named.empty()) {
        // The error_code form does not throw, and a failed check is reported with the named path.
        if (!fs::is_regular_file(FilesystemPath(named), error)) {
            return MakeError("the AuthlibInjector setting names no file", named);
        }
        return named;
    }
    std::vector<std::string> jars;
    // A missing directory fails at construction, so the loop never runs and "" is returned. An
    // error during iteration stops it but keeps the jars found so far.
    for (fs::directory_iterator it(FilesystemPath(programDirectory), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = Utf8PathText(it->path().filename());
        if (StartsWith(name, "authlib-injector", true) && EndsWith(name, ".jar", true) &&
            it->is_regular_file(error)) {
            jars.push_back(name);
        }
    }
    if (jars.empty()) {
        return std::string();
    }
    std::sort(jars.begin(), jars.end(), VersionLess);
    // Only file names were sorted, so the directory is joined back on here.
    return Utf8PathText(FilesystemPath(programDirectory) / FilesystemPath(jars.back()));
}

}  // namespace tavrin
