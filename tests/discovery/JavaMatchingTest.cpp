// Which runtime a launch starts with: the rule as a table (what the version asks for x the
// runtimes found x the selected one), the texts the front ends show, and the session that
// puts discovery, versions and the rule together over fixture runtimes.

#include "discovery/JavaMatching.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JavaFixtures.h"
#include "discovery/JavaRuntimeSession.h"

namespace tavrin {
namespace {

using testing::CountLines;
using testing::FixtureRelease;
using testing::MakeHome;
using testing::TempDirectory;
using testing::WriteVersionScript;

// Found candidates as path and major, 0 meaning unknown; the second 8 and the second 17 let rows
// check which of two equal majors wins.
const JavaCandidate k7{"/found/jre7/bin/java", 7};
const JavaCandidate k8{"/found/jre8/bin/java", 8};
const JavaCandidate kSecond8{"/found/another-jre8/bin/java", 8};
const JavaCandidate k17{"/found/jdk17/bin/java", 17};
const JavaCandidate kSecond17{"/found/another-jdk17/bin/java", 17};
const JavaCandidate k21{"/found/jdk21/bin/java", 21};
const JavaCandidate k25{"/found/jdk25/bin/java", 25};
const JavaCandidate kUnknown{"/found/odd/bin/java", 0};
// Passed as the selected runtime's path in every MatchingTable row; rows that keep the selected
// runtime expect exactly this path back.
constexpr const char* kSelected = "/selected/bin/java";

// One case of the rule: the inputs to ChooseJavaRuntime, then the kind and path expected from it.
struct MatchRow {
    const char* name;
    int required;  // javaVersion.majorVersion, 0 when absent
    bool launchWrapper;
    int selectedMajor;  // 0 when unknown
    std::vector<JavaCandidate> found;
    JavaChoiceKind kind;
    std::string path;  // the chosen runtime; empty when refused
};

class MatchingTable : public ::testing::TestWithParam<MatchRow> {};

TEST_P(MatchingTable, ChoosesOrRefuses) {
    const MatchRow& row = GetParam();
    // The selected runtime goes in only as a path and a major, and the found list goes in in the
    // row's order, which decides ties between equal majors.
    const JavaChoice choice =
        ChooseJavaRuntime(row.required, row.launchWrapper, kSelected, row.selectedMajor, row.found);
    // Kinds are compared as ints so that a failure prints a plain number.
    EXPECT_EQ(static_cast<int>(choice.kind), static_cast<int>(row.kind));
    EXPECT_EQ(choice.javaPath, row.path);
    // Whatever is chosen, the choice carries the selected runtime's major unchanged, so the notes
    // can name it.
    EXPECT_EQ(choice.selectedMajor, row.selectedMajor);
}

using K = JavaChoiceKind;

// Traced: needing 17 with {8, 21, 17, second 17} takes the first exact 17 ahead of 21; with no 17,
// {25, 8, 21} gives 21, the lowest above; needing 16 takes 17. A found runtime of unknown major is
// never taken, and an unknown selected major counts as unfit when a version is asked. A
// LaunchWrapper chain wants 8, keeps a newer or unknown selected runtime as KeptMayNotRun when
// none is found, and refuses when the selected one is 7 and only newer ones exist.
INSTANTIATE_TEST_SUITE_P(
    Rules, MatchingTable,
    ::testing::Values(
        // A chain without javaVersion that is not LaunchWrapper: the selected runtime as it is.
        MatchRow{"NoVersion_OldSelected_Kept", 0, false, 7, {k8, k17}, K::KeptSelected, kSelected},
        MatchRow{"NoVersion_UnknownSelected_Kept", 0, false, 0, {k8}, K::KeptSelected, kSelected},
        MatchRow{"NoVersion_NewSelected_Kept", 0, false, 21, {k8}, K::KeptSelected, kSelected},
        // javaVersion: at least that version.
        MatchRow{"Needs17_Selected17_Kept", 17, false, 17, {k21}, K::KeptSelected, kSelected},
        MatchRow{"Needs17_SelectedNewer_Kept", 17, false, 25, {k17}, K::KeptSelected, kSelected},
        MatchRow{"Needs17_Selected8_FirstExact17",
                 17,
                 false,
                 8,
                 {k8, k21, k17, kSecond17},
                 K::Switched,
                 k17.javaPath},
        MatchRow{
            "Needs17_NoExact_LowestAbove", 17, false, 8, {k25, k8, k21}, K::Switched, k21.javaPath},
        MatchRow{"Needs16_Takes17", 16, false, 8, {k25, k17}, K::Switched, k17.javaPath},
        MatchRow{"Needs21_OnlyOlder_Refused", 21, false, 17, {k8, k17}, K::Refused, ""},
        MatchRow{"Needs21_NothingFound_Refused", 21, false, 8, {}, K::Refused, ""},
        MatchRow{
            "Needs17_UnknownSelected_Switches", 17, false, 0, {k17}, K::Switched, k17.javaPath},
        MatchRow{"Needs17_UnknownFoundNeverChosen", 17, false, 8, {kUnknown}, K::Refused, ""},
        MatchRow{"Needs8Vanilla_Selected17_Kept", 8, false, 17, {k8}, K::KeptSelected, kSelected},
        // LaunchWrapper: from the asked version (8 when none) up to Java 8.
        MatchRow{"LaunchWrapper_Selected8_Kept", 0, true, 8, {k17}, K::KeptSelected, kSelected},
        MatchRow{"LaunchWrapper_Selected17_Takes8",
                 0,
                 true,
                 17,
                 {k17, k8, kSecond8},
                 K::Switched,
                 k8.javaPath},
        MatchRow{"LaunchWrapper_Prefers8Over7", 0, true, 21, {k7, k8}, K::Switched, k8.javaPath},
        MatchRow{"LaunchWrapper_Asks8_Selected21_Takes8",
                 8,
                 true,
                 21,
                 {k21, k8},
                 K::Switched,
                 k8.javaPath},
        MatchRow{"LaunchWrapper_Selected17_No8_MayNotRun",
                 0,
                 true,
                 17,
                 {k17, k21, k7},
                 K::KeptMayNotRun,
                 kSelected},
        MatchRow{"LaunchWrapper_UnknownSelected_No8_MayNotRun",
                 0,
                 true,
                 0,
                 {k17},
                 K::KeptMayNotRun,
                 kSelected},
        MatchRow{"LaunchWrapper_Selected7_Takes8", 0, true, 7, {k17, k8}, K::Switched, k8.javaPath},
        MatchRow{"LaunchWrapper_Selected7_OnlyNewer_Refused", 0, true, 7, {k17}, K::Refused, ""},
        // A LaunchWrapper chain asking for more than 8 follows what it asks.
        MatchRow{"LaunchWrapper_Asks17_Selected8_Takes17",
                 17,
                 true,
                 8,
                 {k8, k17},
                 K::Switched,
                 k17.javaPath}),
    [](const ::testing::TestParamInfo<MatchRow>& info) { return std::string(info.param.name); });

// No runtime selected (an empty JavaPath): the choice among the found ones alone.
struct AutomaticRow {
    const char* name;
    int required;  // javaVersion.majorVersion, 0 when absent
    bool launchWrapper;
    // The candidates in discovery order; among equal majors the first one wins.
    std::vector<JavaCandidate> found;
    JavaChoiceKind kind;
    std::string path;  // the chosen runtime; empty when refused
};

class AutomaticTable : public ::testing::TestWithParam<AutomaticRow> {};

TEST_P(AutomaticTable, ChoosesAmongTheFoundOnes) {
    const AutomaticRow& row = GetParam();
    // No selected path is passed at all; the rule works from the asked version, the LaunchWrapper
    // flag and the found list alone.
    const JavaChoice choice =
        ChooseJavaRuntimeAutomatically(row.required, row.launchWrapper, row.found);
    EXPECT_EQ(static_cast<int>(choice.kind), static_cast<int>(row.kind));
    EXPECT_EQ(choice.javaPath, row.path);
}

// Traced: with no version asked, {17, 7, 8, second 8} gives the first 8; with no 8, {25, 7, 17}
// gives 17, the lowest above 8; with only older ones, the newest known (7 ahead of an unknown); an
// unknown one is taken only when nothing else is found. A LaunchWrapper chain without an 8 gets
// the lowest above 8, as KeptMayNotRun rather than Automatic, and an asked version is met
// exact-first, then lowest above, and refused when only older runtimes remain.
INSTANTIATE_TEST_SUITE_P(
    Rules, AutomaticTable,
    ::testing::Values(
        AutomaticRow{
            "NoVersion_Prefers8", 0, false, {k17, k7, k8, kSecond8}, K::Automatic, k8.javaPath},
        AutomaticRow{
            "NoVersion_No8_LowestAbove", 0, false, {k25, k7, k17}, K::Automatic, k17.javaPath},
        AutomaticRow{
            "NoVersion_OnlyOlder_Newest", 0, false, {kUnknown, k7}, K::Automatic, k7.javaPath},
        AutomaticRow{"NoVersion_OnlyUnknown_FirstFound",
                     0,
                     false,
                     {kUnknown},
                     K::Automatic,
                     kUnknown.javaPath},
        AutomaticRow{"NoVersion_NothingFound_Refused", 0, false, {}, K::Refused, ""},
        AutomaticRow{
            "Needs17_Exact", 17, false, {k25, k8, k17, kSecond17}, K::Automatic, k17.javaPath},
        AutomaticRow{"Needs17_LowestAbove", 17, false, {k25, k21, k8}, K::Automatic, k21.javaPath},
        AutomaticRow{"Needs21_OnlyOlder_Refused", 21, false, {k8, k17, kUnknown}, K::Refused, ""},
        AutomaticRow{"LaunchWrapper_Newest8", 0, true, {k17, k7, k8}, K::Automatic, k8.javaPath},
        AutomaticRow{"LaunchWrapper_No8_LowestAboveMayNotRun",
                     0,
                     true,
                     {k25, k17, k7},
                     K::KeptMayNotRun,
                     k17.javaPath},
        AutomaticRow{"LaunchWrapper_OnlyOlder_Refused", 0, true, {k7}, K::Refused, ""}),
    [](const ::testing::TestParamInfo<AutomaticRow>& info) {
        // Row names become test names, so each must be unique and made only of letters, digits and
        // underscores.
        return std::string(info.param.name);
    });

// One JavaChoice and the note each front end must show for it; an empty expected text means no
// note at all.
struct NoteRow {
    const char* name;
    // As the expected texts read them, the three numbers are the version the note says is needed,
    // the selected runtime's major (0 printed as unknown) and the major started on; the flag marks
    // a LaunchWrapper chain, which turns "needs N" into "runs only on Java 8".
    JavaChoice choice;
    const char* english;
    const char* chinese;
};

class NoteTexts : public ::testing::TestWithParam<NoteRow> {};

// Both texts come from the same choice but differ in detail: the Chinese one names no selected
// version and stays empty for Automatic, where the English one explains the choice.
TEST_P(NoteTexts, SayWhatHappened) {
    EXPECT_EQ(DescribeJavaChoice(GetParam().choice, NoteLanguage::English), GetParam().english);
    EXPECT_EQ(DescribeJavaChoice(GetParam().choice, NoteLanguage::Chinese), GetParam().chinese);
}

// A refusal's text follows the needed version: 0 gives the install-or-set-JavaPath text, 21 names
// the version; KeptSelected gives no note in either language.
INSTANTIATE_TEST_SUITE_P(
    Choices, NoteTexts,
    ::testing::Values(
        NoteRow{"Kept", {K::KeptSelected, "/j/bin/java", 17, 17, 17, false}, "", ""},
        NoteRow{"Switched",
                {K::Switched, "/usr/lib/jvm/jdk17/bin/java", 17, 8, 17, false},
                "using Java 17 at /usr/lib/jvm/jdk17/bin/java (the selected runtime is Java 8; "
                "this version needs 17)",
                "已改用 Java 17 启动：/usr/lib/jvm/jdk17/bin/java"},
        NoteRow{"SwitchedFromUnknown",
                {K::Switched, "/opt/jdk21/bin/java", 21, 0, 21, false},
                "using Java 21 at /opt/jdk21/bin/java (the selected runtime's version is unknown; "
                "this version needs 21)",
                "已改用 Java 21 启动：/opt/jdk21/bin/java"},
        NoteRow{"SwitchedForLaunchWrapper",
                {K::Switched, "/opt/jre8/bin/java", 8, 17, 8, true},
                "using Java 8 at /opt/jre8/bin/java (the selected runtime is Java 17; this "
                "version runs only on Java 8)",
                "已改用 Java 8 启动：/opt/jre8/bin/java"},
        NoteRow{"MayNotRun",
                {K::KeptMayNotRun, "/opt/jdk17/bin/java", 8, 17, 17, true},
                "no Java 8 was found; starting on Java 17 at /opt/jdk17/bin/java, where this "
                "version may not run",
                "没有找到 Java 8，此版本在 Java 17 上可能无法运行。"},
        NoteRow{"MayNotRunUnknown",
                {K::KeptMayNotRun, "/opt/odd/bin/java", 8, 0, 0, true},
                "no Java 8 was found; starting on the selected runtime at /opt/odd/bin/java, "
                "whose version is unknown, where this version may not run",
                "没有找到 Java 8，此版本在所选的 Java 上可能无法运行。"},
        NoteRow{"Automatic",
                {K::Automatic, "/opt/jdk17/bin/java", 0, 17, 17, false},
                "using Java 17 at /opt/jdk17/bin/java (chosen automatically: the JavaPath "
                "setting is empty)",
                ""},
        NoteRow{"AutomaticNoLegacyJava",
                {K::KeptMayNotRun, "/opt/jdk17/bin/java", 8, 17, 17, true},
                "no Java 8 was found; starting on Java 17 at /opt/jdk17/bin/java, where this "
                "version may not run",
                "没有找到 Java 8，此版本在 Java 17 上可能无法运行。"},
        NoteRow{"NoJavaAtAll",
                {K::Refused, "", 0, 0, 0, false},
                "no Java runtime was found: install one or set JavaPath",
                "没有找到可以启动游戏的 Java。请安装 Java，或在设置中选择 Java 的位置。"},
        NoteRow{"Refused",
                {K::Refused, "", 21, 17, 0, false},
                "this version needs Java 21 or newer; no such runtime was found",
                "此版本需要 Java 21 或更高版本，没有找到合适的 Java。"}),
    [](const ::testing::TestParamInfo<NoteRow>& info) { return std::string(info.param.name); });

// A session over fixture runtimes: Java 25 beside the program, the official Java 17 and Java 8
// in the game directory; the player selected a Java 8 of their own.
class JavaSessionTest : public ::testing::Test {
  protected:
    // Five homes with real release files: one beside the program, two under the game directory's
    // runtime folder and two under mine/, which lies outside both searched places and so enters
    // only as a selected path; discovery therefore sees three, as the last test asserts.
    void SetUp() override {
        // An empty path means the temporary folder was not made, and every path below is built on
        // it.
        ASSERT_FALSE(m_temp.Path().empty());
        m_places.programDirectory = m_temp / "launcher";
        m_places.gameDirectory = m_temp / "launcher/.minecraft";
        // The conventions are fixed to Linux so the search follows the same rules whatever machine
        // runs the test.
        m_places.conventions = LinuxConventions();
        m_java25 = MakeHome(m_temp / "launcher/jre", FixtureRelease("temurin-25.0.3-linux-x86_64"));
        const std::string runtimes = m_places.gameDirectory + "/runtime";
        m_java17 = MakeHome(runtimes + "/java-runtime-gamma/linux/java-runtime-gamma",
                            FixtureRelease("mojang-java-runtime-gamma-17.0.8"));
        m_java8 = MakeHome(runtimes + "/jre-legacy/linux/jre-legacy",
                           FixtureRelease("oracle-jdk-1.8.0_202-linux-aarch64"));
        m_selected8 =
            MakeHome(m_temp / "mine/jre8", FixtureRelease("oracle-jre-1.8.0_202-windows-amd64"));
        m_selected17 =
            MakeHome(m_temp / "mine/jdk17", FixtureRelease("debian-openjdk-17.0.15-linux-x86_64"));
    }

