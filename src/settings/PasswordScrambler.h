#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// The remembered password is only scrambled, not encrypted: whoever knows the key and the
// constant can restore it. Both must stay fixed across versions so stored values stay
// readable.

// Every byte XOR the scrambling constant, as two upper-case hex digits each, followed by the
// nine-character check tag of `key` (an empty password gives the tag alone).
std::string ScramblePassword(std::string_view password, std::string_view key);

// The password, or "" when `stored` was not made with `key` (its last nine characters are
// not the tag of `key`).
std::string UnscramblePassword(std::string_view stored, std::string_view key);

// The check tag of `key`: nine consecutive characters of the MD5 hex digest, upper-cased.
std::string PasswordCheckTag(std::string_view key);

// The key this build scrambles with (the build setting TAVRIN_PASSWORD_KEY).
std::string DefaultPasswordKey();

}  // namespace tavrin
