/*
 * Tests JsonDocument, a JSON tree that is read and edited through path strings such as
 * libraries[1].natives.windows. A small fixture document feeds tables that pin down TypeOf codes,
 * GetText, Count, Exists and GetNumber for present, missing, null and malformed paths. The parse
 * tests cover refused inputs, the kMaxDepth nesting limit and number edges. The write tests fix
 * the compact output and the escaping table, the edit tests cover SetText, SetValue and Reset, and
 * real fixtures check round trips. A refused parse leaves the document holding nothing, so later
 * reads return empty results rather than earlier content.
 */
#include "common/JsonDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace tavrin {
namespace {

// The same binary whole-file read as in the encoding tests. It is defined here again because each
// test file keeps its helpers in its own anonymous namespace.
std::string ReadFixture(const std::string& relative) {
    std::ifstream in(std::string(TAVRIN_TEST_DATA) + "/" + relative, std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives depth opening brackets and then as many closing ones. For example, Nested(2) is [[]], an
// array nested exactly depth levels deep.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// A small manifest with three libraries, shaped like the real ones.
constexpr std::string_view kSmallManifest = R"({
  "id": "1.12.2",
  "inheritsFrom": null,
  "libraries": [
    {"name": "a:b:1", "rules": [{"action": "allow"}]},
    {"name": "c:d:2", "natives": {"windows": "natives-windows"}},
    {"name": "e:f:3"}
  ],
  "minimumLauncherVersion": 1,
  "ratio": 1.5,
  "releaseTime": 1700000000000,
  "negative": -42,
  "small": 0.000001,
  "huge": 18446744073709551615,
  "flag": true,
  "off": false,
  "empty": "",
  "four": [1, 2, 3, 4],
  "three": {"x": 1, "y": 2, "z": 3},
  "chinese": "中文测试",
  "escaped": "a\"b\\c\td\u4e2d/"
})";

// Parses the small manifest before each test. ASSERT inside SetUp ends the test when the parse
// fails, so no check runs against an empty document.
class SmallManifest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_doc.Parse(kSmallManifest)); }
    JsonDocument m_doc;
};

// --- Reading by path ---------------------------------------------------------------------

struct TypeRow {
    const char* name;
    const char* path;
    // The code TypeOf must return for the path.
    JsonValueType type;
};

class TypeOfTable : public SmallManifest, public ::testing::WithParamInterface<TypeRow> {};

TEST_P(TypeOfTable, GivesTheCodeOfTheValueAtThePath) {
    EXPECT_EQ(m_doc.TypeOf(GetParam().path), GetParam().type) << GetParam().path;
}

// The rows follow one rule. A path whose final step finds no value, finds null, applies an index
// to an object, or applies a member name to an array or scalar gives Nothing. Any step taken after
// such a failure gives Unfollowable. For example, libraries[5] is Nothing because the array holds
// three elements, and libraries[5].name is Unfollowable.
INSTANTIATE_TEST_SUITE_P(
    Paths, TypeOfTable,
    ::testing::Values(
        TypeRow{"Root", "", JsonValueType::Object}, TypeRow{"Text", "id", JsonValueType::Text},
        TypeRow{"EmptyText", "empty", JsonValueType::Text},
        TypeRow{"Integer", "minimumLauncherVersion", JsonValueType::Number},
        TypeRow{"Fraction", "ratio", JsonValueType::Number},
        TypeRow{"True", "flag", JsonValueType::Boolean},
        TypeRow{"False", "off", JsonValueType::Boolean},
        TypeRow{"Array", "libraries", JsonValueType::Array},
        TypeRow{"Object", "libraries[1].natives", JsonValueType::Object},
        TypeRow{"NestedText", "libraries[1].natives.windows", JsonValueType::Text},
        TypeRow{"DeepInArray", "libraries[0].rules[0].action", JsonValueType::Text},
        TypeRow{"Null", "inheritsFrom", JsonValueType::Nothing},
        TypeRow{"MissingMember", "assets", JsonValueType::Nothing},
        TypeRow{"IndexPastEnd", "libraries[5]", JsonValueType::Nothing},
        TypeRow{"StepAfterMissingIndex", "libraries[5].name", JsonValueType::Unfollowable},
        TypeRow{"StepAfterNull", "inheritsFrom.id", JsonValueType::Unfollowable},
        TypeRow{"StepAfterMissingMember", "assets.id", JsonValueType::Unfollowable},
        TypeRow{"IndexOnObject", "three[0]", JsonValueType::Nothing},
        TypeRow{"MemberOnArray", "four.x", JsonValueType::Nothing},
        TypeRow{"MemberOnText", "id.x", JsonValueType::Nothing},
        TypeRow{"IndexOnNumberThenMember", "ratio[0].x", JsonValueType::Unfollowable},
        TypeRow{"RootIndexOnObject", "[0]", JsonValueType::Nothing},
        TypeRow{"MemberOfMissingRule", "libraries[2].rules[0]", JsonValueType::Unfollowable}),
    [](const auto& info) { return std::string(info.param.name); });

// Paths that are not written in the path syntax lead nowhere, whatever the document holds.
class MalformedPath : public SmallManifest, public ::testing::WithParamInterface<const char*> {};

// Even the first step of a malformed path gives Unfollowable, and every reader falls back to its
// empty result: false, empty text with or without asJson, a zero count, and a zero number.
TEST_P(MalformedPath, LeadsToNothing) {
    const char* path = GetParam();
    EXPECT_EQ(m_doc.TypeOf(path), JsonValueType::Unfollowable) << path;
    EXPECT_FALSE(m_doc.Exists(path)) << path;
    EXPECT_EQ(m_doc.GetText(path), "") << path;
    EXPECT_EQ(m_doc.GetText(path, true), "") << path;
    EXPECT_EQ(m_doc.Count(path), 0) << path;
    EXPECT_EQ(m_doc.GetNumber(path), 0) << path;
}