    TempDirectory m_temp;
    JavaSearchPlaces m_places;
    // Each holds the bin/java path MakeHome returns, which is the form picks and runtime lists
    // report.
    std::string m_java25, m_java17, m_java8, m_selected8, m_selected17;
};

TEST_F(JavaSessionTest, SwitchesToTheBestFoundAndSaysSoInEitherLanguage) {
    JavaRuntimeSession session(m_places);
    // Needs 17 with the selected 8: the found exact 17 wins over the newer 25.
    const Result<JavaRuntimePick> english =
        session.Pick({17, false, m_selected8}, NoteLanguage::English);
    // Describe in the failure message shows why the pick was refused.
    ASSERT_TRUE(english.Ok()) << english.GetError().Describe();
    EXPECT_EQ(english.Value().javaPath, m_java17);
    EXPECT_EQ(english.Value().chosenMajor, 17);
    EXPECT_EQ(english.Value().note, "using Java 17 at " + m_java17 +
                                        " (the selected runtime is Java 8; this version needs 17)");
    // The same session then needs 21: only the 25 beside the program qualifies, and the Chinese
    // note names just the path.
    const Result<JavaRuntimePick> chinese =
        session.Pick({21, false, m_selected8}, NoteLanguage::Chinese);
    ASSERT_TRUE(chinese.Ok());
    EXPECT_EQ(chinese.Value().javaPath, m_java25);
    EXPECT_EQ(chinese.Value().note, "已改用 Java 25 启动：" + m_java25);
}

TEST_F(JavaSessionTest, KeepsASelectedRuntimeThatFitsWithoutANote) {
    JavaRuntimeSession session(m_places);
    // The selected 17's release file says 17.0.15, major 17, which meets 17, so it is kept and
    // nothing is said.
    const Result<JavaRuntimePick> pick =
        session.Pick({17, false, m_selected17}, NoteLanguage::English);
    ASSERT_TRUE(pick.Ok());
    EXPECT_EQ(pick.Value().javaPath, m_selected17);
    EXPECT_EQ(static_cast<int>(pick.Value().kind), static_cast<int>(JavaChoiceKind::KeptSelected));
    EXPECT_TRUE(pick.Value().note.empty());
}

TEST_F(JavaSessionTest, RefusesWithTheRequiredVersion) {
    JavaRuntimeSession session(m_places);
    // 26 is above every found runtime (25 at most), so Pick fails, and its error text is the one
    // DescribeJavaChoice gives for a refusal, in the asked language.
    const Result<JavaRuntimePick> english =
        session.Pick({26, false, m_selected17}, NoteLanguage::English);
    ASSERT_FALSE(english.Ok());
    EXPECT_EQ(english.GetError().Describe(),
              "this version needs Java 26 or newer; no such runtime was found");
    const Result<JavaRuntimePick> chinese =
        session.Pick({26, false, m_selected17}, NoteLanguage::Chinese);
    ASSERT_FALSE(chinese.Ok());
    EXPECT_EQ(chinese.GetError().Describe(),
              "此版本需要 Java 26 或更高版本，没有找到合适的 Java。");
}

TEST_F(JavaSessionTest, LaunchWrapperTakesJava8OrWarns) {
    JavaRuntimeSession session(m_places);
    // LaunchWrapper with the selected 17: the 8 under the game directory is taken.
    const Result<JavaRuntimePick> switched =
        session.Pick({0, true, m_selected17}, NoteLanguage::English);
    ASSERT_TRUE(switched.Ok());
    EXPECT_EQ(switched.Value().javaPath, m_java8);

    std::filesystem::remove_all(m_places.gameDirectory);  // no Java 8 left to find
    // A new session is needed because a session keeps the list from its first search; removing the
    // game directory also removes the found 17, leaving only 25, so the selected 17 is kept with a
    // warning rather than switched to 25.
    JavaRuntimeSession without8(m_places);
    const Result<JavaRuntimePick> warned =
        without8.Pick({0, true, m_selected17}, NoteLanguage::Chinese);
    ASSERT_TRUE(warned.Ok());
    EXPECT_EQ(warned.Value().javaPath, m_selected17);
    EXPECT_EQ(static_cast<int>(warned.Value().kind),
              static_cast<int>(JavaChoiceKind::KeptMayNotRun));
    EXPECT_EQ(warned.Value().note, "没有找到 Java 8，此版本在 Java 17 上可能无法运行。");
}

TEST_F(JavaSessionTest, AChainThatAsksNothingStartsNothingToReadVersions) {
    // The selected runtime and a found one answer -version only by running; neither may run.
    const std::string runs = m_temp / "runs";
    // Neither script has a release file, so its version is learned only by starting it, and each
    // start appends one line to runs.
    WriteVersionScript(m_temp / "odd/bin/java", "11.0.2", runs);
    // This one lies under the program directory, so discovery finds it.
    WriteVersionScript(m_temp / "launcher/runtime/odd/bin/java", "21.0.2", runs);
    JavaRuntimeSession session(m_places);
    const Result<JavaRuntimePick> pick =
        session.Pick({0, false, m_temp / "odd/bin/java"}, NoteLanguage::English);
    ASSERT_TRUE(pick.Ok());
    EXPECT_EQ(pick.Value().javaPath, m_temp / "odd/bin/java");
    EXPECT_EQ(CountLines(runs), 0);

    // A chain that asks for 21 reads the selected one (11) and then the found ones; the one
    // without a release file answers by running, once for the session.
    const Result<JavaRuntimePick> needs21 =
        session.Pick({21, false, m_temp / "odd/bin/java"}, NoteLanguage::English);
    ASSERT_TRUE(needs21.Ok());
    EXPECT_EQ(needs21.Value().javaPath, m_temp / "launcher/runtime/odd/bin/java");
    // Two lines: one start of the selected 11, which is too old, and one of the found 21.0.2,
    // which is then chosen as the exact 21 ahead of the 25 beside the program.
    EXPECT_EQ(CountLines(runs), 2);
    ASSERT_TRUE(session.Pick({21, false, m_temp / "odd/bin/java"}, NoteLanguage::English).Ok());
    // Still two: the session remembers the versions it has read.
    EXPECT_EQ(CountLines(runs), 2);
}

TEST_F(JavaSessionTest, WithoutASelectedRuntimeChoosesAmongTheFoundOnes) {
    JavaRuntimeSession session(m_places);
    // An empty selected path switches Pick to the automatic rule.
    const Result<JavaRuntimePick> needs17 = session.Pick({17, false, ""}, NoteLanguage::Chinese);
    ASSERT_TRUE(needs17.Ok()) << needs17.GetError().Describe();
    EXPECT_EQ(needs17.Value().javaPath, m_java17);
    EXPECT_EQ(static_cast<int>(needs17.Value().kind), static_cast<int>(JavaChoiceKind::Automatic));
    EXPECT_TRUE(needs17.Value().note.empty()) << "the window stays quiet";
    // A chain that asks for nothing gets the Java it was made for.
    const Result<JavaRuntimePick> asksNothing = session.Pick({0, false, ""}, NoteLanguage::English);
    ASSERT_TRUE(asksNothing.Ok());
    // No version asked prefers 8, so the 8 in the game directory is taken ahead of 17 and 25.
    EXPECT_EQ(asksNothing.Value().javaPath, m_java8);
    EXPECT_EQ(
        asksNothing.Value().note,
        "using Java 8 at " + m_java8 + " (chosen automatically: the JavaPath setting is empty)");

    // Nothing found anywhere: the refusal says so.
    m_places.programDirectory = m_temp / "empty";
    m_places.gameDirectory = m_temp / "empty/.minecraft";
    JavaRuntimeSession nothing(m_places);
    const Result<JavaRuntimePick> refused = nothing.Pick({0, false, ""}, NoteLanguage::Chinese);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.GetError().Describe(),
              "没有找到可以启动游戏的 Java。请安装 Java，或在设置中选择 Java 的位置。");
}

TEST_F(JavaSessionTest, TheListIsKeptUntilSearchedAgain) {
    JavaRuntimeSession session(m_places);
    // Construction searched once and found 25, 17 and 8.
    ASSERT_EQ(session.Runtimes().size(), 3u);
    // A home added beside the program stays unseen by Runtimes, which returns the kept list, until
    // FindRuntimes searches again and the kept list becomes the new four.
    MakeHome(m_temp / "launcher/java", "JAVA_VERSION=\"21.0.5\"\n");
    EXPECT_EQ(session.Runtimes().size(), 3u);
    EXPECT_EQ(session.FindRuntimes().size(), 4u);
    EXPECT_EQ(session.Runtimes().size(), 4u);
}

}  // namespace
}  // namespace tavrin
