/*
 * Tests FindJavaRuntimes, which takes the home a JavaRegistry reports, looks through the folder
 * that holds it and appends one JavaRuntime per sibling folder with bin/java, its version taken
 * from the release file's JAVA_VERSION and its bitness from OS_ARCH through BitnessOfArchitecture.
 * A temporary Java folder with odd entries, real release files from the test data, a table of
 * architecture names and the machine's own registered runtime cover it. The return is 0 when a
 * home was given, found or not, and -1 when it is blank.
 */
#include "discovery/JavaRuntimeDiscovery.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Text.h"
#include "platform/TestTempDirectory.h"

namespace tavrin {

// Printed by gtest when a comparison fails.
inline void PrintTo(const JavaRuntime& runtime, std::ostream* out) {
    *out << "{" << runtime.version << ", " << runtime.javawPath << ", " << runtime.bitness << "}";
}
// EXPECT_EQ on runtimes and on vectors of them needs this; all three fields must match.
inline bool operator==(const JavaRuntime& a, const JavaRuntime& b) {
    return a.version == b.version && a.javawPath == b.javawPath && a.bitness == b.bitness;
}

namespace {

namespace fs = std::filesystem;
using testing::MakeDirectories;
using testing::TempDirectory;
using testing::WriteFile;

// Stands in for the system's registration: the home the test says.
class FixedJavaRegistry : public JavaRegistry {
  public:
    explicit FixedJavaRegistry(std::string home) : m_home(std::move(home)) {}
    // Returns the home exactly as given, blank or with a trailing separator, so each test controls
    // what FindJavaRuntimes sees.
    std::string CurrentJavaHome() const override { return m_home; }

  private:
    std::string m_home;
};

// A file that cannot be opened reads as an empty string; the release test asserts non-empty to
// catch a missing fixture.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keys with an empty value are left out; IMPLEMENTOR is always written, so the file is never
// empty.
std::string Release(const std::string& version, const std::string& arch) {
    std::string text = "IMPLEMENTOR=\"Test\"\n";
    if (!version.empty()) {
        text += "JAVA_VERSION=\"" + version + "\"\n";
    }
    if (!arch.empty()) {
        text += "OS_ARCH=\"" + arch + "\"\n";
    }
    return text;
}

// A runtime folder: bin/java when `withExecutable`, and a release file when given.
void MakeRuntime(const std::string& home, bool withExecutable, const std::string& release) {
    MakeDirectories(home);
    if (withExecutable) {
        MakeDirectories(home + "/bin");
        // Its content does not matter here; only its presence at bin/java is what the expected
        // lists depend on.
        WriteFile(home + "/bin/java", "#!/bin/sh\n");
    }
    if (!release.empty()) {
        WriteFile(home + "/release", release);
    }
}

// Sorts by path so comparisons do not depend on the order in which the folder is listed.
std::vector<JavaRuntime> Sorted(std::vector<JavaRuntime> list) {
    std::sort(list.begin(), list.end(),
              [](const JavaRuntime& a, const JavaRuntime& b) { return a.javawPath < b.javawPath; });
    return list;
}

// A Java folder as installers leave it: the registered runtime, a second runtime, a folder
// without the executable, an empty folder, a dot-folder with a runtime, a runtime without
// a release file, one whose release is a folder, and a plain file.
class JavaFolderTest : public ::testing::Test {
  protected:
    // Of the nine entries only four are expected: docs-only has no executable, empty and
    // readme.txt hold none, and .hidden-jdk is left out although it has one.
    void SetUp() override {
        ASSERT_FALSE(m_temp.Path().empty());
        m_java = m_temp / "Java";
        MakeRuntime(m_java + "/jre1.8.0_191", true, Release("1.8.0_191", "amd64"));
        MakeRuntime(m_java + "/jdk-17.0.2", true, Release("17.0.2", "i586"));
        MakeRuntime(m_java + "/docs-only", false, Release("9", "amd64"));
        MakeDirectories(m_java + "/empty");
        MakeRuntime(m_java + "/.hidden-jdk", true, Release("11", "amd64"));
        MakeRuntime(m_java + "/no-release", true, "");
        MakeRuntime(m_java + "/release-is-a-folder", true, "");
        // release-is-a-folder gets a directory named release, which must read like no release file
        // at all.
        MakeDirectories(m_java + "/release-is-a-folder/release");
        WriteFile(m_java + "/readme.txt", "not a runtime\n");
    }

