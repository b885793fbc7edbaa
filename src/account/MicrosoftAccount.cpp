/*
 * Settles the Microsoft account's player for a launch, from the secret store, a refresh token or a
 * device login. MicrosoftSessionForLaunch tries these in that order: a stored Minecraft token with
 * enough time left, then a refresh with a stored refresh token of the same client id, then
 * DeviceLogin. Both paths that get new tokens end in FinishSignIn, which writes the refresh token
 * and then the Minecraft session to the store as JSON objects.
 */
#include "account/MicrosoftAccount.h"

#include "common/JsonDocument.h"
#include "platform/SecretStore.h"

#include <chrono>

namespace tavrin {
namespace {

std::int64_t Now(const MicrosoftLoginOptions& options) {
    // A clock given in the options takes precedence; otherwise whole seconds since the epoch from
    // the system clock.
    if (options.now) {
        return options.now();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Result<MicrosoftServices> Services(const SettingsFile& settings,
                                   const MicrosoftLoginOptions& options) {
    auto hosts = ReadMicrosoftHosts(settings);
    if (!hosts) {
        return hosts.GetError();
    }
    MicrosoftServices services;
    services.hosts = std::move(hosts).Value();
    services.clientId = MicrosoftClientId(settings);
    services.transport = options.transport;
    // The hosts are read first, so a bad host setting is reported before a missing client id.
    if (services.clientId.empty()) {
        return MakeError(kNoMicrosoftClientIdText);
    }
    return services;
}

// The refresh token belongs to the application that got it: one of another client id is of
// no use (and is never sent to it).
struct StoredRefresh {
    std::string clientId;
    std::string refreshToken;
};

std::optional<StoredRefresh> LoadRefresh(SecretStore& store) {
    auto secret = store.Lookup(kMicrosoftSecretService, kMicrosoftRefreshEntry);
    if (!secret || !secret.Value()) {
        return std::nullopt;
    }
    JsonDocument document;
    if (!document.Parse(*secret.Value())) {
        return std::nullopt;
    }
    StoredRefresh refresh{document.GetText("clientId"), document.GetText("refreshToken")};
    if (refresh.refreshToken.empty()) {
        return std::nullopt;
    }
    return refresh;
}

Result<void> StoreRefresh(SecretStore& store, const std::string& clientId,
                          const std::string& refreshToken) {
    JsonDocument document;
    document.Reset(static_cast<int>(JsonValueType::Object));
    document.SetText("clientId", clientId);
    document.SetText("refreshToken", refreshToken);
    return store.Store(kMicrosoftSecretService, kMicrosoftRefreshEntry, document.ToText(),
                       "Tavrin Launcher: Microsoft refresh token");
}

Result<void> StoreSession(SecretStore& store, const MinecraftSignIn& signIn) {
    JsonDocument document;
    document.Reset(static_cast<int>(JsonValueType::Object));
    document.SetText("name", signIn.playerName);
    document.SetText("uuid", signIn.uuid);
    document.SetText("accessToken", signIn.accessToken);
    // The expiry goes in through SetValue from its decimal text, not SetText;
    // StoredMinecraftSession accepts the entry only when expiresAt reads back as a JSON number.
    document.SetValue("expiresAt", std::to_string(signIn.expiresAt));
    document.SetText("xuid", signIn.xuid);
    return store.Store(kMicrosoftSecretService, kMicrosoftSessionEntry, document.ToText(),
                       "Tavrin Launcher: Minecraft token of " + signIn.playerName);
}

// The chain after Microsoft's tokens, then both tokens into the store. A store that cannot
// keep them does not stop the launch: the tokens then stay in memory only, and `notKept` says
// why the next launch asks again.
Result<MinecraftSignIn> FinishSignIn(const MicrosoftServices& services, SecretStore& store,
                                     const MicrosoftTokens& tokens,
                                     const std::string& earlierRefreshToken, std::int64_t now) {
    // The rotated refresh token replaces the old one at once: the old one may stop working
    // even when the rest of the chain fails.
    const std::string& refresh =
        tokens.refreshToken.empty() ? earlierRefreshToken : tokens.refreshToken;
    Result<void> kept;
    if (!refresh.empty()) {
        kept = StoreRefresh(store, services.clientId, refresh);
    }
    auto signIn = SignInToMinecraft(services, tokens.accessToken, now);
    if (!signIn) {
        return signIn;
    }
    if (kept) {
        // The session is stored only while no store error has occurred, so the error described
        // below is the first one.
        kept = StoreSession(store, signIn.Value());
    }
    // A failure to store either entry is reported through notKept with the store's error
    // description, while the sign-in itself is still returned.
    if (!kept) {
        signIn.Value().notKept = "无法把微软账号的令牌存入系统的密钥环（" +
                                 kept.GetError().Describe() + "），下次启动需要重新登录。";
    }
    return signIn;
}

Result<MinecraftSignIn> DeviceLogin(const MicrosoftServices& services, SecretStore& store,
                                    const MicrosoftLoginOptions& options) {
    // Without a way to show the code the player could not complete the login, so it fails before
    // any request.
    if (!options.showCode) {
        return MakeError("没有已登录的微软账号，请先登录。");
    }
    auto code = RequestDeviceCode(services);
    if (!code) {
        return code.GetError();
    }
    options.showCode(code.Value());
    // A local LoginCancel that is never cancelled is used when the options give none, so
    // PollDeviceCode always gets a reference; it lives until this function returns.
    LoginCancel never;
    LoginCancel& cancel = options.cancel ? *options.cancel : never;
    auto tokens = PollDeviceCode(services, code.Value(), cancel);
    if (!tokens) {
        return tokens.GetError();
    }
    return FinishSignIn(services, store, tokens.Value(), {}, Now(options));
}

}  // namespace

std::optional<MinecraftSignIn> StoredMinecraftSession(SecretStore& store) {
    auto secret = store.Lookup(kMicrosoftSecretService, kMicrosoftSessionEntry);
    if (!secret || !secret.Value()) {
        return std::nullopt;
    }
    JsonDocument document;
    if (!document.Parse(*secret.Value()) || document.TypeOf("expiresAt") != JsonValueType::Number) {
        return std::nullopt;
    }
    MinecraftSignIn signIn;
    signIn.playerName = document.GetText("name");
    signIn.uuid = document.GetText("uuid");
    signIn.accessToken = document.GetText("accessToken");
    signIn.expiresAt = static_cast<std::int64_t>(document.GetNumber("expiresAt"));
    signIn.xuid = document.GetText("xuid");
    if (signIn.playerName.empty() || signIn.uuid.empty() || signIn.accessToken.empty()) {
        return std::nullopt;
    }
    return signIn;
}

Result<MinecraftSignIn> MicrosoftSessionForLaunch(const SettingsFile& settings, SecretStore& store,
                                                  const MicrosoftLoginOptions& options) {
    const std::int64_t now = Now(options);
    if (auto stored = StoredMinecraftSession(store);
        stored && stored->expiresAt - now > kMinecraftTokenMarginSeconds) {
        return *stored;
    }
    auto services = Services(settings, options);
    if (!services) {
        return services.GetError();
    }
    if (auto refresh = LoadRefresh(store);
        refresh && refresh->clientId == services.Value().clientId) {
        bool refused = false;
        auto tokens = RefreshMicrosoftTokens(services.Value(), refresh->refreshToken, &refused);
        if (tokens) {
            // The stored token is passed so FinishSignIn keeps it when the answer brings no
            // rotated one.
            return FinishSignIn(services.Value(), store, tokens.Value(), refresh->refreshToken,
                                now);
        }
        // Only an explicit refusal forgets the account; any other failure returns the error and
        // leaves the stored tokens in place.
        if (!refused) {
            return tokens.GetError();
        }
        // A revoked or expired refresh token is no use again: forget it, then log in anew.
        static_cast<void>(ForgetMicrosoftAccount(store));
        // Without showCode no device login can follow, so the refusal's error is returned.
        if (!options.showCode) {
            return tokens.GetError();
        }
    }
    return DeviceLogin(services.Value(), store, options);
}

Result<MinecraftSignIn> MicrosoftDeviceLogin(const SettingsFile& settings, SecretStore& store,
                                             const MicrosoftLoginOptions& options) {
    auto services = Services(settings, options);
    if (!services) {
        return services.GetError();
    }
    return DeviceLogin(services.Value(), store, options);
}

Result<void> ForgetMicrosoftAccount(SecretStore& store) {
    // Both entries are cleared before either result is checked, so a failure on the session entry
    // still removes the refresh token; the session's error is reported first.
    auto session = store.Clear(kMicrosoftSecretService, kMicrosoftSessionEntry);
    auto refresh = store.Clear(kMicrosoftSecretService, kMicrosoftRefreshEntry);
    if (!session) {
        return session;
    }
    return refresh;
}

}  // namespace tavrin
