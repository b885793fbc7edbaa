#include "platform/CharsetDecoder.h"

#include "common/Encoding.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <array>
#include <string_view>

namespace tavrin {
namespace {

struct CodePageName {
    std::string_view name;
    unsigned codePage;
};

// The charsets web pages name, by the names common/Encoding gives them, and the Windows code
// pages that decode them.
constexpr std::array kCodePages{
    CodePageName{"GBK", 936},           CodePageName{"GB18030", 54936},
    CodePageName{"BIG5", 950},          CodePageName{"BIG5-HKSCS", 950},
    CodePageName{"SHIFT_JIS", 932},     CodePageName{"CP932", 932},
    CodePageName{"EUC-JP", 20932},      CodePageName{"EUC-KR", 51949},
    CodePageName{"ISO-8859-1", 28591},  CodePageName{"ISO-8859-2", 28592},
    CodePageName{"ISO-8859-5", 28595},  CodePageName{"ISO-8859-15", 28605},
    CodePageName{"CP1252", 1252},       CodePageName{"WINDOWS-1252", 1252},
    CodePageName{"WINDOWS-1251", 1251}, CodePageName{"CP1251", 1251},
    CodePageName{"KOI8-R", 20866},      CodePageName{"ASCII", 20127},
};

constexpr char32_t kReplacement = 0xFFFD;

bool DecodesStrictly(std::string_view bytes, unsigned codePage) {
    return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                               static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

// Bytes with broken pieces, one character at a time: a piece that decodes to nothing becomes
// U+FFFD and decoding goes on at its next byte, as iconv-based decoding does on Linux. (The
// tables themselves would put a private-use character or "?" there.) Code pages with
// characters longer than two bytes are decoded by the tables as they are.
std::string DecodeWithReplacements(std::string_view bytes, unsigned codePage) {
    CPINFO info{};
    if (!GetCPInfo(codePage, &info) || info.MaxCharSize > 2) {
        return windows::CodePageToUtf8(bytes, codePage);
    }
    std::string text;
    std::size_t position = 0;
    while (position < bytes.size()) {
        auto lead = static_cast<BYTE>(bytes[position]);
        std::size_t length = info.MaxCharSize == 2 && IsDBCSLeadByteEx(codePage, lead) ? 2 : 1;
        if (position + length > bytes.size()) {
            AppendUtf8(text, kReplacement);
            break;
        }
        std::string_view piece = bytes.substr(position, length);
        if (DecodesStrictly(piece, codePage)) {
            text += windows::CodePageToUtf8(piece, codePage);
            position += length;
        } else {
            AppendUtf8(text, kReplacement);
            position += 1;
        }
    }
    return text;
}

}  // namespace

Result<std::string> DecodeCharsetToUtf8(std::string_view bytes, const std::string& systemName) {
    for (const CodePageName& entry : kCodePages) {
        if (entry.name != systemName) {
            continue;
        }
        if (bytes.empty()) {
            return std::string();
        }
        if (!IsValidCodePage(entry.codePage)) {
            return MakeError("Unknown charset", systemName);
        }
        if (DecodesStrictly(bytes, entry.codePage)) {
            return windows::CodePageToUtf8(bytes, entry.codePage);
        }
        return DecodeWithReplacements(bytes, entry.codePage);
    }
    return MakeError("Unknown charset", systemName);
}

}  // namespace tavrin
