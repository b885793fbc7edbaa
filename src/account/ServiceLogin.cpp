#include "account/ServiceLogin.h"

#include "account/AccountLogin.h"
#include "account/LoginForLaunch.h"
#include "account/ServiceEndpoints.h"
#include "common/Text.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tavrin {
namespace {

// Names compared with runs of digits taken as numbers, so "1.2.10" comes after "1.2.9".
bool VersionLess(const std::string& a, const std::string& b) {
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
            numberA.erase(0, std::min(numberA.find_first_not_of('0'), numberA.size()));
            numberB.erase(0, std::min(numberB.find_first_not_of('0'), numberB.size()));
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
    return a.size() - i < b.size() - j;
}

}  // namespace

bool ServiceLoginResult::Succeeded() const {
    return status == kLoginSucceeded;
}

ServiceLoginResult LoginAtAccountService(const SettingsFile& settings,
                                         AccountServiceCache& services, std::string_view eMail,
                                         std::string_view password, std::string_view characterName,
                                         LaunchSession& session,
                                         const HttpTransportOptions& transport) {
    ServiceLoginResult result;
    const std::string address = TrimBlanks(settings.ReadSetting(kAccountService));
    if (address.empty()) {
        result.status =
            AuthenticateForLaunch(eMail, password, AuthenticateUrl(settings), session, transport);
        return result;
    }
    Result<AccountServiceInfo> found = services.Find(address, transport);
    if (!found) {
        session.ClearIdentity();
        result.status = std::string(kServiceUnreachable) + found.GetError().Describe();
        return result;
    }
    result.service = found.Value();
    const std::string& root = result.service->apiRoot;
    if (settings.ReadSetting(kAccountServiceRoot) != root) {
        // Only what a start without network knows depends on it: a settings file that cannot
        // be written costs nothing now, and the next login tries again.
        static_cast<void>(settings.WriteSetting(kAccountServiceRoot, root));
    }
    std::string authServer = TrimBlanks(settings.ReadSetting(kAuthServer));
    while (EndsWith(authServer, "/")) {
        authServer.pop_back();
    }
    if (authServer.empty()) {
        authServer = root + "/authserver";
    }
    CharacterWish wish{std::string(characterName), settings.ReadSetting(kAccountProfile)};
    CharacterLoginResult login =
        AuthenticateWithCharacters(eMail, password, authServer, wish, session, transport);
    if (login.Succeeded() && !login.chosen.id.empty() && login.chosen.id != wish.rememberedId) {
        static_cast<void>(settings.WriteSetting(kAccountProfile, login.chosen.id));
    }
    result.status = std::move(login.status);
    result.pending = std::move(login.pending);
    return result;
}

std::string ChooseCharacter(const SettingsFile& settings, const PendingCharacterLogin& pending,
                            const GameProfile& profile, LaunchSession& session,
                            const HttpTransportOptions& transport) {
    std::string status = RefreshWithCharacter(pending, profile, session, transport);
    if (status == kLoginSucceeded) {
        // Remembering is a convenience: the launch goes on when the file cannot be written.
        static_cast<void>(settings.WriteSetting(kAccountProfile, profile.id));
    }
    return status;
}

Result<std::string> FindAuthlibInjectorJar(const SettingsFile& settings,
                                           const std::string& programDirectory) {
    namespace fs = std::filesystem;
    std::error_code error;
    const std::string named = TrimBlanks(settings.ReadSetting(kAuthlibInjector));
    if (!named.empty()) {
        if (!fs::is_regular_file(named, error)) {
            return MakeError("the AuthlibInjector setting names no file", named);
        }
        return named;
    }
    std::vector<std::string> jars;
    for (fs::directory_iterator it(programDirectory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (StartsWith(name, "authlib-injector", true) && EndsWith(name, ".jar", true) &&
            it->is_regular_file(error)) {
            jars.push_back(name);
        }
    }
    if (jars.empty()) {
        return std::string();
    }
    std::sort(jars.begin(), jars.end(), VersionLess);
    return (fs::path(programDirectory) / jars.back()).string();
}

}  // namespace tavrin
