/*
 * Converts text between encodings around a strict UTF-8 decoder. That decoder is used to validate
 * text, to replace bad bytes with U+FFFD and to produce little-endian UTF-16; FromUtf16 is the
 * reverse. Charset labels are filtered and mapped to names for the platform decoder, with UTF-8
 * handled locally. Base64Decode is lenient, ending groups at any non-alphabet character. Bad input
 * never raises: it is replaced, trimmed or stops the decoding.
 */
#include "common/Encoding.h"

#include "common/Text.h"
#include "platform/CharsetDecoder.h"

#include <algorithm>
#include <array>

namespace tavrin {
namespace {

// Appended once in place of each sequence that does not decode.
constexpr char32_t kReplacement = 0xFFFD;

// Continuation bytes have the form 10xxxxxx, that is 0x80..0xBF.
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Web charset labels that glibc's iconv does not know under that name, or that mean a
// wider charset in practice: pages labelled gb2312 routinely use GBK characters, and the
// Windows code page that the label maps to there is the GBK one.
struct CharsetAlias {
    std::string_view label;
    std::string_view iconvName;
};
// Matched exactly against the lowered, trimmed label, so every label here must be lowercase.
constexpr std::array kCharsetAliases{
    CharsetAlias{"gb2312", "GBK"},
    CharsetAlias{"gb_2312-80", "GBK"},
    CharsetAlias{"csgb2312", "GBK"},
    CharsetAlias{"x-gbk", "GBK"},
    CharsetAlias{"cp936", "GBK"},
    CharsetAlias{"ms936", "GBK"},
    CharsetAlias{"windows-936", "GBK"},
    CharsetAlias{"x-sjis", "SHIFT_JIS"},
    CharsetAlias{"ms_kanji", "SHIFT_JIS"},
    CharsetAlias{"csshiftjis", "SHIFT_JIS"},
    CharsetAlias{"windows-31j", "CP932"},
    CharsetAlias{"x-big5", "BIG5"},
    CharsetAlias{"big5-hkscs", "BIG5-HKSCS"},
    CharsetAlias{"x-euc-jp", "EUC-JP"},
    CharsetAlias{"utf8", "UTF-8"},
    CharsetAlias{"unicode-1-1-utf-8", "UTF-8"},
    CharsetAlias{"latin1", "ISO-8859-1"},
    CharsetAlias{"l1", "ISO-8859-1"},
    CharsetAlias{"x-cp1252", "CP1252"},
    CharsetAlias{"ascii", "ASCII"},
    CharsetAlias{"us-ascii", "ASCII"},
};

// The name to hand to iconv, or empty when the label cannot be a charset name. Only
// letters, digits and "-_.:" pass, so a label from a web page can never carry iconv's
// "//TRANSLIT"-style suffixes or anything else into the call.
std::string IconvName(std::string_view charset) {
    // Lowered first so "UTF8" finds the "utf8" alias; a label longer than 64 characters is refused
    // outright.
    std::string label = ToLowerAscii(TrimBlanks(charset));
    if (label.empty() || label.size() > 64) {
        return {};
    }
    for (char c : label) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
                       c == '.' || c == ':';
        if (!allowed) {
            return {};
        }
    }
    for (const CharsetAlias& alias : kCharsetAliases) {
        if (alias.label == label) {
            return std::string(alias.iconvName);
        }
    }
    // A label without an alias is passed through upper-cased: "iso-8859-2" becomes "ISO-8859-2".
    return ToUpperAscii(label);
}

bool IsUtf8Name(std::string_view iconvName) {
    return iconvName == "UTF-8";
}

// Little-endian, low byte first: unit 0x4E2D appends 0x2D and then 0x4E.
void AppendUtf16(std::string& out, char16_t unit) {
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}

}  // namespace

