/*
 * Implements AccountModule by calling the account functions in this process against the settings
 * file, one secret store, one HTTP transport and a LaunchSession. Each successful login writes its
 * player into m_session, and Session() hands out a snapshot of it for the launch. A login at an
 * account service that returns several characters keeps them in m_pending until ChooseCharacter
 * takes one. That slot and the shared secret store each have a mutex, so these calls may come from
 * different threads.
 */
#include "frontend/DirectAccountModule.h"

#include <chrono>
#include <mutex>

#include "account/AccountLogin.h"
#include "account/AgentJarPlace.h"
#include "account/LoginForLaunch.h"
#include "account/MicrosoftAccount.h"
#include "account/MicrosoftEndpoints.h"
#include "account/OfflinePlayer.h"
#include "account/RememberedPassword.h"
#include "account/ServiceEndpoints.h"
#include "account/ServiceLogin.h"
#include "common/Text.h"
#include "platform/SecretStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"

namespace tavrin {
namespace {

class DirectAccountModule final : public AccountModule {
  public:
    explicit DirectAccountModule(AccountModuleSetup setup) : m_setup(std::move(setup)) {
        m_transport.trustedCaFile = m_setup.trustedCaFile;
    }

    LoginOutcome Authenticate(const std::string& eMail, const std::string& password) override {
        // Without AccountService this is the login at AuthServer, as it always was.
        ServiceLoginResult login = LoginAtAccountService(Settings(), m_services, eMail, password,
                                                         "", m_session, m_transport);
        LoginOutcome outcome;
        outcome.status = login.status;
        outcome.succeeded = login.Succeeded();
        // The player name is read back from the session after the call, not from the login result.
        outcome.playerName = m_session.Snapshot().playerName;
        if (login.pending) {
            // Several characters: their names go out in order, so ChooseCharacter's index refers
            // to this list.
            for (const GameProfile& character : login.pending->profiles) {
                outcome.characters.push_back(character.name);
            }
        }
        // The new result replaces any earlier pending login, and clears it when this login left
        // none.
        std::lock_guard lock(m_pendingMutex);
        m_pending = std::move(login.pending);
        return outcome;
    }

    LoginOutcome ChooseCharacter(int index) override {
        std::optional<PendingCharacterLogin> pending;
        {
            std::lock_guard lock(m_pendingMutex);
            // Swapping the slot out makes a pending login usable once: a second call, or one
            // without an Authenticate before it, finds nothing and fails.
            pending.swap(m_pending);
        }
        LoginOutcome outcome;
        // Example: three characters accept 0 to 2; -1 or 3 fail with kLoginFailed, and the pending
        // login is gone all the same.
        if (!pending || index < 0 || static_cast<std::size_t>(index) >= pending->profiles.size()) {
            outcome.status = kLoginFailed;
            return outcome;
        }
        outcome.status = tavrin::ChooseCharacter(Settings(), *pending, pending->profiles[index],
                                                 m_session, m_transport);
        outcome.succeeded = outcome.status == kLoginSucceeded;
        outcome.playerName = m_session.Snapshot().playerName;
        return outcome;
    }

    AccountServiceView FindAccountService() override {
        AccountServiceView view;
        const std::string address = Settings().ReadSetting(kAccountService);
        // A blank address means no account service: the view stays empty, as it also does when
        // Find fails.
        if (TrimBlanks(address).empty()) {
            return view;
        }
        Result<AccountServiceInfo> found = m_services.Find(address, m_transport);
        if (found) {
            view.serverName = found.Value().serverName;
            view.apiRoot = found.Value().apiRoot;
            view.nonEmailLogin = found.Value().nonEmailLogin;
        }
        return view;
    }

    Result<AuthlibAgent> AgentForLaunch() override {
        const std::string address = Settings().ReadSetting(kAccountService);
        if (TrimBlanks(address).empty()) {
            // No service is set: a default agent is returned, not an error.
            return AuthlibAgent{};
        }
        // The service the login used (found then, so not asked again): the agent points the
        // game at it when a jar is there.
        Result<AccountServiceInfo> service = m_services.Find(address, m_transport);
        // A failed lookup or a missing jar is returned as the error, for the launch to report.
        if (!service) {
            return service.GetError();
        }
        Result<std::string> jar = FindAuthlibInjectorJar(Settings(), m_setup.programDirectory);
        if (!jar) {
            return jar.GetError();
        }
        return AuthlibAgent{jar.Value(), service.Value().apiRoot, service.Value().metadata};
    }

