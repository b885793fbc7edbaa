#pragma once

#include <string>
#include <string_view>

// Cookie texts of the two HTTP clients: name=value items joined by "; ".
namespace tavrin {

// The text before the first "=", trimmed of blanks; the whole item (trimmed) when it has no "=".
std::string CookieName(std::string_view cookie);

// Sent cookies merged with the cookies a response set:
//   1. every blank is removed from both texts;
//   2. the received items come first, in their order; a sent item follows only when its
//      name differs (exactly) from the names of all items already taken;
//   3. items ending in "=deleted" are dropped;
//   4. equal items are kept once.
// The clients store the result both as the received and as the caller's cookies.
std::string MergeCookies(std::string_view sent, std::string_view received);

// The cookies that the "Set-Cookie" lines of a raw response header block (lines ended by
// CR LF, or by a bare LF) set, joined by "; " in the order of the lines: of each line the
// first name=value item, without its attributes (Path, Expires, ...). An item holding a CR
// is left out.
std::string CookiesFromHeaders(std::string_view headerBlock);

}  // namespace tavrin