// On failure `length` counts the bytes accepted before the fault, at least 1, so callers step past
// them and resume at the offending byte. Past the end of the text the default Utf8Char is
// returned.
Utf8Char DecodeUtf8(std::string_view text, std::size_t position) {
    Utf8Char result;
    if (position >= text.size()) {
        return result;
    }
    auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byteAt(position);
    if (first < 0x80) {
        return {first, 1, true};
    }
    // Number of continuation bytes and the allowed range of the first one; the narrow
    // ranges after E0, ED, F0 and F4 shut out overlongs, surrogates and values past U+10FFFF.
    std::size_t more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t codePoint = 0;
    // C0 and C1 are left out because they could only start overlong two-byte forms.
    if (first >= 0xC2 && first <= 0xDF) {
        more = 1;
        codePoint = first & 0x1F;
    } else if (first >= 0xE0 && first <= 0xEF) {
        more = 2;
        codePoint = first & 0x0F;
        // E0 80 80 would encode U+0000 overlong, and A0..BF after E0 rules it out; 80..9F after ED
        // keeps out the surrogates D800..DFFF.
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        more = 3;
        codePoint = first & 0x07;
        // 90..BF after F0 rules out overlong forms; 80..8F after F4 stops at U+10FFFF.
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {0, 1, false};  // a continuation byte, C0, C1 or F5..FF
    }
    std::size_t length = 1;
    for (std::size_t i = 0; i < more; ++i) {
        std::size_t at = position + length;
        if (at >= text.size()) {
            return {0, length, false};  // cut short by the end of the text
        }
        unsigned char byte = byteAt(at);
        // Only the first continuation byte has the narrowed range; later ones need only the
        // 10xxxxxx form.
        bool inRange = i == 0 ? (byte >= low && byte <= high) : IsContinuation(byte);
        if (!inRange) {
            return {0, length, false};
        }
        // E4 B8 AD: 0x04, then (0x04<<6)|0x38 = 0x138, then (0x138<<6)|0x2D = 0x4E2D.
        codePoint = (codePoint << 6) | (byte & 0x3F);
        ++length;
    }
    return {codePoint, length, true};
}

bool IsValidUtf8(std::string_view text) {
    // Empty text counts as valid.
    for (std::size_t position = 0; position < text.size();) {
        Utf8Char ch = DecodeUtf8(text, position);
        if (!ch.valid) {
            return false;
        }
        position += ch.length;
    }
    return true;
}

// U+00E9 takes the two-byte branch: 0xC0|(0xE9>>6) = C3, 0x80|0x29 = A9.
void AppendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::string Utf8ToAnsi(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    // Valid runs are copied whole; manifests are mostly ASCII, so this is the common path.
    std::size_t pos = 0;
    // Start of the valid bytes not yet copied; they are flushed only at a bad sequence and at the
    // end.
    std::size_t runStart = 0;
    while (pos < bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        Utf8Char ch = DecodeUtf8(bytes, pos);
        if (ch.valid) {
            pos += ch.length;
            continue;
        }
        // For "a\xE4b", the E4 is followed by 'b', which is out of range, so the length is 1 and
        // the output is "a", U+FFFD, "b".
        text.append(bytes.substr(runStart, pos - runStart));
        AppendUtf8(text, kReplacement);
        pos += ch.length;
        runStart = pos;
    }
    text.append(bytes.substr(runStart, pos - runStart));
    return text;
}

Result<std::string> ConvertToNarrow(std::string_view bytes, std::string_view charset) {
    std::string name = IconvName(charset);
    if (name.empty()) {
        return MakeError("Not a charset name", std::string(charset));
    }
    // UTF-8 is repaired locally instead of failing, and never reaches the platform decoder.
    if (IsUtf8Name(name)) {
        return Utf8ToAnsi(bytes);
    }
    Result<std::string> text = DecodeCharsetToUtf8(bytes, name);
    if (!text) {
        // The decoder's message is kept, but the caller's original label is reported rather than
        // the mapped name.
        return MakeError(text.GetError().message, std::string(charset));
    }
    return text;
}

