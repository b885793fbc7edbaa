// Reading a runtime's major version: from its release file, and from a real `java -version`
// where there is none.

#include "discovery/JavaVersion.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "JavaFixtures.h"
#include "common/Text.h"
#include "platform/ExecutableFile.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::CountLines;
using testing::FixtureRelease;
using testing::MakeHome;
using testing::TempDirectory;
using testing::WriteScript;
using testing::WriteVersionScript;

// Turns a fixture name into a gtest parameter name by replacing every byte that is not a letter or
// digit with '_'; for example, "temurin-25.0.3-linux-x86_64" becomes
// "temurin_25_0_3_linux_x86_64". The cast to unsigned char keeps std::isalnum defined for bytes
// above 127.
std::string RowName(std::string name) {
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// One case for JavaMajorVersion: the text and the major it must give, where 0 means no readable
// major.
struct MajorRow {
    const char* name;
    const char* version;
    int major;
};

class MajorVersionTest : public ::testing::TestWithParam<MajorRow> {};

TEST_P(MajorVersionTest, ReadsTheMajor) {
    EXPECT_EQ(JavaMajorVersion(GetParam().version), GetParam().major);
}

// A leading "1." makes the second number the major (1.8.0_202 gives 8); otherwise the first number
// is the major (17.0.15 gives 17, 21-ea gives 21, 11.0.2+9 gives 11). Surrounding blanks are
// ignored. Empty text, words, "1." with nothing after it and a number too large for an int all
// give 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, MajorVersionTest,
    ::testing::Values(MajorRow{"Java8Style", "1.8.0_202", 8}, MajorRow{"Java7Style", "1.7.0_80", 7},
                      MajorRow{"Full", "17.0.15", 17}, MajorRow{"MajorOnly", "17", 17},
                      MajorRow{"TwoDigitsNewest", "25.0.3", 25},
                      MajorRow{"EarlyAccess", "21-ea", 21}, MajorRow{"WithBuild", "11.0.2+9", 11},
                      MajorRow{"Blanks", " 17.0.1 ", 17}, MajorRow{"Empty", "", 0},
                      MajorRow{"Words", "seventeen", 0}, MajorRow{"OneDotNothing", "1.", 0},
                      MajorRow{"Huge", "99999999999999999999", 0}),
    [](const ::testing::TestParamInfo<MajorRow>& info) { return std::string(info.param.name); });

// The release files of real runtimes.
struct ReleaseRow {
    const char* fixture;
    int major;
};

class ReleaseMajorTest : public ::testing::TestWithParam<ReleaseRow> {};

// The path MakeHome returns is used as the executable, and ReleaseVersionOfExecutable reads the
// version from the release file of that executable's home. The cache must reach the same major.
TEST_P(ReleaseMajorTest, ReadsTheMajorBesideTheExecutable) {
    TempDirectory temp;
    const std::string java = MakeHome(temp / "jdk", FixtureRelease(GetParam().fixture));
    EXPECT_EQ(JavaMajorVersion(ReleaseVersionOfExecutable(java, LinuxConventions())),
              GetParam().major);
    // The executable is never started: the release file answers.
    JavaVersionCache cache(LinuxConventions());
    EXPECT_EQ(cache.MajorVersion(java), GetParam().major);
}

INSTANTIATE_TEST_SUITE_P(RealRuntimes, ReleaseMajorTest,
                         ::testing::Values(ReleaseRow{"oracle-jre-1.8.0_202-windows-amd64", 8},
                                           ReleaseRow{"oracle-jdk-1.8.0_202-linux-aarch64", 8},
                                           ReleaseRow{"adoptopenjdk-openj9-17-windows-x86_64", 17},
                                           ReleaseRow{"mojang-java-runtime-gamma-17.0.8", 17},
                                           ReleaseRow{"debian-openjdk-17.0.15-linux-x86_64", 17},
                                           ReleaseRow{"temurin-25.0.3-linux-x86_64", 25}),
                         [](const ::testing::TestParamInfo<ReleaseRow>& info) {
                             // Fixture names contain dots and dashes, so only this suite needs
                             // RowName; the other suites' names are already plain letters.
                             return RowName(info.param.fixture);
                         });

// One `java -version` answer and the quoted version expected from it, or "" where no complete
// quoted version appears.
struct OutputRow {
    const char* name;
    const char* output;
    const char* version;
};

