/*
 * Tests LauncherSettings, the in-memory record of launcher options, and the functions that load it
 * from and save it to the settings file. The first tests cover setters, getters, Snapshot and
 * Replace, including a threaded check that readers never see torn texts or a snapshot mixing two
 * Replace calls. The sequence tests each get a fresh temporary directory and compare exact file
 * bytes: one bracketed section per key in a fixed order with CRLF endings. They also check that
 * empty background and title leave the stored ones alone, that the password is scrambled with a
 * key, and that saving stops at the first failed write.
 */
#include "settings/LauncherSettings.h"

#include "common/Text.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingKeys.h"
#include "support/TestTempDir.h"
#include "support/WholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace tavrin {
namespace {

using test::ReadWholeFile;
using test::TestTempDir;
using test::WriteWholeFile;

// Every field is non-empty and the background and title hold non-ASCII UTF-8, so round trips
// exercise multibyte text; later tests compare against it to prove nothing changed.
SettingsValues SampleValues() {
    SettingsValues values;
    values.javaSelect = 2;
    values.javaPath = "/usr/lib/jvm/java-17-openjdk-amd64/bin/java";
    values.memory = "2048";
    values.autoJoin = "mc.example.org:25565";
    values.high = "480";
    values.wide = "854";
    values.jvm = "-XX:+UseG1GC";
    values.backgroundImage = "/home/p/背景.png";
    values.gameTitle = "我的世界";
    return values;
}

// --- The record -----------------------------------------------------------------------------

TEST(LauncherSettingsTest, StartsEmptyAndEachSetterReplacesItsOwnField) {
    LauncherSettings settings;
    // A new record snapshots equal to a value-initialised SettingsValues, which the no-file load
    // case below also expects.
    EXPECT_EQ(settings.Snapshot(), SettingsValues{});

    SettingsValues expected = SampleValues();
    settings.SetJavaSelect(expected.javaSelect);
    settings.SetJavaPath(expected.javaPath);
    settings.SetMemory(expected.memory);
    settings.SetAutoJoin(expected.autoJoin);
    settings.SetHigh(expected.high);
    settings.SetWide(expected.wide);
    settings.SetJvm(expected.jvm);
    settings.SetBackgroundImage(expected.backgroundImage);
    settings.SetGameTitle(expected.gameTitle);
    EXPECT_EQ(settings.Snapshot(), expected);
    EXPECT_EQ(settings.JavaSelect(), 2);
    EXPECT_EQ(settings.JavaPath(), expected.javaPath);
    EXPECT_EQ(settings.Memory(), "2048");
    EXPECT_EQ(settings.AutoJoin(), expected.autoJoin);
    EXPECT_EQ(settings.High(), "480");
    EXPECT_EQ(settings.Wide(), "854");
    EXPECT_EQ(settings.Jvm(), expected.jvm);
    EXPECT_EQ(settings.BackgroundImage(), expected.backgroundImage);
    EXPECT_EQ(settings.GameTitle(), "我的世界");

    // An empty value set brings every field back to its starting state in one call.
    settings.Replace(SettingsValues{});
    EXPECT_EQ(settings.Snapshot(), SettingsValues{});
}

// One thread replaces fields with long texts while others read. Every text read must be
// exactly one of the texts written, and a snapshot must never mix two Replace calls.
TEST(LauncherSettingsTest, ReadersNeverSeeHalfReplacedTexts) {
    // Four variants cycle the letters a to d; writer rounds alternate Replace with single setters
    // so both paths race against three readers.
    constexpr int kVariants = 4;
    constexpr int kWriterRounds = 3000;
    constexpr int kReaderRounds = 3000;
    constexpr int kReaders = 3;

    // Variant v of a field: 4 KiB of one letter, so a torn or freed text shows as mixed letters.
    auto text = [](int v) { return std::string(4096, static_cast<char>('a' + v)); };
    // All eight text fields share one 4 KiB text and javaSelect holds v, so a reader can tell
    // which Replace a snapshot came from.
    auto values = [&](int v) {
        SettingsValues result;
        result.javaSelect = v;
        result.javaPath = result.memory = result.autoJoin = result.high = result.wide = result.jvm =
            result.backgroundImage = result.gameTitle = text(v);
        return result;
    };
    // Accepts only a 4096-character run of a single letter among a to d; any mix, truncation or
    // stray byte fails.
    auto isVariant = [&](const std::string& value) {
        return value.size() == 4096 && value.front() >= 'a' && value.front() < 'a' + kVariants &&
               value.find_first_not_of(value.front()) == std::string::npos;
    };

    LauncherSettings settings(values(0));
    std::atomic<int> badFields{0};
    std::atomic<int> mixedSnapshots{0};

    // Even rounds call Replace, odd rounds change only JavaPath, Jvm and GameTitle, so Memory,
    // AutoJoin, High, Wide, BackgroundImage and javaSelect only ever change together.
    std::thread writer([&] {
        for (int round = 0; round < kWriterRounds; ++round) {
            int v = round % kVariants;
            if (round % 2 == 0) {
                settings.Replace(values(v));
            } else {
                settings.SetJavaPath(text(v));
                settings.SetJvm(text(v));
                settings.SetGameTitle(text(v));
            }
        }
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            for (int round = 0; round < kReaderRounds; ++round) {
                // Each getter is a separate call, so the five values may come from different
                // rounds; only each single text has to be whole.
                for (const std::string& value :
                     {settings.JavaPath(), settings.Jvm(), settings.GameTitle(), settings.Memory(),
                      settings.BackgroundImage()}) {
                    if (!isVariant(value)) {
                        ++badFields;
                    }
                }
                // The letter must also match javaSelect: with v = 2, memory is 4096 'c's and 'a' +
                // 2 is 'c'.
                SettingsValues snapshot = settings.Snapshot();
                // Fields untouched by the single setters always come from one Replace call.
                if (!isVariant(snapshot.memory) || snapshot.memory != snapshot.autoJoin ||
                    snapshot.memory != snapshot.high || snapshot.memory != snapshot.wide ||
                    snapshot.memory != snapshot.backgroundImage ||
                    snapshot.memory.front() != 'a' + snapshot.javaSelect) {
                    ++mixedSnapshots;
                }
            }
        });
    }
    writer.join();
    for (auto& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(badFields.load(), 0);
    EXPECT_EQ(mixedSnapshots.load(), 0);
    // The last Replace ran in round 2998, the last even round below 3000, so Memory ends as
    // text(2998 % 4), 4096 'c's; round 2999 only touched the three single-setter fields.
    EXPECT_EQ(settings.Snapshot().memory, text((kWriterRounds - 2) % kVariants));
}

TEST(SettingKeysTest, EveryKeyIsDistinctAndCanBeStored) {
    TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    SettingsFile file(SettingsFilePath(dir.Path().string()));
    std::vector<std::string> seen;
    // Names are compared after ToLowerAscii, so two keys differing only in case count as
    // duplicates; every key is then written and read back through the same file.
    for (const SettingKey& key : kSettingKeys) {
        std::string lower = ToLowerAscii(key.name);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), lower), 0) << key.name;
        seen.push_back(lower);
        EXPECT_TRUE(file.WriteSetting(key.name, std::string("value of ") + key.name).Ok())
            << key.name;
    }
    for (const SettingKey& key : kSettingKeys) {
        EXPECT_EQ(file.ReadSetting(key.name), std::string("value of ") + key.name);
    }
}

