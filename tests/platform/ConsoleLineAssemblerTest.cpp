#include "platform/ConsoleLineAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin {
namespace {

// "玩家" and an emoji, cut at every byte: what the console gets is whole characters only, and
// all of it, in order, with every line ending in CR LF.
TEST(ConsoleLineAssembler, NeverCutsACharacterWhereverTheWritesSplitIt) {
    const std::string text = "玩家 一\n😀 ok\r\nend";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        ConsoleLineAssembler lines;
        std::vector<std::string> given;
        given.push_back(lines.TakeLines(text.substr(0, cut)));
        given.push_back(lines.TakeAll());
        given.push_back(lines.TakeLines(text.substr(cut)));
        given.push_back(lines.TakeAll());
        std::string all;
        for (const std::string& piece : given) {
            EXPECT_EQ(UnfinishedUtf8Tail(piece), 0u) << "cut at " << cut << ": " << piece;
            all += piece;
        }
        EXPECT_EQ(all, "玩家 一\r\n😀 ok\r\nend") << "cut at " << cut;
        EXPECT_TRUE(lines.Held().empty());
    }
}

TEST(ConsoleLineAssembler, GivesOutWholeLinesAndHoldsTheRest) {
    ConsoleLineAssembler lines;
    EXPECT_EQ(lines.TakeLines("游戏"), "");
    EXPECT_EQ(lines.TakeLines("开始\n下一"), "游戏开始\r\n");
    EXPECT_EQ(lines.Held(), "下一");
    EXPECT_EQ(lines.TakeLines("行\r\n第三\n"), "下一行\r\n第三\r\n");
    // A carriage return alone (a progress bar drawn again) is left as it is.
    EXPECT_EQ(lines.TakeLines("\r[##..]"), "");
    EXPECT_EQ(lines.TakeAll(), "\r[##..]");
}

TEST(ConsoleLineAssembler, ALongLineWithoutItsEndIsGivenOutInWholeCharacters) {
    ConsoleLineAssembler lines;
    std::string line;
    while (line.size() <= ConsoleLineAssembler::kLongestHeldLine) {
        line += "中";
    }
    line += "\xE4\xB8";  // the first two bytes of one more
    const std::string given = lines.TakeLines(line);
    EXPECT_EQ(given, line.substr(0, line.size() - 2));
    EXPECT_EQ(lines.Held(), "\xE4\xB8");
    EXPECT_EQ(lines.TakeLines("\xAD\n"), "中\r\n");
}

TEST(ConsoleLineAssembler, BytesThatStartNoCharacterAreNotWaitedFor) {
    struct Row {
        std::string text;
        std::size_t unfinished;
    };
    const std::vector<Row> rows = {
        {"", 0},
        {"abc", 0},
        {"a\xE4", 1},             // a three-byte lead, alone
        {"a\xE4\xB8", 2},         // two of three
        {"a\xE4\xB8\xAD", 0},     // whole
        {"a\xF0\x9F\x98", 3},     // three of four
        {"a\x80", 0},             // a continuation with no lead
        {"a\xFF", 0},             // never part of UTF-8
        {"a\xC0", 0},             // an overlong lead
        {"\xE4\xB8\xAD\xAD", 0},  // one continuation too many
    };
    for (const Row& row : rows) {
        EXPECT_EQ(UnfinishedUtf8Tail(row.text), row.unfinished) << testing::PrintToString(row.text);
    }
    ConsoleLineAssembler lines;
    EXPECT_EQ(lines.TakeLines("bad \xFF\n"), "bad \xFF\r\n");
}

}  // namespace
}  // namespace tavrin