class JavaVersionOutputTest : public ::testing::TestWithParam<OutputRow> {};

TEST_P(JavaVersionOutputTest, FindsTheVersion) {
    EXPECT_EQ(VersionInJavaVersionOutput(GetParam().output), GetParam().version);
}

// The version must be found even when another line, such as the JAVA_TOOL_OPTIONS notice, comes
// first. An opening quote with no closing quote gives "".
INSTANTIATE_TEST_SUITE_P(
    Answers, JavaVersionOutputTest,
    ::testing::Values(
        OutputRow{"OpenJdk17",
                  "openjdk version \"17.0.15\" 2025-04-15\nOpenJDK Runtime Environment (build "
                  "17.0.15+6-Debian-1deb12u1)\n",
                  "17.0.15"},
        OutputRow{"Oracle8",
                  "java version \"1.8.0_202\"\nJava(TM) SE Runtime Environment (build "
                  "1.8.0_202-b08)\n",
                  "1.8.0_202"},
        OutputRow{"ToolOptionsFirst",
                  "Picked up JAVA_TOOL_OPTIONS: -Xss2m\nopenjdk version \"21.0.2\" 2024-01-16\n",
                  "21.0.2"},
        OutputRow{"NoVersion", "Error: could not find libjava.so\n", ""},
        OutputRow{"Unclosed", "openjdk version \"17", ""}),
    [](const ::testing::TestParamInfo<OutputRow>& info) { return std::string(info.param.name); });

// The system's JDK 17 in a folder of its own without a release file: its launcher copied,
// everything else linked, so the version can only come from running it.
TEST(JavaVersionFromTheRuntime, ARealJavaWithoutReleaseTellsItsVersion) {
    // This test needs an installed OpenJDK 17 at this path; elsewhere it is skipped rather than
    // failed.
    const std::string real = "/usr/lib/jvm/java-17-openjdk-amd64";
    if (!IsExecutableFile(real + "/bin/java")) {
        GTEST_SKIP() << "no OpenJDK 17 at " << real;
    }
    TempDirectory temp;
    const std::string home = temp / "jdk-without-release";
    fs::create_directories(home + "/bin");
    // Every entry of the real home except release and bin is linked, so the copy has what the
    // runtime needs but no release file. bin is made fresh so that it holds only the copied java.
    for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
        const std::string name = entry.path().filename().string();
        if (name != "release" && name != "bin") {
            fs::create_symlink(entry.path(), home + "/" + name);
        }
    }
    // The launcher is copied, not linked, so the executable's own file lies in the home that has
    // no release file.
    fs::copy_file(real + "/bin/java", home + "/bin/java");
    ASSERT_FALSE(fs::exists(home + "/release"));
    const std::string java = home + "/bin/java";
    // This precondition makes sure any version found afterwards can only have come from running
    // java.
    ASSERT_EQ(ReleaseVersionOfExecutable(java, LinuxConventions()), "");

    // This call uses RunJavaVersion's default time limit. If it fails, the error's description is
    // printed.
    const Result<std::string> answered = RunJavaVersion(java);
    ASSERT_TRUE(answered.Ok()) << answered.GetError().Describe();
    // The expected text is the JAVA_VERSION value cut from the real release file; for example,
    // JAVA_VERSION="17.0.15" gives 17.0.15.
    const std::string release = testing::ReadWhole(real + "/release");
    EXPECT_EQ(answered.Value(), TextBetween(release, "JAVA_VERSION=\"", "\""));
    JavaVersionCache cache(LinuxConventions());
    EXPECT_EQ(cache.MajorVersion(java), 17);
}

// The two sources disagree on purpose: the release file says 17.0.15, while the script would
// answer 1.8.0_402 and add a line to runs each time it starts. Getting 17 with zero lines shows
// the release file answered and java was never started.
TEST(JavaVersionFromTheRuntime, AReleaseFileAnswersBeforeTheRuntime) {
    TempDirectory temp;
    const std::string runs = temp / "runs";
    MakeHome(temp / "jdk", FixtureRelease("debian-openjdk-17.0.15-linux-x86_64"));
    WriteVersionScript(temp / "jdk/bin/java", "1.8.0_402", runs);
    JavaVersionCache cache(LinuxConventions());
    EXPECT_EQ(cache.MajorVersion(temp / "jdk/bin/java"), 17);
    EXPECT_EQ(CountLines(runs), 0);
}