// --- Load and save sequences ----------------------------------------------------------------

class SettingsSequenceTest : public ::testing::Test {
  protected:
    // Each test owns its own TestTempDir, so files never carry over between tests.
    void SetUp() override { ASSERT_TRUE(m_dir.Ok()); }
    std::string Path() const { return SettingsFilePath(m_dir.Path().string()); }
    // Returns a new SettingsFile for the same path on every call.
    SettingsFile File() const { return SettingsFile(Path()); }

    TestTempDir m_dir;
};

TEST_F(SettingsSequenceTest, SaveIntoAFreshDirectoryWritesTheSectionsInOrder) {
    SettingsValues values = SampleValues();
    // With background and title empty, the expected file stops after Jvm: those two keys are not
    // written at all when empty.
    values.backgroundImage.clear();
    values.gameTitle.clear();
    LauncherSettings settings(values);
    ASSERT_TRUE(SaveSettings(File(), settings).Ok());
    EXPECT_EQ(ReadWholeFile(Path()),
              "[JavaSelect]\r\nJavaSelect=2\r\n"
              "[JavaPath]\r\nJavaPath=/usr/lib/jvm/java-17-openjdk-amd64/bin/java\r\n"
              "[Memory]\r\nMemory=2048\r\n"
              "[AutoJoin]\r\nAutoJoin=mc.example.org:25565\r\n"
              "[High]\r\nHigh=480\r\n"
              "[Wide]\r\nWide=854\r\n"
              "[Jvm]\r\nJvm=-XX:+UseG1GC\r\n");
}