std::string ToUtf16(std::string_view text, bool dropTerminator) {
    std::string bytes;
    // Empty input gives empty output even when a terminator was asked for.
    if (text.empty()) {
        return bytes;
    }
    bytes.reserve(text.size() * 2 + 2);
    std::size_t pos = 0;
    while (pos < text.size()) {
        Utf8Char ch = DecodeUtf8(text, pos);
        char32_t codePoint = ch.valid ? ch.codePoint : kReplacement;
        // U+1F600 minus 0x10000 is 0xF600; 0xD800+(0xF600>>10) = D83D and 0xDC00+(0xF600&0x3FF) =
        // DE00.
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            AppendUtf16(bytes, static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            AppendUtf16(bytes, static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            AppendUtf16(bytes, static_cast<char16_t>(codePoint));
        }
        pos += ch.length;
    }
    if (!dropTerminator) {
        AppendUtf16(bytes, 0);
    }
    return bytes;
}

std::string FromUtf16(std::string_view bytes) {
    std::string text;
    // An odd trailing byte does not form a unit and is ignored.
    std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (std::size_t i = 0; i < units; ++i) {
        char16_t unit = unitAt(i);
        // Stops at the first zero unit, so the terminator ToUtf16 appends, and anything after it,
        // is dropped.
        if (unit == 0) {
            break;
        }
        // A high surrogate pairs only when another unit follows it and that unit is a low
        // surrogate.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
            char16_t next = unitAt(i + 1);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                AppendUtf8(text, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(text, kReplacement);  // a surrogate without its partner
        } else {
            AppendUtf8(text, unit);
        }
    }
    return text;
}

// Whitespace is removed first; '=' or any other character outside the alphabet ends its group of
// four.
std::string Base64Decode(std::string_view text, bool stripZeros) {
    auto valueOf = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string clean;
    clean.reserve(text.size());
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\v' && c != '\f') {
            clean.push_back(c);
        }
    }
    std::string bytes;
    // Rounded up, so a short last group is filled with zeros.
    std::size_t groups = (clean.size() + 3) / 4;
    bytes.reserve(groups * 3);
    // Only the last group's value counts after the loop, since each group overwrites it.
    int lastEnd = 0;  // character (1 to 4) that ended the last group; 0 when none did
    for (std::size_t group = 0; group < groups; ++group) {
        int v[4] = {0, 0, 0, 0};
        int endedAt = 0;
        for (int j = 0; j < 4; ++j) {
            std::size_t at = group * 4 + static_cast<std::size_t>(j);
            if (at >= clean.size()) {
                break;  // past the end: counts as 0
            }
            int value = valueOf(clean[at]);
            if (value < 0) {
                endedAt = j + 1;
                break;
            }
            v[j] = value;
        }
        // Every group yields three bytes, even a short one; the surplus is cut below.
        bytes.push_back(static_cast<char>((v[0] << 2) | (v[1] >> 4)));
        bytes.push_back(static_cast<char>(((v[1] & 0x0F) << 4) | (v[2] >> 2)));
        bytes.push_back(static_cast<char>(((v[2] & 0x03) << 6) | v[3]));
        lastEnd = endedAt;
    }
    if (lastEnd > 0) {
        // "QQ==" ends at character 3, so 5-3 = 2 bytes are dropped, leaving 'A' (16<<2 | 16>>4 =
        // 65); "QUI=" ends at 4 and drops 1. Without any ending character, "QQ" keeps 'A' and two
        // zero bytes.
        std::size_t drop = std::min<std::size_t>(5 - static_cast<std::size_t>(lastEnd), 3);
        bytes.resize(bytes.size() - drop);
    }
    if (stripZeros) {
        // Drops every trailing zero byte, including zeros that belonged to the data.
        std::size_t end = bytes.find_last_not_of('\0');
        bytes.resize(end == std::string::npos ? 0 : end + 1);
    }
    return bytes;
}

}  // namespace tavrin