// The rows cover unclosed, empty, signed and non-digit indexes, text glued after a bracket,
// leading, trailing and doubled dots, an inner blank, and an index too large for any integer type.
INSTANTIATE_TEST_SUITE_P(Paths, MalformedPath,
                         ::testing::Values("libraries[", "libraries[]", "libraries[x]",
                                           "libraries[-1]", "libraries[+1]", "libraries[1",
                                           "libraries]0[", "libraries[0]name", ".id", "id.",
                                           "libraries..x", "four[1 ]",
                                           "four[99999999999999999999999999]"));

// Leading zeros are read as decimal digits, so 001 is index 1.
TEST_F(SmallManifest, IndexWithLeadingZerosReadsTheSameElement) {
    EXPECT_EQ(m_doc.GetText("libraries[001].name"), "c:d:2");
}

TEST_F(SmallManifest, ThreeLibrariesAndAPathPastThem) {
    EXPECT_EQ(m_doc.Count("libraries"), 3);
    EXPECT_EQ(m_doc.GetText("libraries[2].name"), "e:f:3");
    EXPECT_EQ(m_doc.GetText("libraries[5].name"), "");
    EXPECT_EQ(m_doc.TypeOf("libraries[5].name"), JsonValueType::Unfollowable);
    EXPECT_EQ(m_doc.TypeOf("libraries[5]"), JsonValueType::Nothing);
}

TEST_F(SmallManifest, CountsArraysAndObjectsOnly) {
    EXPECT_EQ(m_doc.Count("four"), 4);
    EXPECT_EQ(m_doc.Count("three"), 3);
    // The root count is sixteen because that is the number of top-level members in kSmallManifest.
    // Count gives zero for text, numbers, missing values, and steps below a missing value.
    EXPECT_EQ(m_doc.Count(""), 16);
    EXPECT_EQ(m_doc.Count("id"), 0);
    EXPECT_EQ(m_doc.Count("ratio"), 0);
    EXPECT_EQ(m_doc.Count("missing"), 0);
    EXPECT_EQ(m_doc.Count("missing.deeper"), 0);
}

// Exists is true for any present non-null value, including empty text, false and the root.
TEST_F(SmallManifest, ExistsIsFalseForNullAndMissing) {
    EXPECT_TRUE(m_doc.Exists("id"));
    EXPECT_TRUE(m_doc.Exists("empty"));
    EXPECT_TRUE(m_doc.Exists("off"));
    EXPECT_TRUE(m_doc.Exists(""));
    EXPECT_FALSE(m_doc.Exists("inheritsFrom"));
    EXPECT_FALSE(m_doc.Exists("assets"));
    EXPECT_FALSE(m_doc.Exists("assets.x"));
}

struct TextRow {
    const char* name;
    const char* path;
    // When true, GetText returns the value written as compact JSON, with quotes and escapes. When
    // false, strings come back unescaped.
    bool asJson;
    const char* expected;
};

class GetTextTable : public SmallManifest, public ::testing::WithParamInterface<TextRow> {};

TEST_P(GetTextTable, ReturnsTheTextForm) {
    const TextRow& row = GetParam();
    EXPECT_EQ(m_doc.GetText(row.path, row.asJson), row.expected) << row.path;
}

// Numbers print in a short form that reads back: 0.000001 prints as 1e-06, and integers up to 2^64
// − 1 print exactly. Objects and arrays come out as compact JSON whether asJson is set or not.
// Null gives empty text normally and null as JSON, while a missing or unfollowable path gives
// empty text either way.
INSTANTIATE_TEST_SUITE_P(
    Values, GetTextTable,
    ::testing::Values(
        TextRow{"Text", "id", false, "1.12.2"}, TextRow{"TextAsJson", "id", true, "\"1.12.2\""},
        TextRow{"EscapesResolved", "escaped", false, "a\"b\\c\td中/"},
        TextRow{"EscapesWrittenAgain", "escaped", true, R"("a\"b\\c\td中/")"},
        TextRow{"Chinese", "chinese", false, "中文测试"},
        TextRow{"IntegerWithoutPoint", "minimumLauncherVersion", false, "1"},
        TextRow{"Fraction", "ratio", false, "1.5"},
        TextRow{"LargeIntegerExactly", "releaseTime", false, "1700000000000"},
        TextRow{"Negative", "negative", false, "-42"},
        TextRow{"SmallFractionShortest", "small", false, "1e-06"},
        TextRow{"LargestUnsigned", "huge", false, "18446744073709551615"},
        TextRow{"NumberAsJson", "ratio", true, "1.5"}, TextRow{"True", "flag", false, "true"},
        TextRow{"FalseAsJson", "off", true, "false"},
        TextRow{"NullIsEmpty", "inheritsFrom", false, ""},
        TextRow{"NullAsJsonIsNull", "inheritsFrom", true, "null"},
        TextRow{"MissingIsEmpty", "assets", false, ""},
        TextRow{"MissingAsJsonIsEmpty", "assets", true, ""},
        TextRow{"UnfollowableAsJsonIsEmpty", "assets.x", true, ""},
        TextRow{"RulesCompact", "libraries[0].rules", true, R"([{"action":"allow"}])"},
        TextRow{"ObjectCompact", "libraries[1].natives", true, R"({"windows":"natives-windows"})"},
        TextRow{"ObjectWithoutAsJson", "three", false, R"({"x":1,"y":2,"z":3})"}),
    [](const auto& info) { return std::string(info.param.name); });