    std::string RecallPassword(const std::string& eMail) override {
        std::lock_guard lock(m_secretsMutex);
        // Passwords are kept per auth server host, read from settings, and e-mail.
        return tavrin::RecallPassword(Settings(), m_secrets, AuthServerHost(Settings()), eMail);
    }

    bool RememberPassword(const std::string& eMail, const std::string& password) override {
        std::lock_guard lock(m_secretsMutex);
        // Only whether it worked comes back; the error itself is dropped.
        return tavrin::RememberPassword(Settings(), m_secrets, AuthServerHost(Settings()), eMail,
                                        password)
            .Ok();
    }

    LaunchSessionValues Session() override { return m_session.Snapshot(); }

    std::optional<StoredMicrosoftPlayer> StoredMicrosoft() override {
        std::lock_guard lock(m_secretsMutex);
        // Only the stored session's name and UUID go out; the rest stays in this module.
        std::optional<MinecraftSignIn> stored = StoredMinecraftSession(m_secrets);
        if (!stored) {
            return std::nullopt;
        }
        return StoredMicrosoftPlayer{stored->playerName, stored->uuid};
    }

    AccountSignIn MicrosoftSignIn(bool newDeviceLogin,
                                  const std::function<void(const DeviceCode&)>& showCode,
                                  LoginCancel& cancel) override {
        MicrosoftLoginOptions options;
        options.showCode = showCode;
        options.cancel = &cancel;
        options.transport = m_transport;
        AccountSignIn outcome;
        // Host warnings are gathered first but kept only if the login succeeds; a failure clears
        // them and reports just the error.
        if (auto hosts = ReadMicrosoftHosts(Settings())) {
            outcome.warnings = hosts.Value().warnings;
        }
        // The login's own store: its polling may last minutes, and the password entries of
        // the other store stay usable meanwhile.
        SecretStore secrets;
        Result<MinecraftSignIn> signIn =
            newDeviceLogin ? MicrosoftDeviceLogin(Settings(), secrets, options)
                           : MicrosoftSessionForLaunch(Settings(), secrets, options);
        if (!signIn) {
            outcome.warnings.clear();
            outcome.status = signIn.GetError().Describe();
            return outcome;
        }
        const MinecraftSignIn& player = signIn.Value();
        // A non-empty notKept is shown among the warnings; the login still counts as a success.
        if (!player.notKept.empty()) {
            outcome.warnings.push_back(player.notKept);
        }
        // The session's player changes only on success, with its token and xuid.
        m_session.SetMicrosoftProfile(player.playerName, player.uuid, player.accessToken,
                                      player.xuid);
        outcome.succeeded = true;
        outcome.playerName = player.playerName;
        outcome.uuid = player.uuid;
        return outcome;
    }

    Result<void> ForgetMicrosoftAccount() override {
        std::lock_guard lock(m_secretsMutex);
        return tavrin::ForgetMicrosoftAccount(m_secrets);
    }

    void StartOfflineSession(const std::string& name, const std::string& uuid) override {
        // Each offline start gets a new access token.
        m_session.SetOfflineProfile(name, uuid, NewOfflineAccessToken());
    }

  private:
    // The setup's settings pointer is dereferenced on every call, so it must be set.
    const SettingsFile& Settings() const { return *m_setup.settings; }

    AccountModuleSetup m_setup;
    HttpTransportOptions m_transport;
    LaunchSession m_session;
    // The account services found in this run, and a login waiting for the player's character
    // (its tokens in memory only).
    AccountServiceCache m_services;
    // Guards m_pending, which Authenticate fills and ChooseCharacter empties.
    std::mutex m_pendingMutex;
    std::optional<PendingCharacterLogin> m_pending;
    std::mutex m_secretsMutex;  // one secret-store call at a time
    SecretStore m_secrets;
};

}  // namespace

// The module keeps its own copy of the setup; the returned pointer is its only owner.
std::unique_ptr<AccountModule> MakeDirectAccountModule(AccountModuleSetup setup) {
    return std::make_unique<DirectAccountModule>(std::move(setup));
}

}  // namespace tavrin