// Four threads ask at once, half through the runtime's path and half through a link to it, and
// each must get 21. Each start of the script adds one line to runs.
TEST(JavaVersionFromTheRuntime, EachExecutableIsStartedOncePerCache) {
    TempDirectory temp;
    const std::string runs = temp / "runs";
    // No release file, and one with no JAVA_VERSION in it: both are asked.
    WriteVersionScript(temp / "jdk/bin/java", "21.0.2", runs);
    // A release file without JAVA_VERSION counts as no answer, so the version has to come from the
    // script.
    testing::WriteFile(temp / "jdk/release", "IMPLEMENTOR=\"Somebody\"\n");
    fs::create_directories(temp.Path() + "/links");
    fs::create_symlink(temp / "jdk/bin/java", temp / "links/java");

    JavaVersionCache cache(LinuxConventions());
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            const std::string path = (i % 2 == 0) ? temp / "jdk/bin/java" : temp / "links/java";
            if (cache.MajorVersion(path) != 21) {
                ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    const int afterThreads = CountLines(runs);
    // While the threads race, only a lower bound on starts is checked. The lines after this show
    // that nothing starts once the version is remembered.
    EXPECT_GE(afterThreads, 1);
    EXPECT_EQ(cache.MajorVersion(temp / "links/java"), 21);
    EXPECT_EQ(cache.MajorVersion(temp / "jdk/bin/java"), 21);
    EXPECT_EQ(CountLines(runs), afterThreads);  // remembered, never started again

    // A new session reads it again, once for the link, the runtime's own path and a
    // roundabout spelling of it: they name one executable.
    JavaVersionCache another(LinuxConventions());
    EXPECT_EQ(another.MajorVersion(temp / "links/java"), 21);
    EXPECT_EQ(another.MajorVersion(temp / "jdk/bin/java"), 21);
    EXPECT_EQ(another.MajorVersion(temp / "jdk/bin/../bin/java"), 21);
    // Three spellings in the new cache cost a single start; for example, if the threads started
    // the script twice, runs now holds 3 lines.
    EXPECT_EQ(CountLines(runs), afterThreads + 1);
}

// One program that must yield no version, whether run directly or through a cache.
struct BrokenRow {
    const char* name;
    const char* script;  // null: a plain file without execute permission
};

class BrokenRuntimeTest : public ::testing::TestWithParam<BrokenRow> {};

// Both RunJavaVersion and the cache get a 500 ms limit and must give no version. The 10 s bound
// fails the case if either waits out sleep 30 or keeps reading yes's endless output.
TEST_P(BrokenRuntimeTest, HasNoVersionAndDoesNotHang) {
    TempDirectory temp;
    const std::string java = temp / "jdk/bin/java";
    if (GetParam().script != nullptr) {
        WriteScript(java, GetParam().script);
    } else {
        // The release text is empty, so it has no JAVA_VERSION and the cache falls back to trying
        // the file it cannot execute.
        MakeHome(temp / "jdk", "");
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(RunJavaVersion(java, 500ms).Ok());
    JavaVersionCache cache(LinuxConventions(), 500ms);
    EXPECT_EQ(cache.MajorVersion(java), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

// NamesNoVersion exits 1 with only an error line, NeverAnswers outlives the limit, and
// WritesWithoutEnd floods its output and never exits.
INSTANTIATE_TEST_SUITE_P(
    Programs, BrokenRuntimeTest,
    ::testing::Values(BrokenRow{"NotExecutable", nullptr},
                      BrokenRow{"NamesNoVersion", "echo 'Error: no JVM found' >&2\nexit 1\n"},
                      BrokenRow{"NeverAnswers", "exec sleep 30\n"},
                      BrokenRow{"WritesWithoutEnd", "exec yes 'no version here'\n"}),
    [](const ::testing::TestParamInfo<BrokenRow>& info) { return std::string(info.param.name); });

// A missing file and an empty path both give 0 and must not throw.
TEST(JavaVersionCache, APathToNothingHasNoVersion) {
    JavaVersionCache cache(LinuxConventions());
    EXPECT_EQ(cache.MajorVersion("/nonexistent/jdk/bin/java"), 0);
    EXPECT_EQ(cache.MajorVersion(""), 0);
}

}  // namespace
}  // namespace tavrin
