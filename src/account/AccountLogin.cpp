/*
 * Logs an account in at an authentication service with one JSON POST, then reads the answer's
 * error, selected profile, token and first user property into the given LaunchSession. The status
 * text it returns comes either from the answer's error fields or from whether the session snapshot
 * holds a name, id and token after the answer was copied in.
 */
#include "account/AccountLogin.h"

#include "account/ServiceEndpoints.h"
#include "common/JsonDocument.h"

namespace tavrin {

std::string DefaultAuthenticateUrl() {
    return std::string(kDefaultAuthServer) + "/authenticate";
}

std::string AuthenticateAccount(std::string_view userName, std::string_view password,
                                std::string_view authUrl, LaunchSession& session,
                                const HttpTransportOptions& transport) {
    JsonDocument request;
    request.Reset(static_cast<int>(JsonValueType::Object));
    // "agent" is created as an empty object first, and the two dotted paths below then fill its
    // name and version.
    request.SetValue("agent", "{}");
    request.SetText("agent.name", "Minecraft");
    request.SetText("agent.version", "1");
    request.SetText("username", userName);
    request.SetText("password", password);
    request.SetText("requestUser", "true");

    HttpRequest exchangeRequest;
    exchangeRequest.url = authUrl.empty() ? DefaultAuthenticateUrl() : std::string(authUrl);
    exchangeRequest.method = kHttpPost;
    exchangeRequest.body = request.ToText();
    exchangeRequest.headers = "Content-Type:application/json";
    exchangeRequest.timeoutSeconds = 10;
    exchangeRequest.transport = transport;
    HttpExchange exchange;
    // Only the body counts: a failed exchange gives empty text, which parses to nothing, so
    // every read below is empty and the status becomes kLoginFailed.
    std::string answer = SendHttpRequest(exchangeRequest, exchange);

    JsonDocument response;
    static_cast<void>(response.Parse(answer));
    std::string error = response.GetText("error");
    // Any non-empty "error" returns before the session is touched, so a refused login leaves
    // whatever the session already held.
    if (!error.empty()) {
        if (error == "ForbiddenOperationException" || error == "IllegalArgumentException") {
            return response.GetText("errorMessage");
        }
        return kLoginUnknownError;
    }
    std::string playerName = response.GetText("selectedProfile.name");
    // The profile is copied only when a name came back; id and token are taken as they are, even
    // if empty.
    if (!playerName.empty()) {
        session.SetProfile(std::move(playerName), response.GetText("selectedProfile.id"),
                           response.GetText("accessToken"));
    }
    if (response.Count("user.properties") >= 1) {
        session.SetUserProperties("{" + response.GetText("user.properties[0].name", true) + ":[" +
                                  response.GetText("user.properties[0].value", true) + "]}");
    }
    // Success is judged on the session as a whole, so when this answer names no profile, values
    // left by an earlier call decide the result.
    LaunchSessionValues values = session.Snapshot();
    bool complete =
        !values.playerName.empty() && !values.uuid.empty() && !values.accessToken.empty();
    return complete ? kLoginSucceeded : kLoginFailed;
}

}  // namespace tavrin