// GetNumber returns zero for anything that is not a number, so text and booleans are never
// converted.
TEST_F(SmallManifest, GetNumberReadsNumbersOnly) {
    EXPECT_DOUBLE_EQ(m_doc.GetNumber("ratio"), 1.5);
    EXPECT_DOUBLE_EQ(m_doc.GetNumber("releaseTime"), 1700000000000.0);
    EXPECT_DOUBLE_EQ(m_doc.GetNumber("four[3]"), 4.0);
    EXPECT_EQ(m_doc.GetNumber("id"), 0);
    EXPECT_EQ(m_doc.GetNumber("flag"), 0);
    EXPECT_EQ(m_doc.GetNumber("missing"), 0);
}

// Each number's text must read back through stod to exactly the stored double. Integral values
// lose their point and exponent: 3.0 prints 3 and -2E2 prints -200. Large values keep exponent
// form: 1e300 prints 1e+300 and 1e22 prints 1e+22.
TEST(JsonNumbers, DecimalTextReadsBackToTheSameDouble) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"([0.1, 2.5e-3, 1e300, -0.75, 123456.789, 1e22, 3.0, -2E2])"));
    const char* expected[] = {"0.1",        "0.0025", "1e+300", "-0.75",
                              "123456.789", "1e+22",  "3",      "-200"};
    for (int i = 0; i < 8; ++i) {
        std::string path = "[" + std::to_string(i) + "]";
        EXPECT_EQ(doc.GetText(path), expected[i]) << path;
        EXPECT_EQ(std::stod(doc.GetText(path)), doc.GetNumber(path)) << path;
    }
}

// Numbers at the edges of a double: the largest ones read exactly, larger ones are refused,
// ones too small to hold read as zero, integers past 64 bits become doubles. (An exponent
// near the limit once made the parser read past its power table.)
struct NumberEdgeRow {
    const char* name;
    const char* text;
    // Whether Parse should accept the document. When false, the test also checks that n does not
    // exist afterwards.
    bool accepted;
    // Compared with EXPECT_EQ, so the value must be read exactly, not just closely.
    double value;
};

class NumberEdges : public ::testing::TestWithParam<NumberEdgeRow> {};

TEST_P(NumberEdges, ParseExactlyOrRefuse) {
    const NumberEdgeRow& row = GetParam();
    JsonDocument doc;
    // Wraps the number text as the value of member n, for example {"n":2e308}.
    std::string text = std::string("{\"n\":") + row.text + "}";
    ASSERT_EQ(doc.Parse(text), row.accepted) << row.text;
    if (row.accepted) {
        EXPECT_EQ(doc.TypeOf("n"), JsonValueType::Number);
        EXPECT_EQ(doc.GetNumber("n"), row.value) << row.text;
    } else {
        EXPECT_FALSE(doc.Exists("n"));
    }
}

