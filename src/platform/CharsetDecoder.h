#pragma once

#include "common/Result.h"

#include <string>
#include <string_view>

namespace tavrin {

// Decodes `bytes` written in the charset `systemName` into UTF-8. `systemName` is the
// upper-case name common/Encoding gives a web charset label after its aliases ("GBK",
// "BIG5", "SHIFT_JIS", "ISO-8859-1", "CP1252" ...). A byte that starts no character of the
// charset, or a character cut short at the end, becomes U+FFFD and decoding goes on after
// it, the way browsers do. A charset the system cannot decode gives an error.
//
// Part of the common library (Encoding.cpp calls it), kept here because the decoder is the
// system's own: iconv of the C library on Linux, the code-page tables on Windows.
Result<std::string> DecodeCharsetToUtf8(std::string_view bytes, const std::string& systemName);

}  // namespace tavrin
