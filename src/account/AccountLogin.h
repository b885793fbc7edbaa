#pragma once

#include "account/LaunchSession.h"
#include "net/HttpClient.h"

#include <string>
#include <string_view>

namespace tavrin {

// Status texts of AuthenticateAccount besides the service's own error message.
inline constexpr const char* kLoginSucceeded = "成功";
inline constexpr const char* kLoginFailed = "登录失败";
inline constexpr const char* kLoginUnknownError =
    "未知错误或服务器无响应，请检查您的网络连接是否正常。";

// The endpoint used when the caller names none: kDefaultAuthServer + "/authenticate".
std::string DefaultAuthenticateUrl();

// Logs the account in at the authentication service: posts the e-mail address and password
// as JSON to `authUrl` (empty: DefaultAuthenticateUrl()) with a time-out of 10 seconds, and
// copies name, id and access token of the selected profile and the first user property into
// `session`. Returns:
//   kLoginSucceeded  no "error" in the answer, and the session holds name, id and token;
//   kLoginFailed     no "error", but one of those is empty (also: no answer, or not JSON);
//   the service's "errorMessage" for ForbiddenOperationException and IllegalArgumentException;
//   kLoginUnknownError for any other "error".
// An answer with "error" never changes the session; nothing ever clears it. Runs on the
// caller's thread. The password and the token are never logged or returned.
std::string AuthenticateAccount(std::string_view userName, std::string_view password,
                                std::string_view authUrl, LaunchSession& session,
                                const HttpTransportOptions& transport = {});

}  // namespace tavrin