// 2e308 and -2e308 overflow a double and are refused, as is an exponent too large to read. 1e-400
// underflows and reads as zero, and 0e308 is zero. One past the unsigned 64-bit maximum and the
// lowest signed 64-bit value are read as doubles.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberEdges,
    ::testing::Values(
        NumberEdgeRow{"LargestDouble", "1.7976931348623157e308", true, 1.7976931348623157e308},
        NumberEdgeRow{"TwoE308", "2e308", false, 0},
        NumberEdgeRow{"NegativeTwoE308", "-2e308", false, 0},
        NumberEdgeRow{"ZeroE308", "0e308", true, 0},
        NumberEdgeRow{"HugeExponent", "1e99999999999", false, 0},
        NumberEdgeRow{"TooSmall", "1e-400", true, 0},
        NumberEdgeRow{"SmallestSubnormal", "4.9406564584124654e-324", true,
                      4.9406564584124654e-324},
        NumberEdgeRow{"PastUint64", "18446744073709551616", true, 18446744073709551616.0},
        NumberEdgeRow{"LowestInt64", "-9223372036854775808", true, -9223372036854775808.0},
        NumberEdgeRow{"ExactDecimal", "0.30000000000000004", true, 0.30000000000000004}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Parse -------------------------------------------------------------------------------

TEST(JsonParse, EmptyTextFailsAndLeavesNothing) {
    // After a failed parse of empty text, every read comes back empty. TypeOf still tells the
    // state apart: the root is Nothing, and any step from it is Unfollowable.
    JsonDocument doc;
    EXPECT_FALSE(doc.Parse(""));
    EXPECT_EQ(doc.GetText("id"), "");
    EXPECT_FALSE(doc.Exists("inheritsFrom"));
    EXPECT_EQ(doc.Count("libraries"), 0);
    EXPECT_EQ(doc.ToText(), "");
    EXPECT_EQ(doc.TypeOf(""), JsonValueType::Nothing);
    EXPECT_EQ(doc.TypeOf("id"), JsonValueType::Unfollowable);
}

struct ParseRow {
    const char* name;
    std::string text;
};

class RefusedText : public ::testing::TestWithParam<ParseRow> {};

// Each refused text also discards what the document held before.
TEST_P(RefusedText, FailsAndDropsTheEarlierContent) {
    JsonDocument doc;
    // Seeds an id and a one-element list so any leftover content would be visible after the
    // refused parse.
    ASSERT_TRUE(doc.Parse(R"({"id":"old","libraries":[1]})"));
    EXPECT_FALSE(doc.Parse(GetParam().text));
    EXPECT_EQ(doc.GetText("id"), "");
    EXPECT_EQ(doc.Count("libraries"), 0);
    EXPECT_FALSE(doc.Exists(""));
    EXPECT_EQ(doc.ToText(), "");
}

// The rows cover a null root, which is refused like malformed text. They also cover comments,
// single quotes, bare names, NaN, Infinity, a too-large number, leading zeros, raw tabs in
// strings, unknown escapes, a lone surrogate escape, and anything after the value, including a
// NUL. The deep rows exceed kMaxDepth by one level and by far, with arrays, unclosed arrays and
// objects.
INSTANTIATE_TEST_SUITE_P(
    Texts, RefusedText,
    ::testing::Values(
        ParseRow{"Null", "null"}, ParseRow{"NullWithBlanks", " \n null \t"},
        ParseRow{"OnlyBlanks", "  \r\n "}, ParseRow{"Truncated", R"({"id":"1.1)"},
        ParseRow{"TruncatedArray", "[1,2"}, ParseRow{"TrailingComma", R"({"a":1,})"},
        ParseRow{"TrailingCommaInArray", "[1,2,]"}, ParseRow{"Comment", "{/*c*/\"a\":1}"},
        ParseRow{"LineComment", "{\"a\":1}\n// end"}, ParseRow{"SingleQuotes", "{'a':1}"},
        ParseRow{"BareWord", "{a:1}"}, ParseRow{"TrailingGarbage", "{\"a\":1} x"},
        ParseRow{"TwoValues", "{} {}"}, ParseRow{"NaN", "[NaN]"},
        ParseRow{"Infinity", "[Infinity]"}, ParseRow{"NumberTooBig", "[1e400]"},
        ParseRow{"LeadingZero", "[01]"}, ParseRow{"RawControlInString", "[\"a\tb\"]"},
        ParseRow{"BadEscape", R"(["\x41"])"}, ParseRow{"LoneSurrogateEscape", R"(["\ud800"])"},
        ParseRow{"NulAfterValue", std::string("{}\0{", 3)},
        ParseRow{"NulInsideString", std::string("[\"a\0b\"]", 7)},
        ParseRow{"TooDeep", Nested(JsonDocument::kMaxDepth + 1)},
        ParseRow{"HundredThousandDeep", Nested(100000)},
        ParseRow{"HundredThousandOpenOnly", std::string(100000, '[')},
        ParseRow{"DeepObjects",
                 [] {
                     // Builds 100000 nested objects, each holding member a, with the innermost
                     // value 1, then closes all of them.
                     std::string text;
                     for (int i = 0; i < 100000; ++i)
                         text += "{\"a\":";
                     return text + "1" + std::string(100000, '}');
                 }()}),
    [](const auto& info) { return std::string(info.param.name); });

// Exactly kMaxDepth levels parse and write back unchanged. Because the root is the first level,
// kMaxDepth − 1 index steps reach the innermost empty array: with a depth of 3, [0][0] reaches the
// innermost of [[[]]].
TEST(JsonParse, NestingAtTheLimitIsAccepted) {
    JsonDocument doc;
    std::string text = Nested(JsonDocument::kMaxDepth);
    ASSERT_TRUE(doc.Parse(text));
    EXPECT_EQ(doc.ToText(), text);
    std::string deepest;
    for (int i = 0; i < JsonDocument::kMaxDepth - 1; ++i)
        deepest += "[0]";
    EXPECT_EQ(doc.TypeOf(deepest), JsonValueType::Array);
    EXPECT_EQ(doc.Count(deepest), 0);
}

// 100000 opening brackets inside a string, followed by an escaped quote and one more bracket, must
// neither count as nesting nor end the string early.
TEST(JsonParse, BracketsInsideStringsDoNotCountAsNesting) {
    JsonDocument doc;
    std::string brackets(100000, '[');
    ASSERT_TRUE(doc.Parse("{\"a\":\"" + brackets + "\\\"[\"}"));
    EXPECT_EQ(doc.GetText("a"), brackets + "\"[");
}

// A root may be a string, a boolean or an array, and reads by path work from any of them.
TEST(JsonParse, ScalarRootsAreValues) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(" \"x\" "));
    EXPECT_EQ(doc.TypeOf(""), JsonValueType::Text);
    EXPECT_EQ(doc.GetText(""), "x");
    ASSERT_TRUE(doc.Parse("false"));
    EXPECT_EQ(doc.TypeOf(""), JsonValueType::Boolean);
    EXPECT_TRUE(doc.Exists(""));
    ASSERT_TRUE(doc.Parse("[10,20]"));
    EXPECT_EQ(doc.GetText("[1]"), "20");
}

// With a repeated name, reads return the first member, but both members are kept, so the root's
// count is 2.
TEST(JsonParse, DuplicateMembersReadTheFirst) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"a":1,"a":2})"));
    EXPECT_EQ(doc.GetText("a"), "1");
    EXPECT_EQ(doc.Count(""), 2);
}

// An escaped NUL becomes a real zero byte in the text, and ToText writes it back as the
// six-character escape.
TEST(JsonParse, EscapedNulStaysInsideTheText) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"a":"x\u0000y"})"));
    EXPECT_EQ(doc.GetText("a"), std::string("x\0y", 3));
    EXPECT_EQ(doc.ToText(), R"({"a":"x\u0000y"})");
}

// Puts a quote every 1000 bytes of a 1048576-byte string, so the writer must escape every one of
// them. The written text must then parse, and writing it again must give identical text.
TEST(JsonParse, OneMegabyteString) {
    std::string big(1 << 20, 'x');
    for (std::size_t i = 0; i < big.size(); i += 1000)
        big[i] = '"';
    JsonDocument doc;
    doc.SetText("big", big);
    std::string text = doc.ToText();
    JsonDocument again;
    ASSERT_TRUE(again.Parse(text));
    EXPECT_EQ(again.GetText("big"), big);
    EXPECT_EQ(again.ToText(), text);
}

// --- Writing -----------------------------------------------------------------------------

struct EscapeRow {
    const char* name;
    std::string text;      // UTF-8 characters put into a document
    std::string expected;  // how they appear between the quotes of ToText
};