TEST_F(SettingsSequenceTest, SaveAppendsBackgroundAndTitleWhenSet) {
    SettingsValues values;
    // Every other empty field still gets its section with an empty value, and a negative
    // javaSelect is written with its sign.
    values.javaSelect = -1;
    values.backgroundImage = "/p/bg.png";
    values.gameTitle = "T";
    ASSERT_TRUE(SaveSettings(File(), LauncherSettings(values)).Ok());
    EXPECT_EQ(ReadWholeFile(Path()),
              "[JavaSelect]\r\nJavaSelect=-1\r\n[JavaPath]\r\nJavaPath=\r\n[Memory]\r\nMemory=\r\n"
              "[AutoJoin]\r\nAutoJoin=\r\n[High]\r\nHigh=\r\n[Wide]\r\nWide=\r\n[Jvm]\r\nJvm=\r\n"
              "[BackgroundImage]\r\nBackgroundImage=/p/bg.png\r\n[GameTitle]\r\nGameTitle=T\r\n");
}

TEST_F(SettingsSequenceTest, SaveOnExitWritesRecordAndWindowValuesInOrder) {
    LauncherSettings settings(SampleValues());
    // Password lands between Memory and AutoJoin, scrambled with the last argument as key;
    // SelectVersion and User come last.
    ASSERT_TRUE(
        SaveSettingsOnExit(File(), settings, "hunter2", 5, "player@example.org", "807193").Ok());
    EXPECT_EQ(ReadWholeFile(Path()),
              "[JavaSelect]\r\nJavaSelect=2\r\n"
              "[JavaPath]\r\nJavaPath=/usr/lib/jvm/java-17-openjdk-amd64/bin/java\r\n"
              "[Memory]\r\nMemory=2048\r\n"
              "[Password]\r\nPassword=" +
                  ScramblePassword("hunter2", "807193") +
                  "\r\n"
                  "[AutoJoin]\r\nAutoJoin=mc.example.org:25565\r\n"
                  "[High]\r\nHigh=480\r\n"
                  "[Wide]\r\nWide=854\r\n"
                  "[Jvm]\r\nJvm=-XX:+UseG1GC\r\n"
                  "[BackgroundImage]\r\nBackgroundImage=/home/p/背景.png\r\n"
                  "[GameTitle]\r\nGameTitle=我的世界\r\n"
                  "[SelectVersion]\r\nSelectVersion=5\r\n"
                  "[User]\r\nUser=player@example.org\r\n");
    SettingsFile file = File();
    // The stored password turns back into the plain one only with the same key.
    EXPECT_EQ(UnscramblePassword(file.ReadSetting(kPassword), "807193"), "hunter2");
    EXPECT_EQ(ReadIntegerSetting(file.ReadSetting(kSelectVersion)), 5);
}

TEST_F(SettingsSequenceTest, SaveOnExitKeepsStoredBackgroundTitleAndPlayerName) {
    // A file already holding keys the record does not cover, plus a background and title, before
    // an exit save from an empty record.
    WriteWholeFile(
        Path(),
        "[PlayerName]\r\nPlayerName=Steve\r\n[BackgroundImage]\r\nBackgroundImage=/old.png\r\n"
        "[GameTitle]\r\nGameTitle=Old\r\n");
    LauncherSettings settings;
    ASSERT_TRUE(SaveSettingsOnExit(File(), settings, "", -1, "", "807193").Ok());
    SettingsFile file = File();
    EXPECT_EQ(file.ReadSetting(kPlayerName), "Steve");
    EXPECT_EQ(file.ReadSetting(kBackgroundImage), "/old.png");
    EXPECT_EQ(file.ReadSetting(kGameTitle), "Old");
    EXPECT_EQ(file.ReadSetting(kSelectVersion), "-1");
    // An empty password is not stored empty: the file holds the check tag derived from the key.
    EXPECT_EQ(file.ReadSetting(kPassword), PasswordCheckTag("807193"));
}

