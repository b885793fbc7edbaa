/*
 * Tests the text encoding helpers against tables of exact bytes. The helpers are UTF-8 checking
 * with U+FFFD replacement, single code point encode and decode, UTF-16 conversion both ways,
 * charset decoding into UTF-8 through ConvertToNarrow, and Base64 decoding. Each row carries a
 * name, so a failure points at one byte pattern. Two tests read fixture files under the directory
 * given by TAVRIN_TEST_DATA. The last test chains JsonDocument and Base64Decode on a session
 * profile.
 */
#include "common/Encoding.h"

#include "common/JsonDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace tavrin {
namespace {

using namespace std::string_literals;

// Expected outputs are built from this constant, so each row states how many replacements it
// wants.
const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// Reads a whole fixture in binary mode so bytes and line endings arrive unchanged. A file that
// fails to open is reported as a failure naming it, and the function then returns an empty string.
std::string ReadFixture(const std::string& relative) {
    std::ifstream in(std::string(TAVRIN_TEST_DATA) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds repeated expected text or long input. A count of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Shared row for tables that map input bytes to expected bytes. Literals built with the s suffix
// keep embedded NULs, which a plain char pointer would cut at the first zero.
struct BytesRow {
    const char* name;
    std::string input;
    std::string expected;
};

// A generic lambda, reused as the name generator by every table whose rows have a name field.
auto RowName = [](const auto& info) { return std::string(info.param.name); };

// --- Utf8ToAnsi ----------------------------------------------------------------------------

class Utf8ToAnsiTable : public ::testing::TestWithParam<BytesRow> {};

// Valid UTF-8 must come back unchanged, including an embedded NUL. For broken input, the expected
// text fixes how many replacement characters each bad sequence becomes.
TEST_P(Utf8ToAnsiTable, KeepsValidTextAndReplacesBrokenSequences) {
    EXPECT_EQ(Utf8ToAnsi(GetParam().input), GetParam().expected);
}

// The rows follow two rules. First, bytes that can never form valid text (overlong forms,
// surrogates, values past U+10FFFF, never-valid lead bytes) cost one replacement per byte. Second,
// a valid lead cut short by the end or by a non-continuation byte costs one replacement for the
// whole fragment. So OverlongThreeBytes gives three replacements, but TruncatedBeforeAscii gives
// one followed by a.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8ToAnsiTable,
    ::testing::Values(BytesRow{"Empty", "", ""}, BytesRow{"Ascii", "abc 123", "abc 123"},
                      BytesRow{"ChineseWord", "中文测试", "中文测试"},
                      BytesRow{"FourByteCharacter", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                      BytesRow{"HighestCodePoint", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
                      BytesRow{"NulKept", "a\0b"s, "a\0b"s},
                      BytesRow{"StrayContinuation", "a\x80z", "a" + kReplacement + "z"},
                      BytesRow{"OverlongTwoBytes", "\xC0\xAF", Repeat(kReplacement, 2)},
                      BytesRow{"OverlongThreeBytes", "\xE0\x80\xAF", Repeat(kReplacement, 3)},
                      BytesRow{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", Repeat(kReplacement, 4)},
                      BytesRow{"Surrogate", "\xED\xA0\x80", Repeat(kReplacement, 3)},
                      BytesRow{"AboveUnicode", "\xF4\x90\x80\x80", Repeat(kReplacement, 4)},
                      BytesRow{"NeverValidByte", "\xF5\xFF", Repeat(kReplacement, 2)},
                      BytesRow{"TruncatedAtEnd", "中\xE6\x96", "中" + kReplacement},
                      BytesRow{"TruncatedBeforeAscii",
                               "\xE6\x96"
                               "a",
                               kReplacement + "a"},
                      BytesRow{"TruncatedFourByte",
                               "\xF0\x9F\x98"
                               "!",
                               kReplacement + "!"},
                      BytesRow{"GbkBytes", "\xD6\xD0\xCE\xC4", Repeat(kReplacement, 4)}),
    RowName);

// AppendUtf8 builds each boundary code point, including those just below and above the surrogate
// range. The length check pins where the encoding switches from one to four bytes. The trailing x
// makes sure DecodeUtf8 stops at the character's end rather than at the end of the string.
TEST(DecodeUtf8, ReadsBoundaryCodePointsAndTheirLengths) {
    struct Case {
        char32_t codePoint;
        std::size_t length;
    };
    for (Case c :
         {Case{0x00, 1}, Case{0x7F, 1}, Case{0x80, 2}, Case{0x7FF, 2}, Case{0x800, 3},
          Case{0xD7FF, 3}, Case{0xE000, 3}, Case{0xFFFF, 3}, Case{0x10000, 4}, Case{0x10FFFF, 4}}) {
        std::string text;
        AppendUtf8(text, c.codePoint);
        const auto code = static_cast<unsigned>(c.codePoint);
        // ASSERT ends this case at the first wrong length, since decoding a wrongly built string
        // would only add noise.
        ASSERT_EQ(text.size(), c.length) << std::hex << code;
        text += "x";
        Utf8Char ch = DecodeUtf8(text, 0);
        EXPECT_TRUE(ch.valid) << std::hex << code;
        EXPECT_EQ(static_cast<unsigned>(ch.codePoint), code);
        EXPECT_EQ(ch.length, c.length);
    }
    // Decoding at an offset equal to the text's size reports length zero.
    EXPECT_EQ(DecodeUtf8("ab", 2).length, 0u);
    // A lone continuation byte is invalid but still consumes one byte, so a scan over the text
    // keeps moving forward.
    EXPECT_EQ(DecodeUtf8("中", 1).length, 1u);  // in the middle of a character
    EXPECT_FALSE(DecodeUtf8("中", 1).valid);
}

// --- UTF-16 ----------------------------------------------------------------------------------

struct Utf16Row {
    const char* name;
    std::string text;
    // When true, no zero unit is appended after the text. The empty rows show that empty input
    // gets no terminator either way.
    bool dropTerminator;
    std::string bytes;
};

class ToUtf16Table : public ::testing::TestWithParam<Utf16Row> {};

// Expected bytes are UTF-16 units written low byte first. SurrogatePair shows a four-byte
// character becoming two units, and BrokenUtf8 shows a bad byte becoming the unit for U+FFFD.
TEST_P(ToUtf16Table, WritesLittleEndianUnits) {
    EXPECT_EQ(ToUtf16(GetParam().text, GetParam().dropTerminator), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ToUtf16Table,
    ::testing::Values(Utf16Row{"EmptyWithTerminator", "", false, ""},
                      Utf16Row{"EmptyWithoutTerminator", "", true, ""},
                      Utf16Row{"AsciiWithTerminator", "Ab", false, "A\0b\0\0\0"s},
                      Utf16Row{"AsciiWithoutTerminator", "Ab", true, "A\0b\0"s},
                      Utf16Row{"Chinese", "中文", false, "\x2D\x4E\x87\x65\0\0"s},
                      Utf16Row{"SurrogatePair", "\xF0\x9F\x98\x80", true, "\x3D\xD8\x00\xDE"s},
                      Utf16Row{"BrokenUtf8", "a\xFF", true, "a\0\xFD\xFF"s}),
    RowName);

class FromUtf16Table : public ::testing::TestWithParam<BytesRow> {};

// Input is read as pairs of bytes, low byte first, and reading ends at the first zero unit or the
// last full pair. Each unpaired surrogate becomes one replacement, and a trailing odd byte is
// dropped.
TEST_P(FromUtf16Table, ReadsUpToTheFirstNul) {
    EXPECT_EQ(FromUtf16(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, FromUtf16Table,
    ::testing::Values(BytesRow{"Empty", "", ""}, BytesRow{"Chinese", "\x2D\x4E\x87\x65"s, "中文"},
                      BytesRow{"StopsAtNul", "A\0\0\0B\0"s, "A"},
                      BytesRow{"SurrogatePair", "\x3D\xD8\x00\xDE"s, "\xF0\x9F\x98\x80"},
                      BytesRow{"LoneHighSurrogate",
                               "\x3D\xD8"
                               "A\0"s,
                               kReplacement + "A"},
                      BytesRow{"LoneLowSurrogate", "\x00\xDE"s, kReplacement},
                      BytesRow{"HighSurrogateAtEnd", "A\0\x3D\xD8"s, "A" + kReplacement},
                      BytesRow{"OddByteIgnored", "A\0B"s, "A"}),
    RowName);

// Mixed text with full-width characters and a four-byte character must survive ToUtf16 then
// FromUtf16, both with and without the terminator.
TEST(Utf16, ChineseRoundTrips) {
    const std::string text = "启动器 Tavrin：中文测试，ＡＢＣ\xF0\x9F\x98\x80";
    EXPECT_EQ(FromUtf16(ToUtf16(text, false)), text);
    EXPECT_EQ(FromUtf16(ToUtf16(text, true)), text);
}

// --- Charsets ----------------------------------------------------------------------------

struct CharsetRow {
    const char* name;
    // The charset label as passed. Rows vary its case and add surrounding blanks, and those labels
    // are still accepted.
    const char* charset;
    std::string bytes;
    std::string text;
};

class CharsetTable : public ::testing::TestWithParam<CharsetRow> {};

TEST_P(CharsetTable, DecodesIntoUtf8) {
    // A failed conversion stops the row and prints the error, so an unknown label shows up as its
    // message rather than as a wrong text.
    Result<std::string> text = ConvertToNarrow(GetParam().bytes, GetParam().charset);
    ASSERT_TRUE(text.Ok()) << text.GetError().Describe();
    EXPECT_EQ(text.Value(), GetParam().text);
}

// The rows show several behaviours. The gb2312 label also decodes GBK-only codes, and aliases such
// as x-sjis, UTF8 and latin1 resolve. Empty input gives empty output. A byte the charset cannot
// decode, or a character cut off at the end, becomes one replacement each in the UTF-8 result.
INSTANTIATE_TEST_SUITE_P(
    Charsets, CharsetTable,
    ::testing::Values(
        CharsetRow{"Gb2312", "gb2312", "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4", "中文测试"},
        CharsetRow{"Gb2312UpperCase", "GB2312", "\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4", "中文测试"},
        CharsetRow{"Gb2312LabelTakesGbk", "gb2312", "\x81\x40", "\xE4\xB8\x82"},
        CharsetRow{"Gbk", "GBK", "\xD6\xD0 abc", "中 abc"},
        CharsetRow{"Gb18030FourBytes", "gb18030", "\x95\x32\x82\x36", "\xF0\xA0\x80\x80"},
        CharsetRow{"Big5", "big5", "\xA4\xA4\xA4\xE5\xB4\xFA\xB8\xD5", "中文測試"},
        CharsetRow{"Big5WithBlanks", " Big5 ", "\xA4\xA4", "中"},
        CharsetRow{"ShiftJis", "shift_jis", "\x93\xFA\x96\x7B\x8C\xEA", "日本語"},
        CharsetRow{"ShiftJisAlias", "x-sjis", "\x93\xFA", "日"},
        CharsetRow{"Utf8", "utf-8", "中文", "中文"},
        CharsetRow{"Utf8Alias", "UTF8", "中文", "中文"},
        CharsetRow{"Latin1", "iso-8859-1", "caf\xE9", "café"},
        CharsetRow{"Latin1Alias", "latin1", "\xE9", "é"},
        CharsetRow{"Windows1252", "windows-1252", "\x80 caf\xE9", "€ café"},
        CharsetRow{"EmptyBytes", "gbk", "", ""},
        CharsetRow{"Utf8BrokenBytesReplaced", "utf-8", "a\xFF", "a" + kReplacement},
        CharsetRow{"GbkUndecodableByteReplaced", "gbk", "\xD6\xD0\xFF\xCE\xC4",
                   "中" + kReplacement + "文"},
        CharsetRow{"GbkTruncatedAtEnd", "gbk", "\xD6\xD0\xCE", "中" + kReplacement}),
    RowName);

class RefusedCharset : public ::testing::TestWithParam<const char*> {};

// Empty, unknown or suffixed labels such as //TRANSLIT, labels with an inner blank, and non-ASCII
// labels are refused. The error's context must be the label exactly as it was passed.
TEST_P(RefusedCharset, GivesAnErrorNamingTheCharset) {
    Result<std::string> text = ConvertToNarrow("abc", GetParam());
    ASSERT_FALSE(text.Ok());
    EXPECT_EQ(text.GetError().context, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedCharset,
                         ::testing::Values("", "x-klingon", "utf-8//TRANSLIT", "gbk//IGNORE",
                                           "gb 2312", "中文"));

TEST(Charsets, LargeBodyDecodesWhole) {
    // Longer than the converter's buffer, with a character split across its boundary.
    std::string bytes = "a" + Repeat("\xD6\xD0\xCE\xC4\xB2\xE2\xCA\xD4", 5000);
    // The input is 1 + 8 × 5000 = 40001 bytes. The leading a puts every two-byte code at an odd
    // offset, so any chunk boundary at an even offset lands inside a character.
    Result<std::string> text = ConvertToNarrow(bytes, "gb2312");
    ASSERT_TRUE(text.Ok());
    EXPECT_EQ(text.Value(), "a" + Repeat("中文测试", 5000));
}

// --- Base64 -------------------------------------------------------------------------------

struct Base64Row {
    const char* name;
    std::string text;
    // When true, zero bytes at the end of the result are removed. The rows show this also removes
    // the zeros produced when padding is missing.
    bool stripZeros;
    std::string bytes;
};

class Base64Table : public ::testing::TestWithParam<Base64Row> {};

TEST_P(Base64Table, Decodes) {
    EXPECT_EQ(Base64Decode(GetParam().text, GetParam().stripZeros), GetParam().bytes);
}

// Each group of four symbols gives three bytes, padding shortens the last group, and whitespace
// anywhere is skipped. Unpadded input still yields a full group filled with zero bits, so QQ gives
// A and two NULs unless stripZeros is set. A stray symbol ends its group as if the missing symbols
// were zero, so QU* yields three bytes before DRA== adds D.
INSTANTIATE_TEST_SUITE_P(
    Texts, Base64Table,
    ::testing::Values(Base64Row{"Empty", "", false, ""}, Base64Row{"OnePadded", "QQ==", false, "A"},
                      Base64Row{"TwoPadded", "QUI=", false, "AB"},
                      Base64Row{"FullGroup", "QUJD", false, "ABC"},
                      Base64Row{"TwoGroups", "QUJDRA==", false, "ABCD"},
                      Base64Row{"AllAlphabetEnds", "+/+/", false, "\xFB\xFF\xBF"},
                      Base64Row{"ChineseUtf8", "5Lit5paH", false, "中文"},
                      Base64Row{"CrLfAndBlanksInside", "QU\r\nJD RA\t=\r\n=", false, "ABCD"},
                      Base64Row{"BareLineFeeds", "QUJD\nRA==\n", false, "ABCD"},
                      Base64Row{"UnpaddedCountsZeros", "QQ", false, "A\0\0"s},
                      Base64Row{"UnpaddedStripped", "QQ", true, "A"},
                      Base64Row{"ZerosStripped", "QQAA", true, "A"},
                      Base64Row{"OnlyZeros", "AAAA", true, ""},
                      Base64Row{"ZerosKept", "AAAA", false, "\0\0\0"s},
                      Base64Row{"PaddedStripZerosSame", "QUI=", true, "AB"},
                      Base64Row{"StrayCharacterEndsItsGroup", "QU*DRA==", false, "A@\0D"s},
                      Base64Row{"StrayEqualsGroupAtEnd", "QUJD=", false, "ABC"},
                      Base64Row{"OnlyPadding", "====", false, ""},
                      Base64Row{"SingleCharacter", "Q", false, "@\0\0"s},
                      Base64Row{"NonAsciiBytes", "\xE4\xB8\xADQUI=", false, "\0\0\0P"s}),
    RowName);

// Spaces, tabs and CR LF between symbols must not change the decoded bytes.
TEST(Base64, BlanksInsideGiveTheSameBytesAsWithout) {
    std::string clean = "5Lit5paH5rWL6K+V";
    std::string spaced = "5Lit \r\n5paH\r\n 5rWL\t6K+V\r\n";
    EXPECT_EQ(Base64Decode(spaced), Base64Decode(clean));
    EXPECT_EQ(Base64Decode(clean), "中文测试");
}

// Takes the base64 value of the profile fixture's first property and compares the decoded bytes
// with the stored decoded fixture byte for byte. It then checks that those bytes parse as JSON
// holding the skin model field.
TEST(Base64, RealProfileTexturesDecodeToTheDocumentedBytes) {
    JsonDocument profile;
    ASSERT_TRUE(profile.Parse(ReadFixture("http/session_profile_123lmfao4.json")));
    ASSERT_EQ(profile.GetText("properties[0].name"), "textures");
    std::string value = profile.GetText("properties[0].value");
    ASSERT_FALSE(value.empty());
    std::string decoded = Base64Decode(value);
    EXPECT_EQ(decoded, ReadFixture("http/session_profile_123lmfao4.textures_decoded.json"));
    JsonDocument textures;
    ASSERT_TRUE(textures.Parse(decoded));
    EXPECT_EQ(textures.GetText("textures.SKIN.metadata.model"), "slim");
}

}  // namespace
}  // namespace tavrin