// Encodes one code point as UTF-8 on its own, separately from the code under test, to build the
// table's inputs. It does not check for surrogates or values above U+10FFFF. For example, 0xA0
// gives 0xC0 | 2 = 0xC2 and then 0x80 | 0x20 = 0xA0.
std::string Utf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

class EscapeTable : public ::testing::TestWithParam<EscapeRow> {};

TEST_P(EscapeTable, ToTextWritesTheCharacterAsTheTableSays) {
    const EscapeRow& row = GetParam();
    JsonDocument doc;
    // Reset(5) makes the root an empty array, so SetText at [0] appends the first element.
    doc.Reset(5);
    doc.SetText("[0]", row.text);
    EXPECT_EQ(doc.ToText(), "[\"" + row.expected + "\"]");
    // Whatever was escaped reads back as the same characters.
    JsonDocument again;
    ASSERT_TRUE(again.Parse(doc.ToText()));
    EXPECT_EQ(again.GetText("[0]"), row.text);
}

// A row whose character must appear in ToText as the given escape.
EscapeRow Escaped(const char* name, char32_t c, const char* escape) {
    return EscapeRow{name, Utf8(c), escape};
}
// A row whose character must appear in ToText unchanged.
EscapeRow Kept(const char* name, char32_t c) {
    return EscapeRow{name, Utf8(c), Utf8(c)};
}

INSTANTIATE_TEST_SUITE_P(
    Characters, EscapeTable,
    ::testing::Values(
        Escaped("Quote", '"', "\\\""), Escaped("Backslash", '\\', "\\\\"),
        Escaped("Backspace", 0x08, "\\b"), Escaped("Tab", 0x09, "\\t"),
        Escaped("LineFeed", 0x0A, "\\n"), Escaped("FormFeed", 0x0C, "\\f"),
        Escaped("CarriageReturn", 0x0D, "\\r"), Escaped("Nul", 0x00, "\\u0000"),
        Escaped("VerticalTab", 0x0B, "\\u000b"), Escaped("LastControl", 0x1F, "\\u001f"),
        Escaped("Delete", 0x7F, "\\u007f"), Escaped("LastC1", 0x9F, "\\u009f"),
        Escaped("SoftHyphen", 0xAD, "\\u00ad"), Escaped("ArabicFirst", 0x600, "\\u0600"),
        Escaped("ArabicLast", 0x604, "\\u0604"), Escaped("SyriacMark", 0x70F, "\\u070f"),
        Escaped("KhmerFirst", 0x17B4, "\\u17b4"), Escaped("KhmerLast", 0x17B5, "\\u17b5"),
        Escaped("ZeroWidthFirst", 0x200C, "\\u200c"), Escaped("ZeroWidthLast", 0x200F, "\\u200f"),
        Escaped("LineSeparator", 0x2028, "\\u2028"), Escaped("SeparatorsLast", 0x202F, "\\u202f"),
        Escaped("WordJoinerFirst", 0x2060, "\\u2060"), Escaped("FormattingLast", 0x206F, "\\u206f"),
        Escaped("ByteOrderMark", 0xFEFF, "\\ufeff"), Escaped("SpecialsFirst", 0xFFF0, "\\ufff0"),
        Escaped("SpecialsLast", 0xFFFF, "\\uffff"), Kept("Space", ' '), Kept("Slash", '/'),
        Kept("Tilde", '~'), Kept("NoBreakSpace", 0xA0), Kept("AfterSoftHyphen", 0xAE),
        Kept("ArabicAfterRange", 0x605), Kept("BeforeZeroWidth", 0x200B),
        Kept("AfterZeroWidth", 0x2010), Kept("BeforeLineSeparator", 0x2027),
        Kept("AfterSeparators", 0x2030), Kept("BeforeWordJoiner", 0x205F),
        Kept("AfterFormatting", 0x2070), Kept("IdeographicSpace", 0x3000),
        Escaped("ReplacementCharacter", 0xFFFD, "\\ufffd"), Kept("BeforeSpecials", 0xFFEF),
        Kept("Emoji", 0x1F600), EscapeRow{"ChineseWord", "中文测试", "中文测试"},
        EscapeRow{"QuoteBackslashTab", "a\"b\\c\td", "a\\\"b\\\\c\\td"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenUtf8Row {
    const char* name;
    std::string bytes;
    std::string written;
};

class BrokenUtf8 : public ::testing::TestWithParam<BrokenUtf8Row> {};

// Bytes that are not UTF-8 are written as escaped U+FFFD, so the output is still valid JSON.
TEST_P(BrokenUtf8, IsWrittenAsReplacementCharacters) {
    JsonDocument doc;
    doc.SetText("t", GetParam().bytes);
    EXPECT_EQ(doc.GetText("t"), GetParam().bytes);  // held as given
    EXPECT_EQ(doc.ToText(), "{\"t\":\"" + GetParam().written + "\"}");
    JsonDocument again;
    EXPECT_TRUE(again.Parse(doc.ToText()));
}

// The counts follow the same rule as Utf8ToAnsi: a cut-off lead gives one replacement, and bytes
// that can never be valid give one each.
INSTANTIATE_TEST_SUITE_P(
    Bytes, BrokenUtf8,
    ::testing::Values(BrokenUtf8Row{"StrayContinuation", "a\x80z", "a\\ufffdz"},
                      BrokenUtf8Row{"TruncatedAtEnd", "a\xE4\xB8", "a\\ufffd"},
                      BrokenUtf8Row{"Overlong", "\xC0\xAF", "\\ufffd\\ufffd"},
                      BrokenUtf8Row{"Surrogate", "\xED\xA0\x80", "\\ufffd\\ufffd\\ufffd"},
                      BrokenUtf8Row{"AboveUnicode", "\xF4\x90\x80\x80",
                                    "\\ufffd\\ufffd\\ufffd\\ufffd"},
                      BrokenUtf8Row{"GbkBytes", "\xD6\xD0\xCE\xC4", "\\ufffd\\ufffd\\ufffd\\ufffd"},
                      BrokenUtf8Row{"ValidAroundBroken", "中\xFF文", "中\\ufffd文"}),
    [](const auto& info) { return std::string(info.param.name); });

// Parse accepts raw invalid bytes inside a string and keeps them as they are; only ToText replaces
// them.
TEST(JsonWrite, ParsedBrokenBytesAreKeptAndWrittenAsReplacement) {
    JsonDocument doc;
    ASSERT_TRUE(
        doc.Parse("{\"t\":\"a\xFF\xFE"
                  "b\"}"));
    EXPECT_EQ(doc.GetText("t"),
              "a\xFF\xFE"
              "b");
    EXPECT_EQ(doc.ToText(), R"({"t":"a\ufffd\ufffdb"})");
}

// Members keep their input order, so z comes before a, and ToText writes no blanks or line breaks.
TEST(JsonWrite, KeepsMemberOrderAndWritesNoWhitespace) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse("{ \"z\" : 1 ,\n \"a\" : [ true , null , { } , [ ] ] , \"m\" : \"\" }"));
    EXPECT_EQ(doc.ToText(), R"({"z":1,"a":[true,null,{},[]],"m":""})");
}

// --- Editing -----------------------------------------------------------------------------

TEST(JsonEdit, LoginRequestBodyIsBuiltWithEscapes) {
    JsonDocument doc;
    // Reset(4) starts an empty object. SetValue parses {} as JSON, so agent becomes an object that
    // SetText can then add members to.
    doc.Reset(4);
    doc.SetValue("agent", "{}");
    doc.SetText("agent.name", "Minecraft");
    doc.SetText("agent.version", "1");
    EXPECT_EQ(doc.ToText(), R"({"agent":{"name":"Minecraft","version":"1"}})");
    doc.SetText("username", "player1");
    doc.SetText("password", "pa\"ss\\w");
    doc.SetText("requestUser", "true");
    // New members are appended after the existing ones, and the quote and backslash in the
    // password are escaped when written.
    EXPECT_EQ(doc.ToText(), R"({"agent":{"name":"Minecraft","version":"1"},)"
                            R"("username":"player1","password":"pa\"ss\\w","requestUser":"true"})");
}

