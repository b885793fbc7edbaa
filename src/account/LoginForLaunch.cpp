#include "account/LoginForLaunch.h"

#include "account/AccountLogin.h"
#include "account/RememberedPassword.h"
#include "account/ServiceEndpoints.h"
#include "common/Text.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

namespace tavrin {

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
    result.status =
        AuthenticateAccount(eMail, password, AuthenticateUrl(settings), session, transport);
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