    // Bitness traced: amd64 gives 64 and i586 gives 32.
    std::vector<JavaRuntime> Expected() const {
        return Sorted({
            {"1.8.0_191", m_java + "/jre1.8.0_191/bin/java", "64"},
            {"17.0.2", m_java + "/jdk-17.0.2/bin/java", "32"},
            // Nothing in its release file: nothing known, whatever the runtime before it said.
            {"", m_java + "/no-release/bin/java", ""},
            {"", m_java + "/release-is-a-folder/bin/java", ""},
        });
    }

    TempDirectory m_temp;
    std::string m_java;
};

// The registered home lists itself along with its siblings.
TEST_F(JavaFolderTest, ListsEverySiblingThatHoldsTheJavaExecutable) {
    JavaRuntimeList list;
    EXPECT_EQ(
        FindJavaRuntimes(list, FixedJavaRegistry(m_java + "/jre1.8.0_191"), LinuxConventions()), 0);
    EXPECT_EQ(Sorted(list), Expected());
}

TEST_F(JavaFolderTest, AHomeEndingWithASeparatorFindsTheSame) {
    JavaRuntimeList list;
    EXPECT_EQ(
        FindJavaRuntimes(list, FixedJavaRegistry(m_java + "/jdk-17.0.2/"), LinuxConventions()), 0);
    EXPECT_EQ(Sorted(list), Expected());
}

TEST_F(JavaFolderTest, AppendsAfterWhatTheListHoldsAndRepeatsOnASecondCall) {
    const JavaRuntime earlier{"1.6.0", "/somewhere/else/bin/java", "32"};
    JavaRuntimeList list{earlier};
    const FixedJavaRegistry registry(m_java + "/jre1.8.0_191");
    ASSERT_EQ(FindJavaRuntimes(list, registry, LinuxConventions()), 0);
    ASSERT_EQ(FindJavaRuntimes(list, registry, LinuxConventions()), 0);
    // Nine entries: the earlier one, then four from each call; nothing is removed or merged.
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0], earlier);
    // The second call lists the same runtimes in the same order after the first call's.
    const std::vector<JavaRuntime> first(list.begin() + 1, list.begin() + 5);
    const std::vector<JavaRuntime> second(list.begin() + 5, list.end());
    EXPECT_EQ(first, second);
    EXPECT_EQ(Sorted(first), Expected());
}

// The parent folder still holds runtimes, yet a missing home yields an empty list and 0, not -1.
TEST_F(JavaFolderTest, ARegisteredHomeThatIsGoneFindsNothing) {
    JavaRuntimeList list;
    EXPECT_EQ(
        FindJavaRuntimes(list, FixedJavaRegistry(m_java + "/jre1.7.0_80"), LinuxConventions()), 0);
    EXPECT_TRUE(list.empty());
}

// Empty and whitespace-only homes return -1 and leave the existing entry in place.
TEST(JavaRuntimeDiscovery, NothingRegisteredLeavesTheListAlone) {
    for (const char* home : {"", "   ", " \t\r\n"}) {
        JavaRuntimeList list{{"8", "/old/bin/java", "64"}};
        EXPECT_EQ(FindJavaRuntimes(list, FixedJavaRegistry(home), LinuxConventions()), -1)
            << "home [" << home << "]";
        EXPECT_EQ(list.size(), 1u);
    }
}

TEST(JavaRuntimeDiscovery, AHomeWithoutAnyFolderFindsNothing) {
    JavaRuntimeList list;
    // A relative home with no runtime folders beside it returns 0 with nothing added.
    EXPECT_EQ(FindJavaRuntimes(list, FixedJavaRegistry("usr"), LinuxConventions()), 0);
    EXPECT_TRUE(list.empty());
}

// The release files of real runtimes, each installed alone as the registered runtime.
struct ReleaseRow {
    const char* fixture;
    const char* version;
    const char* bitness;
};

class ReleaseFileTest : public ::testing::TestWithParam<ReleaseRow> {};