// SetText never parses its argument. JSON-looking text and escape sequences are stored as plain
// characters and escaped again when written.
TEST(JsonEdit, SetTextTakesCharactersLiterally) {
    JsonDocument doc;
    doc.SetText("a", "{\"b\":1}");
    doc.SetText("c", "\\u0041");
    EXPECT_EQ(doc.TypeOf("a"), JsonValueType::Text);
    EXPECT_EQ(doc.GetText("a"), "{\"b\":1}");
    EXPECT_EQ(doc.GetText("c"), "\\u0041");
    EXPECT_EQ(doc.ToText(), R"({"a":"{\"b\":1}","c":"\\u0041"})");
}

// A new document starts as an empty object. Edits whose parent is missing, or that index into an
// object, leave it as {}.
TEST(JsonEdit, MissingParentChangesNothing) {
    JsonDocument doc;
    doc.SetText("a.b", "x");
    EXPECT_EQ(doc.ToText(), "{}");
    doc.SetValue("a.b", "1");
    doc.SetText("a[0]", "x");
    doc.SetText("[0]", "x");  // an index on an object root
    EXPECT_EQ(doc.ToText(), "{}");
}

// Replacing b with an array keeps b in its place between a and d, and the new member e goes at the
// end. Setting e to null stores a value that TypeOf reports as Nothing but that GetText as JSON
// writes as null.
TEST(JsonEdit, ExistingMemberIsReplacedInPlaceNewOneAppended) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"a":1,"b":{"c":2},"d":3})"));
    doc.SetValue("b", R"([1,"x"])");
    doc.SetText("a", "one");
    doc.SetValue("e", "null");
    doc.SetValue("b[1]", "{\"k\":false}");
    EXPECT_EQ(doc.ToText(), R"({"a":"one","b":[1,{"k":false}],"d":3,"e":null})");
    EXPECT_EQ(doc.TypeOf("e"), JsonValueType::Nothing);
    EXPECT_EQ(doc.GetText("e", true), "null");
}

struct IndexEditRow {
    const char* name;
    const char* path;
    const char* expected;
};

class IndexEdit : public ::testing::TestWithParam<IndexEditRow> {};

TEST_P(IndexEdit, ReplacesAppendsOrChangesNothing) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"list":["a","b"],"obj":{}})"));
    doc.SetText(GetParam().path, "new");
    EXPECT_EQ(doc.ToText(), GetParam().expected);
}