TEST_F(SettingsSequenceTest, ClearingTheBackgroundKeepsTheStoredOne) {
    LauncherSettings settings(SampleValues());
    ASSERT_TRUE(SaveSettings(File(), settings).Ok());
    // The second save has empty background and title, so the first save's values stay on disk
    // while Memory is overwritten.
    settings.SetBackgroundImage("");
    settings.SetGameTitle("");
    settings.SetMemory("4096");
    ASSERT_TRUE(SaveSettings(File(), settings).Ok());
    EXPECT_EQ(File().ReadSetting(kBackgroundImage), "/home/p/背景.png");
    EXPECT_EQ(File().ReadSetting(kGameTitle), "我的世界");
    EXPECT_EQ(File().ReadSetting(kMemory), "4096");

    LauncherSettings reloaded;
    // Loading fills the background from the file, so an empty field in memory does not lose the
    // stored one across a restart.
    LoadSettings(File(), reloaded);
    EXPECT_EQ(reloaded.BackgroundImage(), "/home/p/背景.png");
    EXPECT_EQ(reloaded.Memory(), "4096");
}

TEST_F(SettingsSequenceTest, LoadReplacesEveryFieldAndEmptiesAbsentOnes) {
    LauncherSettings settings(SampleValues());
    // LF line endings are read too; JavaSelect takes the leading digits of 3abc, and the quotes
    // around 1280 are dropped.
    WriteWholeFile(Path(),
                   "[JavaSelect]\nJavaSelect=3abc\n[Memory]\nMemory=1024\n[Wide]\nWide=\"1280\"\n");
    LoadSettings(File(), settings);
    SettingsValues expected;
    expected.javaSelect = 3;
    expected.memory = "1024";
    expected.wide = "1280";
    EXPECT_EQ(settings.Snapshot(), expected);

    // No file at all: everything empty, JavaSelect 0.
    LauncherSettings other(SampleValues());
    // A missing file is not an error for loading: every field is emptied, JavaSelect included.
    LoadSettings(SettingsFile(m_dir.File("absent.log")), other);
    EXPECT_EQ(other.Snapshot(), SettingsValues{});
}

TEST_F(SettingsSequenceTest, SaveThenLoadGivesTheSameRecord) {
    LauncherSettings saved(SampleValues());
    ASSERT_TRUE(SaveSettings(File(), saved).Ok());
    LauncherSettings loaded;
    LoadSettings(File(), loaded);
    EXPECT_EQ(loaded.Snapshot(), saved.Snapshot());
}

TEST_F(SettingsSequenceTest, SaveStopsAtTheFirstFailedWrite) {
    SettingsValues values = SampleValues();
    values.jvm = "-Da=1\n-Db=2";  // cannot be kept by the file format
    Result<void> result = SaveSettings(File(), LauncherSettings(values));
    ASSERT_FALSE(result.Ok());
    // The error's context names the key whose write failed.
    EXPECT_EQ(result.GetError().context, kJvm);
    SettingsFile file = File();
    // Keys before Jvm are already on disk and none after it, so a failed save leaves a partly
    // updated file.
    EXPECT_EQ(file.ReadSetting(kWide), "854");  // written before the failure
    EXPECT_EQ(file.ReadSetting(kJvm), "");
    EXPECT_EQ(file.ReadSetting(kBackgroundImage), "");  // after it: not written

    Result<void> onExit =
        SaveSettingsOnExit(File(), LauncherSettings(values), "pw", 1, "a@b", "807193");
    ASSERT_FALSE(onExit.Ok());
    // The exit save also stops at Jvm: the password, written before it, is present, while User,
    // written after it, is absent.
    EXPECT_NE(file.ReadSetting(kPassword), "");
    EXPECT_EQ(file.ReadSetting(kUser), "");
}

TEST_F(SettingsSequenceTest, SavesToAnUnwritablePlaceFailWithoutChangingTheRecord) {
    LauncherSettings settings(SampleValues());
    // The parent folder does not exist; both saves must fail without creating it and without
    // touching the in-memory record.
    SettingsFile nowhere(m_dir.File("missing-dir/TavrinLauncherConfig.log"));
    EXPECT_FALSE(SaveSettings(nowhere, settings).Ok());
    EXPECT_FALSE(SaveSettingsOnExit(nowhere, settings, "pw", 0, "a@b", "807193").Ok());
    EXPECT_EQ(settings.Snapshot(), SampleValues());
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("missing-dir")));
}

}  // namespace
}  // namespace tavrin
