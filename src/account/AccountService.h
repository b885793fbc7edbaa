#pragma once

#include "common/Result.h"
#include "net/HttpClient.h"

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace tavrin {

// The response header through which a web address names the authentication API behind it.
inline constexpr const char* kApiLocationHeader = "X-Authlib-Injector-API-Location";

// A third-party authentication service as the player knows it (the address typed into the
// settings) and as the launcher talks to it (its API root and metadata document).
struct AccountServiceInfo {
    std::string address;     // the typed address with its scheme
    std::string apiRoot;     // absolute URL without a trailing "/"
    std::string metadata;    // the root's answer as it came: the service's metadata document
    std::string serverName;  // meta.serverName; may be empty
    // feature.non_email_login: the service takes a character name as well as an e-mail
    // address, so the window says "账号" rather than "邮箱".
    bool nonEmailLogin = false;
};

// The typed address as a URL: blanks around it removed, "https://" in front when it names no
// scheme (never plain http by guess). Empty for an empty text.
std::string NormaliseServiceAddress(std::string_view typed);

// `reference` read against the absolute URL `base`: an absolute http(s) URL as it is, "//host…"
// with the base's scheme, "/path" on the base's scheme and host, anything else beside the
// last "/" of the base's path. Query and fragment of the base never carry over.
std::string ResolveUrlReference(std::string_view base, std::string_view reference);

// Two URLs that differ at most by a trailing "/".
bool SameUrlIgnoringSlash(std::string_view a, std::string_view b);

// Asks `typed` once: follows redirects (at most five), then the API location header once
// (relative or absolute, resolved against the address that answered); without that header,
// or when it points at itself, the answering address is the root. The root's answer must be
// a JSON object: the metadata document. Errors say which address failed and how. Runs on the
// caller's thread; time-out 10 seconds per request.
Result<AccountServiceInfo> DiscoverAccountService(std::string_view typed,
                                                  const HttpTransportOptions& transport = {});

// The services found in this run, by typed address: each address is asked once per run
// (failures are not kept, so a later try asks again). Any thread.
class AccountServiceCache {
  public:
    Result<AccountServiceInfo> Find(std::string_view typed,
                                    const HttpTransportOptions& transport = {});

  private:
    std::mutex m_mutex;
    std::map<std::string, AccountServiceInfo> m_found;
};

}  // namespace tavrin
