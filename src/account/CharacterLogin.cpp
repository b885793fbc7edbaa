/*
 * Logs in at an account service that may offer several characters. AuthenticateWithCharacters
 * posts to "/authenticate", and an answer with a selected profile fills the session directly. An
 * answer with only a token and available profiles either picks the wished character and calls
 * RefreshWithCharacter, or returns kChooseCharacter with a PendingCharacterLogin that the caller
 * later passes to RefreshWithCharacter. Both entry points clear the session's identity first and
 * set it only on success.
 */
#include "account/CharacterLogin.h"

#include "account/AccountLogin.h"
#include "common/JsonDocument.h"
#include "common/Text.h"

#include <utility>

namespace tavrin {
namespace {

JsonDocument PostJson(const std::string& url, const JsonDocument& body,
                      const HttpTransportOptions& transport) {
    HttpRequest request;
    request.url = url;
    request.method = kHttpPost;
    request.body = body.ToText();
    request.headers = "Content-Type:application/json";
    request.timeoutSeconds = 10;
    request.transport = transport;
    HttpExchange exchange;
    // A failed exchange gives empty text, which parses to nothing: every read is then empty.
    JsonDocument response;
    // The parse result is ignored on purpose: a failed parse leaves an empty document, and each
    // read then gives "".
    static_cast<void>(response.Parse(SendHttpRequest(request, exchange)));
    return response;
}

// The status text of an answer carrying "error", the same texts AuthenticateAccount gives.
std::string ErrorStatus(const JsonDocument& response) {
    const std::string error = response.GetText("error");
    if (error == "ForbiddenOperationException" || error == "IllegalArgumentException") {
        return response.GetText("errorMessage");
    }
    return kLoginUnknownError;
}

// The selected character, the token and the first user property of a good answer.
bool FillSession(const JsonDocument& response, LaunchSession& session) {
    const std::string name = response.GetText("selectedProfile.name");
    const std::string id = response.GetText("selectedProfile.id");
    const std::string token = response.GetText("accessToken");
    // All three values are checked before anything is written, so a partial answer leaves the
    // session unchanged.
    if (name.empty() || id.empty() || token.empty()) {
        return false;
    }
    session.SetProfile(name, id, token);
    if (response.Count("user.properties") >= 1) {
        session.SetUserProperties("{" + response.GetText("user.properties[0].name", true) + ":[" +
                                  response.GetText("user.properties[0].value", true) + "]}");
    }
    return true;
}

}  // namespace

bool CharacterLoginResult::Succeeded() const {
    return status == kLoginSucceeded;
}

std::optional<GameProfile> FindCharacter(const std::vector<GameProfile>& profiles,
                                         std::string_view name) {
    // An exact match is searched first, then one ignoring ASCII case, and the first in list order
    // wins. For profiles "Alex" and "alex", the name "alex" finds the second and "ALEX" finds the
    // first.
    for (const GameProfile& profile : profiles) {
        if (profile.name == name) {
            return profile;
        }
    }
    for (const GameProfile& profile : profiles) {
        if (ToLowerAscii(profile.name) == ToLowerAscii(name)) {
            return profile;
        }
    }
    return std::nullopt;
}

CharacterLoginResult AuthenticateWithCharacters(std::string_view userName,
                                                std::string_view password,
                                                std::string_view authServer,
                                                const CharacterWish& wish, LaunchSession& session,
                                                const HttpTransportOptions& transport) {
    // Cleared up front so that every return other than success leaves no identity from an earlier
    // login.
    session.ClearIdentity();
    JsonDocument request;
    request.Reset(static_cast<int>(JsonValueType::Object));
    request.SetValue("agent", "{}");
    request.SetText("agent.name", "Minecraft");
    request.SetValue("agent.version", "1");
    request.SetText("username", userName);
    request.SetText("password", password);
    request.SetValue("requestUser", "true");
    const JsonDocument response =
        PostJson(std::string(authServer) + "/authenticate", request, transport);

    CharacterLoginResult result;
    // An "error" outranks everything else in the answer.
    if (!response.GetText("error").empty()) {
        result.status = ErrorStatus(response);
        return result;
    }
    // A selected profile means the service chose the character itself; if FillSession refuses it,
    // the result is kLoginFailed.
    if (!response.GetText("selectedProfile.name").empty()) {
        result.status = FillSession(response, session) ? kLoginSucceeded : kLoginFailed;
        if (!result.Succeeded()) {
            session.ClearIdentity();
        }
        return result;
    }
    // With neither a profile nor a token, the answer is not a login, and an empty answer lands
    // here too.
    if (response.GetText("accessToken").empty()) {
        result.status = kLoginFailed;  // no answer, or one that is not a login
        return result;
    }
    PendingCharacterLogin pending;
    pending.authServer = std::string(authServer);
    pending.accessToken = response.GetText("accessToken");
    pending.clientToken = response.GetText("clientToken");
    const int count = response.Count("availableProfiles");
    for (int i = 0; i < count; ++i) {
        const std::string at = "availableProfiles[" + std::to_string(i) + "]";
        GameProfile profile{response.GetText(at + ".id"), response.GetText(at + ".name")};
        // Entries lacking an id or a name are dropped; if all are dropped the result is
        // kNoCharacter.
        if (!profile.id.empty() && !profile.name.empty()) {
            pending.profiles.push_back(std::move(profile));
        }
    }
    if (pending.profiles.empty()) {
        result.status = kNoCharacter;
        return result;
    }
    std::optional<GameProfile> wished;
    // A wished name takes precedence over a remembered id. The id must match exactly, and because
    // the loop does not stop, the last profile with that id is taken.
    if (!wish.name.empty()) {
        wished = FindCharacter(pending.profiles, wish.name);
    } else if (!wish.rememberedId.empty()) {
        for (const GameProfile& profile : pending.profiles) {
            if (profile.id == wish.rememberedId) {
                wished = profile;
            }
        }
    }
    // A name or id that matches nothing also leaves the choice to the caller; the pending login
    // carries the server and the tokens that refresh needs.
    if (!wished) {
        result.status = kChooseCharacter;
        result.pending = std::move(pending);
        return result;
    }
    result.status = RefreshWithCharacter(pending, *wished, session, transport);
    if (result.Succeeded()) {
        // chosen is filled only on success.
        result.chosen = *wished;
    }
    return result;
}

std::string RefreshWithCharacter(const PendingCharacterLogin& pending, const GameProfile& profile,
                                 LaunchSession& session, const HttpTransportOptions& transport) {
    session.ClearIdentity();
    JsonDocument request;
    request.Reset(static_cast<int>(JsonValueType::Object));
    request.SetText("accessToken", pending.accessToken);
    // The client token is sent only when the first answer carried one.
    if (!pending.clientToken.empty()) {
        request.SetText("clientToken", pending.clientToken);
    }
    request.SetValue("requestUser", "true");
    request.SetValue("selectedProfile", "{}");
    request.SetText("selectedProfile.id", profile.id);
    request.SetText("selectedProfile.name", profile.name);
    const JsonDocument response = PostJson(pending.authServer + "/refresh", request, transport);
    if (!response.GetText("error").empty()) {
        return ErrorStatus(response);
    }
    // The refreshed answer must be for the character asked for.
    if (response.GetText("selectedProfile.id") != profile.id || !FillSession(response, session)) {
        session.ClearIdentity();
        return kLoginFailed;
    }
    return kLoginSucceeded;
}

}  // namespace tavrin