// An index equal to the array's length appends. A larger index, the wrong kind of container, a
// step through text, or a malformed path changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Steps, IndexEdit,
    ::testing::Values(IndexEditRow{"ReplaceFirst", "list[0]", R"({"list":["new","b"],"obj":{}})"},
                      IndexEditRow{"ReplaceLast", "list[1]", R"({"list":["a","new"],"obj":{}})"},
                      IndexEditRow{"AppendAtLength", "list[2]",
                                   R"({"list":["a","b","new"],"obj":{}})"},
                      IndexEditRow{"BeyondLength", "list[3]", R"({"list":["a","b"],"obj":{}})"},
                      IndexEditRow{"IndexOnObject", "obj[0]", R"({"list":["a","b"],"obj":{}})"},
                      IndexEditRow{"MemberOnArray", "list.x", R"({"list":["a","b"],"obj":{}})"},
                      IndexEditRow{"MemberOnText", "list[0].x", R"({"list":["a","b"],"obj":{}})"},
                      IndexEditRow{"MalformedPath", "list[0", R"({"list":["a","b"],"obj":{}})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Elements are added only at the current length. Each container is created with SetValue before
// its contents are set.
TEST(JsonEdit, ArrayBuiltByAppendingAtTheEnd) {
    JsonDocument doc;
    doc.Reset(5);
    doc.SetText("[0]", "x");
    doc.SetValue("[1]", "{}");
    doc.SetText("[1].name", "中文");
    doc.SetValue("[2]", "[]");
    doc.SetValue("[2][0]", "7");
    EXPECT_EQ(doc.ToText(), R"(["x",{"name":"中文"},[7]])");
}

// SetValue must parse its argument as one whole JSON value within kMaxDepth. Each refused argument
// leaves both the existing a and the absent b untouched.
TEST(JsonEdit, InvalidValueTextChangesNothing) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"a":1})"));
    for (const std::string& bad : {std::string(""), std::string("{"), std::string("[1,]"),
                                   std::string("1 2"), Nested(JsonDocument::kMaxDepth + 1)}) {
        doc.SetValue("a", bad);
        doc.SetValue("b", bad);
        EXPECT_EQ(doc.ToText(), R"({"a":1})") << bad.substr(0, 20);
    }
}

// The empty path names the root, which can be replaced by any value, including a string.
TEST(JsonEdit, EmptyPathReplacesTheRoot) {
    JsonDocument doc;
    doc.SetValue("", R"([1,2])");
    EXPECT_EQ(doc.ToText(), "[1,2]");
    doc.SetText("", "only");
    EXPECT_EQ(doc.TypeOf(""), JsonValueType::Text);
    EXPECT_EQ(doc.ToText(), "\"only\"");
}

// A failed parse leaves no root, so member edits do nothing until SetValue on the empty path
// supplies one.
TEST(JsonEdit, EditsAfterFailedParseNeedARoot) {
    JsonDocument doc;
    EXPECT_FALSE(doc.Parse("{"));
    doc.SetText("a", "x");
    EXPECT_EQ(doc.ToText(), "");
    doc.SetValue("", "{}");
    doc.SetText("a", "x");
    EXPECT_EQ(doc.ToText(), R"({"a":"x"})");
}

struct ResetRow {
    const char* name;
    // A raw type code passed to Reset. The rows show that 0 and 4 give an empty object, 5 gives an
    // empty array, and any other code leaves the document unchanged.
    int type;
    const char* expected;
};

class ResetTable : public ::testing::TestWithParam<ResetRow> {};

