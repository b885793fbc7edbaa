#pragma once

#include <string>
#include <string_view>

// URL splitters of the simple HTTP client. They work on the text alone and accept any
// input; they do not separate a user name or password written into the host part.
namespace tavrin {

// The host of `url`, lower-cased; with `keepPort` a ":port" behind it stays. A URL without
// "http://" or "https://" is read as if "http://" stood in front.
std::string UrlHost(std::string_view url, bool keepPort = false);

// The port written in the URL, else 443 for a URL beginning with "https" (any case) and 80
// otherwise. A port that is not a number gives 0.
int UrlPort(std::string_view url);

// The path of `url` from the first "/" behind the host, query and fragment included and
// letter case unchanged; "/" when there is none.
std::string UrlPath(std::string_view url);

// `text` with every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) written as %XX: safe as
// one path segment and as a form or query value.
std::string PercentEncode(std::string_view text);

}  // namespace tavrin
