/*
 * Checks, row by row, that CheckRelativeName and CheckSingleName accept or refuse each text as the
 * row expects. It also checks that every refusal's description carries the label or the refused
 * text. The relative check accepts slash-separated parts, and a part may even contain dots, as
 * long as no part is empty or exactly '.' or '..'. The single check refuses any slash. Both refuse
 * absolute, drive-letter and UNC forms, backslashes, NUL and newline.
 */
#include "common/ContainedName.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

// One case: the test's suffix, the text to check, and whether each of the two checks should accept
// it.
struct NameRow {
    const char* name;
    std::string text;
    bool relativeOk;  // CheckRelativeName
    bool singleOk;    // CheckSingleName
};

class ContainedNameTest : public ::testing::TestWithParam<NameRow> {};

TEST_P(ContainedNameTest, StaysInsideItsFolderOrIsRefused) {
    const NameRow& row = GetParam();
    // Each check gets its own label so its error message can be told apart from the other's below.
    Result<void> relative = CheckRelativeName(row.text, "asset name");
    Result<void> single = CheckSingleName(row.text, "version id");
    EXPECT_EQ(relative.Ok(), row.relativeOk);
    EXPECT_EQ(single.Ok(), row.singleOk);
    // A refusal names what was refused, so the player can find it.
    if (!relative) {
        // The relative check's error must contain the label it was given, here asset name.
        EXPECT_NE(relative.GetError().Describe().find("asset name"), std::string::npos);
    }
    // The single check's error must quote the refused text. The empty row is skipped because find
    // of an empty string returns 0 and so always succeeds, which would prove nothing.
    if (!single && !row.text.empty()) {
        EXPECT_NE(single.GetError().Describe().find(row.text), std::string::npos);
    }
}

// Each row runs as a separate test named by the lambda's return value, so names must be unique and
// made of letters, digits or underscores. The NulInside row passes the length 7 so the string
// keeps its NUL and the bytes after it instead of stopping at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Names, ContainedNameTest,
    ::testing::Values(NameRow{"VersionId", "1.20.1", true, true},
                      NameRow{"ChineseId",
                              "\xE6\x88\x91\xE7\x9A\x84\xE6\x95\xB4\xE5\x90\x88\xE5\x8C\x85", true,
                              true},
                      NameRow{"DotsInsideAPart", "..a/b..c/...x", true, false},
                      NameRow{"LibraryPath", "org/lwjgl/lwjgl/3.3.1/lwjgl-3.3.1.jar", true, false},
                      NameRow{"Empty", "", false, false}, NameRow{"ParentOnly", "..", false, false},
                      NameRow{"CurrentOnly", ".", false, false},
                      NameRow{"ParentLeading", "../../etc/passwd", false, false},
                      NameRow{"ParentInside", "minecraft/../../../.bashrc", false, false},
                      NameRow{"ParentTrailing", "a/..", false, false},
                      NameRow{"Absolute", "/etc/passwd", false, false},
                      NameRow{"EmptyPart", "a//b", false, false},
                      NameRow{"TrailingSlash", "a/", false, false},
                      NameRow{"Backslash", "..\\..\\Windows", false, false},
                      NameRow{"DriveLetter", "C:/Windows/system.ini", false, false},
                      NameRow{"DriveRelative", "C:evil", false, false},
                      NameRow{"UncPath", "\\\\host\\share", false, false},
                      NameRow{"NulInside", std::string("a\0/../b", 7), false, false},
                      NameRow{"NewLine", "a\nb", false, false}),
    [](const ::testing::TestParamInfo<NameRow>& info) { return info.param.name; });

}  // namespace
}  // namespace tavrin