TEST_P(ResetTable, EmptiesOnlyForObjectAndArrayCodes) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"keep":1})"));
    doc.Reset(GetParam().type);
    EXPECT_EQ(doc.ToText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, ResetTable,
                         ::testing::Values(ResetRow{"Zero", 0, "{}"}, ResetRow{"Object", 4, "{}"},
                                           ResetRow{"Array", 5, "[]"},
                                           ResetRow{"Boolean", 1, R"({"keep":1})"},
                                           ResetRow{"Number", 2, R"({"keep":1})"},
                                           ResetRow{"Text", 6, R"({"keep":1})"},
                                           ResetRow{"Minus", -1, R"({"keep":1})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JsonEdit, ResetRevivesADocumentHoldingNothing) {
    JsonDocument doc;
    EXPECT_FALSE(doc.Parse("null"));
    // After a refused parse, a non-container code still leaves nothing, while 4 then creates an
    // empty object.
    doc.Reset(2);
    EXPECT_EQ(doc.ToText(), "");
    doc.Reset(4);
    EXPECT_EQ(doc.ToText(), "{}");
}

// Edits may nest values far beyond the parse limit; writing and destroying such a
// document must not go through the call stack level by level.
TEST(JsonEdit, VeryDeepDocumentBuiltByEditsIsWrittenAndDestroyed) {
    const int rounds = 150;  // about 150 x 511 levels
    std::string inner = Nested(JsonDocument::kMaxDepth - 1);
    std::string path;
    JsonDocument doc;
    doc.Reset(5);
    // Round 0 appends a 512-level array at the root. After that, each round's path ends at the
    // second-deepest array, so writing at its [0] replaces the innermost empty array and adds 511
    // levels.
    for (int i = 0; i < rounds; ++i) {
        doc.SetValue(path + "[0]", "[" + inner + "]");
        for (int level = 0; level < JsonDocument::kMaxDepth - 1; ++level)
            path += "[0]";
    }
    std::string text = doc.ToText();
    // The root, the first value's 512 levels, then 511 more levels per later round.
    std::size_t depth = 2 + static_cast<std::size_t>(rounds) * (JsonDocument::kMaxDepth - 1);
    // With kMaxDepth at 512, as the comments here assume, the depth is 2 + 150 × 511 = 76652. The
    // text is therefore 76652 openings followed by as many closings.
    EXPECT_EQ(text.size(), 2 * depth);
    EXPECT_EQ(text.find_first_not_of('['), depth);
    JsonDocument reread;
    EXPECT_FALSE(reread.Parse(text));  // beyond the limit for a parse
}

// --- Moving ------------------------------------------------------------------------------

TEST(JsonMove, ContentMovesAndTheSourceHoldsNothing) {
    JsonDocument a;
    ASSERT_TRUE(a.Parse(R"({"id":"x"})"));
    // Move construction takes the tree. The moved-from document then holds nothing, but it stays
    // usable for Reset, SetText and Parse, as the later lines show.
    JsonDocument b(std::move(a));
    EXPECT_EQ(b.GetText("id"), "x");
    EXPECT_EQ(a.ToText(), "");  // NOLINT(bugprone-use-after-move): moved-from stays usable
    EXPECT_FALSE(a.Exists("id"));
    JsonDocument c;
    c = std::move(b);
    EXPECT_EQ(c.ToText(), R"({"id":"x"})");
    b.Reset(4);  // NOLINT(bugprone-use-after-move)
    b.SetText("n", "1");
    EXPECT_EQ(b.ToText(), R"({"n":"1"})");
    ASSERT_TRUE(a.Parse("[1]"));
    EXPECT_EQ(a.Count(""), 1);
}

// --- Round trips and real documents -----------------------------------------------------

class RoundTrip : public ::testing::TestWithParam<const char*> {};

// Parse, write and reparse must reach a fixed point after one write. The second ToText equals the
// first, the top-level counts match, and the compact output has no line breaks.
TEST_P(RoundTrip, ParseWriteParseGivesTheSameText) {
    std::string original = ReadFixture(GetParam());
    JsonDocument first;
    ASSERT_TRUE(first.Parse(original));
    std::string written = first.ToText();
    JsonDocument second;
    ASSERT_TRUE(second.Parse(written));
    EXPECT_EQ(second.ToText(), written);
    EXPECT_EQ(second.Count(""), first.Count(""));
    EXPECT_EQ(written.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip,
                         ::testing::Values("manifests/1.14.4/1.14.4.json",
                                           "manifests/1.20.1/1.20.1.json",
                                           "http/session_profile_123lmfao4.json",
                                           "http/session_profile_123lmfao4.textures_decoded.json"));

class RealManifest : public ::testing::Test {
  protected:
    // Loads a real version manifest, and the expected values below come from that file.
    void SetUp() override { ASSERT_TRUE(m_doc.Parse(ReadFixture("manifests/1.14.4/1.14.4.json"))); }
    JsonDocument m_doc;
};

TEST_F(RealManifest, TopLevelValues) {
    EXPECT_EQ(m_doc.GetText("id"), "1.14.4");
    EXPECT_EQ(m_doc.GetText("mainClass"), "net.minecraft.client.main.Main");
    EXPECT_FALSE(m_doc.Exists("inheritsFrom"));
    EXPECT_EQ(m_doc.GetText("downloads.client.size"), "25191691");
    EXPECT_EQ(m_doc.Count("libraries"), 53);
}

// Array elements may be plain strings or objects holding rules and a value, and the value may
// itself be an array. Index 20 is past the 20 elements, so a step below it is Unfollowable. The
// os.version text holds a backslash, which the JSON form doubles.
TEST_F(RealManifest, GameArgumentsWithRules) {
    EXPECT_EQ(m_doc.Count("arguments.game"), 20);
    EXPECT_EQ(m_doc.GetText("arguments.game[0]"), "--username");
    EXPECT_EQ(m_doc.GetText("arguments.game[1]"), "${auth_player_name}");
    EXPECT_EQ(m_doc.TypeOf("arguments.game[18]"), JsonValueType::Object);
    EXPECT_EQ(m_doc.GetText("arguments.game[18].value"), "--demo");
    EXPECT_EQ(m_doc.GetText("arguments.game[18].rules[0].action"), "allow");
    EXPECT_EQ(m_doc.GetText("arguments.game[18].rules[0].features.is_demo_user"), "true");
    EXPECT_EQ(m_doc.TypeOf("arguments.game[19].value"), JsonValueType::Array);
    EXPECT_EQ(m_doc.Count("arguments.game[19].value"), 4);
    EXPECT_EQ(m_doc.GetText("arguments.game[19].value[3]"), "${resolution_height}");
    EXPECT_EQ(m_doc.GetText("arguments.game[19].rules", true),
              R"([{"action":"allow","features":{"has_custom_resolution":true}}])");
    EXPECT_EQ(m_doc.GetText("arguments.jvm[2].rules[0].os.version"), "^10\\.");
    EXPECT_EQ(m_doc.GetText("arguments.jvm[2].rules[0].os.version", true), R"("^10\\.")");
    EXPECT_EQ(m_doc.TypeOf("arguments.game[20].value"), JsonValueType::Unfollowable);
}

// libraries[37] has a natives object without a windows entry, so the last step gives Nothing.
// libraries[0] has no natives member, so a step below it is Unfollowable. A hyphen inside a member
// name is read as part of the name. The loop uses Exists to count the libraries that carry
// natives.
TEST_F(RealManifest, NativesPaths) {
    EXPECT_EQ(m_doc.GetText("libraries[38].name"), "org.lwjgl:lwjgl:3.2.2");
    EXPECT_EQ(m_doc.GetText("libraries[38].natives.windows"), "natives-windows");
    EXPECT_EQ(m_doc.GetText("libraries[38].downloads.classifiers.natives-windows.path"),
              "org/lwjgl/lwjgl/3.2.2/lwjgl-3.2.2-natives-windows.jar");
    EXPECT_EQ(m_doc.GetText("libraries[38].natives.linux"), "natives-linux");
    EXPECT_EQ(m_doc.GetText("libraries[37].natives.windows"), "");
    EXPECT_EQ(m_doc.TypeOf("libraries[37].natives.windows"), JsonValueType::Nothing);
    EXPECT_EQ(m_doc.TypeOf("libraries[0].natives.windows"), JsonValueType::Unfollowable);
    int withNatives = 0;
    for (int i = 0; i < m_doc.Count("libraries"); ++i) {
        if (m_doc.Exists("libraries[" + std::to_string(i) + "].natives"))
            ++withNatives;
    }
    EXPECT_EQ(withNatives, 14);
}

}  // namespace
}  // namespace tavrin
