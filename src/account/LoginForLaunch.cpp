#include "account/LoginForLaunch.h"

#include "account/AccountLogin.h"
#include "account/RememberedPassword.h"
#include "account/ServiceEndpoints.h"
#include "common/Text.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

namespace tavrin {

bool LaunchLoginResult::Succeeded() const {
    return attempted && status == kLoginSucceeded;
}

std::string AuthenticateForLaunch(std::string_view userName, std::string_view password,
                                  std::string_view authUrl, LaunchSession& session,
                                  const HttpTransportOptions& transport) {
    // AuthenticateAccount judges success by what the session holds afterwards: with the
    // identity of an earlier login still in it, a broken or empty answer would pass as a
    // good one. Cleared first, only this answer can make the login succeed.
    session.ClearIdentity();
    std::string status = AuthenticateAccount(userName, password, authUrl, session, transport);
    if (status != kLoginSucceeded) {
        session.ClearIdentity();  // an answer may have filled part of it
    }
    return status;
}

LaunchLoginResult LoginForLaunch(const SettingsFile& settings, SecretStore& store,
                                 const LaunchLogin& login, LaunchSession& session,
                                 const HttpTransportOptions& transport) {
    std::string eMail =
        TrimBlanks(login.userName.empty() ? settings.ReadSetting(kUser) : login.userName);
    if (eMail.empty()) {
        return {};
    }
    std::string password = login.password
                               ? *login.password
                               : RecallPassword(settings, store, AuthServerHost(settings), eMail);
    if (password.empty()) {
        return {};
    }
    LaunchLoginResult result;
    result.attempted = true;
    result.secretToMask = password;
    AccountServiceCache services;  // one run of the command line asks the service once
    ServiceLoginResult outcome = LoginAtAccountService(settings, services, eMail, password,
                                                       login.characterName, session, transport);
    result.status = std::move(outcome.status);
    result.service = std::move(outcome.service);
    if (outcome.pending) {
        result.characters = std::move(outcome.pending->profiles);
    }
    return result;
}

std::optional<std::string> ReadPasswordLine(std::istream& in) {
    std::string line;
    if (!std::getline(in, line) && line.empty()) {
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

}  // namespace tavrin