TEST_P(ReleaseFileTest, ReadsVersionAndBitness) {
    TempDirectory temp;
    const std::string home = temp / GetParam().fixture;
    const std::string release =
        ReadFile(std::string(TAVRIN_TEST_DATA) + "/java/" + GetParam().fixture + "/release");
    ASSERT_FALSE(release.empty());
    MakeRuntime(home, true, release);

    JavaRuntimeList list;
    ASSERT_EQ(FindJavaRuntimes(list, FixedJavaRegistry(home), LinuxConventions()), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].version, GetParam().version);
    EXPECT_EQ(list[0].bitness, GetParam().bitness);
    EXPECT_EQ(list[0].javawPath, home + "/bin/java");
}

// The gamma fixture's release yields an empty bitness, the others 64.
INSTANTIATE_TEST_SUITE_P(
    RealRuntimes, ReleaseFileTest,
    ::testing::Values(ReleaseRow{"oracle-jre-1.8.0_202-windows-amd64", "1.8.0_202", "64"},
                      ReleaseRow{"oracle-jdk-1.8.0_202-linux-aarch64", "1.8.0_202", "64"},
                      ReleaseRow{"adoptopenjdk-openj9-17-windows-x86_64", "17", "64"},
                      ReleaseRow{"mojang-java-runtime-gamma-17.0.8", "17.0.8", ""},
                      ReleaseRow{"debian-openjdk-17.0.15-linux-x86_64", "17.0.15", "64"},
                      ReleaseRow{"temurin-25.0.3-linux-x86_64", "25.0.3", "64"}),
    [](const ::testing::TestParamInfo<ReleaseRow>& info) {
        // Test names may hold only letters, digits and underscores, so dots and dashes become
        // underscores.
        std::string name = info.param.fixture;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

struct ArchitectureRow {
    const char* osArch;
    const char* bitness;
};

class ArchitectureTest : public ::testing::TestWithParam<ArchitectureRow> {};

TEST_P(ArchitectureTest, NamesTheBitness) {
    EXPECT_EQ(BitnessOfArchitecture(GetParam().osArch), GetParam().bitness);
}

// Only these exact lower-case names map to a bitness: AMD64 and a leading space give an empty one,
// so no case folding or trimming is done.
INSTANTIATE_TEST_SUITE_P(
    Names, ArchitectureTest,
    ::testing::Values(ArchitectureRow{"amd64", "64"}, ArchitectureRow{"x86_64", "64"},
                      ArchitectureRow{"aarch64", "64"}, ArchitectureRow{"arm64", "64"},
                      ArchitectureRow{"ppc64le", "64"}, ArchitectureRow{"s390x", "64"},
                      ArchitectureRow{"riscv64", "64"}, ArchitectureRow{"i386", "32"},
                      ArchitectureRow{"i586", "32"}, ArchitectureRow{"i686", "32"},
                      ArchitectureRow{"x86", "32"}, ArchitectureRow{"arm", "32"},
                      ArchitectureRow{"", ""}, ArchitectureRow{"sparc", ""},
                      ArchitectureRow{"AMD64", ""}, ArchitectureRow{" amd64", ""}),
    [](const ::testing::TestParamInfo<ArchitectureRow>& info) {
        // The index keeps names unique and non-empty, since the row with an empty architecture
        // would otherwise have no name.
        std::string name = std::to_string(info.index) + "_" + info.param.osArch;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// The runtimes of this machine, found from the system's own registration.
TEST(JavaRuntimeDiscovery, FindsTheSystemsDefaultRuntime) {
    // Uses the real registration and the two-argument call's default conventions; the test is
    // skipped where no Java is registered.
    const std::unique_ptr<JavaRegistry> registry = SystemJavaRegistry();
    const std::string home = registry->CurrentJavaHome();
    if (home.empty()) {
        GTEST_SKIP() << "no java registered on this machine";
    }
    JavaRuntimeList list;
    ASSERT_EQ(FindJavaRuntimes(list, *registry), 0);
    const auto found = std::find_if(list.begin(), list.end(), [&](const JavaRuntime& runtime) {
        return runtime.javawPath == home + "/bin/java";
    });
    ASSERT_NE(found, list.end());
    const std::string release = ReadFile(home + "/release");
    // The expected values are read with TextBetween from the same release file, so the check holds
    // for whatever runtime is installed.
    EXPECT_EQ(found->version, TextBetween(release, "JAVA_VERSION=\"", "\""));
    EXPECT_FALSE(found->version.empty());
    EXPECT_EQ(found->bitness, BitnessOfArchitecture(TextBetween(release, "OS_ARCH=\"", "\"")));
}

}  // namespace
}  // namespace tavrin
