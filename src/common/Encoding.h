#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/Result.h"

// Conversions between the program's narrow text encoding (UTF-8 on Linux, the ANSI code
// page on Windows), UTF-16 and the charsets that web servers name. Bytes are carried in
// std::string, like texts; which of the two a string holds is said at each operation.
namespace tavrin {

// One character read from UTF-8 bytes. An invalid sequence (a stray continuation byte, an
// overlong form, a surrogate, a value above U+10FFFF, a sequence cut short) is reported
// with valid == false and length == the bytes of its longest well-formed start (at least
// one), so a reader that replaces it by U+FFFD and moves on follows the usual practice of
// one replacement per broken piece.
struct Utf8Char {
    char32_t codePoint = 0;  // 0 when !valid
    std::size_t length = 0;  // bytes taken, at least 1 unless position is at the end
    bool valid = false;
};

// Reads the character that starts at byte `position` of `text`; length 0 at the end.
Utf8Char DecodeUtf8(std::string_view text, std::size_t position);

// Whether `text` is UTF-8 throughout (every sequence valid, as DecodeUtf8 reads it).
bool IsValidUtf8(std::string_view text);

// Appends the UTF-8 form of `codePoint` (which must be a scalar value) to `out`.
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-8 bytes (a JSON file, a web answer) to the narrow encoding. Here the narrow
// encoding is UTF-8 itself, so the bytes are checked and every invalid sequence becomes
// U+FFFD; valid text comes back unchanged, NUL bytes included (cutting at a NUL is the
// caller's business). Empty bytes give the empty text.
std::string Utf8ToAnsi(std::string_view bytes);

// Decodes `bytes` written in `charset` (a name as a web page gives it: gb2312, GBK,
// gb18030, big5, utf-8, iso-8859-1, windows-1252, shift_jis and their usual aliases, any
// letter case) into the narrow encoding. An unknown charset, or bytes that are not valid
// in the charset (an undecodable or truncated sequence), give an error: the caller then
// keeps the bytes as they came rather than a half-converted text.
Result<std::string> ConvertToNarrow(std::string_view bytes, std::string_view charset);

// The narrow text as UTF-16LE bytes, two zero bytes of terminator appended unless
// `dropTerminator`. Invalid UTF-8 sequences become U+FFFD. Empty text gives empty bytes.
std::string ToUtf16(std::string_view text, bool dropTerminator);

// UTF-16LE bytes back to the narrow encoding, up to the first NUL character (or the end).
// An odd last byte is ignored; unpaired surrogates become U+FFFD.
std::string FromUtf16(std::string_view bytes);

// Base64 (RFC 4648 alphabet) to bytes, forgiving in the way web answers need:
//  - every blank (space, tab, CR, LF, vertical tab, form feed) is removed first, which
//    takes CR LF line breaks out as well as bare LF ones;
//  - the text is read in groups of four characters, as many as its length divided by 4,
//    rounded up; each group gives three bytes. A character outside the alphabet ("="
//    included) ends its group: it and the rest of the group count as 0. Positions past
//    the end of the text count as 0 too (so unpadded "QQ" gives 41 00 00; stripZeros
//    takes such zeros off);
//  - when the last group was ended at its character k (1 to 4), the result loses 5 - k
//    bytes, so "QQ==" gives one byte 0x41 and "QUI=" two bytes. At most that group's own
//    three bytes are dropped, so a stray "=" group at the end never eats earlier data.
// A character outside the alphabet inside the text ends only its own group; the groups
// after it are decoded as usual. Nothing is ever read past the end of the text.
// With `stripZeros`, zero bytes at the end of the result are removed.
std::string Base64Decode(std::string_view text, bool stripZeros = false);

}  // namespace tavrin
