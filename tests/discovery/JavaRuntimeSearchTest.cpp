// Where players keep Java runtimes: fixture homes with real release files in every place the
// search looks, in its order, each runtime once.

#include "discovery/JavaRuntimeSearch.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JavaFixtures.h"

namespace tavrin {

inline void PrintTo(const JavaRuntime& runtime, std::ostream* out) {
    *out << "{" << runtime.version << ", " << runtime.javawPath << ", " << runtime.bitness << "}";
}
inline bool operator==(const JavaRuntime& a, const JavaRuntime& b) {
    return a.version == b.version && a.javawPath == b.javawPath && a.bitness == b.bitness;
}

namespace {

namespace fs = std::filesystem;
using testing::FixtureRelease;
using testing::MakeDirectories;
using testing::MakeHome;
using testing::TempDirectory;
using testing::WriteFile;
using testing::WriteScript;

class FixedRegistry : public JavaRegistry {
  public:
    explicit FixedRegistry(std::string home) : m_home(std::move(home)) {}
    std::string CurrentJavaHome() const override { return m_home; }

  private:
    std::string m_home;
};

// Runs the test in another current folder and goes back afterwards.
class CurrentFolder {
  public:
    explicit CurrentFolder(const std::string& folder) : m_old(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentFolder() { fs::current_path(m_old); }

  private:
    fs::path m_old;
};

std::string Canonical(const std::string& path) {
    return fs::canonical(path).string();
}

// A launcher with a runtime in every place: a server pack's runtimes beside the program, the
// official runtimes in its game directory, JAVA_HOME, PATH and the registered runtime's
// folder, plus folders each place must pass over.
class EveryPlaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_temp.Path().empty());
        m_program = m_temp / "启动器 目录";
        m_game = m_program + "/.minecraft";

        MakeHome(m_program + "/jre", FixtureRelease("temurin-25.0.3-linux-x86_64"));
        MakeHome(m_program + "/java/jdk-17", FixtureRelease("debian-openjdk-17.0.15-linux-x86_64"));
        MakeHome(m_program + "/java/.old-jdk", "JAVA_VERSION=\"11\"\n");            // a dot-folder
        MakeHome(m_program + "/java/jdk-17/extra/deeper", "JAVA_VERSION=\"9\"\n");  // too deep
        MakeDirectories(m_program + "/runtime");
        WriteFile(m_program + "/runtime/readme.txt", "not a runtime\n");

        const std::string runtimes = m_game + "/runtime";
        MakeHome(runtimes + "/java-runtime-gamma/linux/java-runtime-gamma",
                 FixtureRelease("mojang-java-runtime-gamma-17.0.8"));
        MakeHome(runtimes + "/jre-legacy/linux-i386/jre-legacy",
                 FixtureRelease("oracle-jdk-1.8.0_202-linux-aarch64"));
        // Another system's runtime, and a component without its inner folder.
        MakeHome(runtimes + "/java-runtime-delta/windows-x64/java-runtime-delta",
                 "JAVA_VERSION=\"21.0.3\"\n");
        MakeHome(runtimes + "/java-runtime-alpha/linux", "JAVA_VERSION=\"16.0.1\"\n");

        MakeHome(m_temp / "homes/openj9-17",
                 FixtureRelease("adoptopenjdk-openj9-17-windows-x86_64"));

        // PATH: a link to a runtime's executable, a java without execute permission, and a
        // relative folder holding one, which names the current folder.
        WriteScript(m_temp / "opt/jre8/bin/java", "exit 0\n");
        WriteFile(m_temp / "opt/jre8/release",
                  FixtureRelease("oracle-jre-1.8.0_202-windows-amd64"));
        MakeDirectories(m_temp / "pathbin");
        fs::create_symlink(m_temp / "opt/jre8/bin/java", m_temp / "pathbin/java");
        MakeDirectories(m_temp / "noexec");
        WriteFile(m_temp / "noexec/java", "#!/bin/sh\n");
        WriteScript(m_temp / "relative-bin/java", "exit 0\n");

        MakeHome(m_temp / "jvm/jdk-11", "JAVA_VERSION=\"11.0.2\"\nOS_ARCH=\"amd64\"\n");
        MakeHome(m_temp / "jvm/jdk-21", "JAVA_VERSION=\"21.0.1\"\nOS_ARCH=\"i386\"\n");
        m_registry = std::make_unique<FixedRegistry>(m_temp / "jvm/jdk-11");
    }

    JavaSearchPlaces Places() const {
        JavaSearchPlaces places;
        places.programDirectory = m_program;
        places.gameDirectory = m_game;
        places.javaHome = m_temp / "homes/openj9-17/";
        places.path = ":relative-bin:" + (m_temp / "nothing") + ":" + (m_temp / "noexec") + ":" +
                      (m_temp / "pathbin") + "/";
        places.registry = m_registry.get();
        places.conventions = LinuxConventions();
        return places;
    }

    TempDirectory m_temp;
    std::string m_program;
    std::string m_game;
    std::unique_ptr<FixedRegistry> m_registry;
};

TEST_F(EveryPlaceTest, ListsEveryPlaceInItsOrder) {
    CurrentFolder here(m_temp.Path());
    JavaRuntimeList list{{"1.6.0", "/earlier/bin/java", "32"}};
    EXPECT_EQ(FindJavaRuntimesEverywhere(list, Places()), 8);
    const std::string runtimes = m_game + "/runtime";
    const JavaRuntimeList expected{
        {"1.6.0", "/earlier/bin/java", "32"},
        {"25.0.3", m_program + "/jre/bin/java", "64"},
        {"17.0.15", m_program + "/java/jdk-17/bin/java", "64"},
        {"17.0.8", runtimes + "/java-runtime-gamma/linux/java-runtime-gamma/bin/java", ""},
        {"1.8.0_202", runtimes + "/jre-legacy/linux-i386/jre-legacy/bin/java", "64"},
        {"17", m_temp / "homes/openj9-17/bin/java", "64"},
        // Listed as the file the link on PATH resolves to, with that runtime's release file.
        {"1.8.0_202", Canonical(m_temp / "opt/jre8/bin/java"), "64"},
    };
    ASSERT_EQ(list.size(), expected.size() + 2);
    EXPECT_EQ(JavaRuntimeList(list.begin(), list.begin() + 7), expected);
    // The registered runtime's siblings last, in the order the file system lists them.
    JavaRuntimeList siblings(list.begin() + 7, list.end());
    std::sort(siblings.begin(), siblings.end(),
              [](const JavaRuntime& a, const JavaRuntime& b) { return a.javawPath < b.javawPath; });
    EXPECT_EQ(siblings, (JavaRuntimeList{{"11.0.2", m_temp / "jvm/jdk-11/bin/java", "64"},
                                         {"21.0.1", m_temp / "jvm/jdk-21/bin/java", "32"}}));
}

TEST_F(EveryPlaceTest, ARuntimeFoundTwiceIsListedAtItsFirstPlace) {
    // JAVA_HOME names the bundled runtime, PATH holds a link to it (twice), and the
    // registered folder holds a link to it and a second name for one of its own runtimes.
    JavaSearchPlaces places = Places();
    places.javaHome = m_program + "/jre";
    MakeDirectories(m_temp / "linkbin");
    fs::create_symlink(m_program + "/jre/bin/java", m_temp / "linkbin/java");
    places.path = (m_temp / "linkbin") + ":" + (m_temp / "linkbin");
    fs::create_directory_symlink(m_program + "/jre", m_temp / "jvm/bundled");
    fs::create_directory_symlink(m_temp / "jvm/jdk-21", m_temp / "jvm/jdk-21-alias");
    places.programDirectory.clear();
    places.gameDirectory.clear();

    JavaRuntimeList list;
    FindJavaRuntimesEverywhere(list, places);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (JavaRuntime{"25.0.3", m_program + "/jre/bin/java", "64"}));
    std::vector<std::string> resolved;
    for (const JavaRuntime& runtime : list) {
        resolved.push_back(Canonical(runtime.javawPath));
    }
    std::sort(resolved.begin(), resolved.end());
    EXPECT_EQ(std::unique(resolved.begin(), resolved.end()), resolved.end());
    EXPECT_EQ(list[1].version == "11.0.2" ? list[2].version : list[1].version, "21.0.1");
}

// A system that registers several runtimes, in its own order (the 64-bit and 32-bit views of
// the Windows registry).
class SeveralRegistrations : public JavaRegistry {
  public:
    explicit SeveralRegistrations(std::vector<std::string> homes) : m_homes(std::move(homes)) {}
    std::string CurrentJavaHome() const override { return m_homes.front(); }
    std::vector<std::string> RegisteredJavaHomes() const override { return m_homes; }

  private:
    std::vector<std::string> m_homes;
};

TEST_F(EveryPlaceTest, EachRegistrationsFolderIsSearchedInTurn) {
    MakeHome(m_temp / "x86/jre8", "JAVA_VERSION=\"1.8.0_202\"\nOS_ARCH=\"i586\"\n");
    // A registration whose home is gone finds nothing, whatever sits beside it.
    MakeHome(m_temp / "stale/jdk-9", "JAVA_VERSION=\"9\"\n");
    // The second registration of the same folder adds nothing new.
    const SeveralRegistrations registry({m_temp / "jvm/jdk-11", m_temp / "stale/removed",
                                         m_temp / "x86/jre8", m_temp / "jvm/jdk-21"});
    JavaSearchPlaces places;
    places.registry = &registry;
    places.conventions = LinuxConventions();

    JavaRuntimeList list;
    EXPECT_EQ(FindJavaRuntimesEverywhere(list, places), 3);
    ASSERT_EQ(list.size(), 3u);
    JavaRuntimeList first(list.begin(), list.begin() + 2);
    std::sort(first.begin(), first.end(),
              [](const JavaRuntime& a, const JavaRuntime& b) { return a.javawPath < b.javawPath; });
    EXPECT_EQ(first, (JavaRuntimeList{{"11.0.2", m_temp / "jvm/jdk-11/bin/java", "64"},
                                      {"21.0.1", m_temp / "jvm/jdk-21/bin/java", "32"}}));
    EXPECT_EQ(list[2], (JavaRuntime{"1.8.0_202", m_temp / "x86/jre8/bin/java", "32"}));
}

// JAVA_HOME and PATH texts that name no runtime: nothing found, nothing guessed.
struct EnvironmentRow {
    const char* name;
    std::optional<std::string> javaHome;
    std::optional<std::string> path;
};

class UnusableEnvironmentTest : public ::testing::TestWithParam<EnvironmentRow> {};

TEST_P(UnusableEnvironmentTest, FindsNothing) {
    TempDirectory temp;
    MakeHome(temp / "jdk", "JAVA_VERSION=\"17\"\n");
    WriteScript(temp / "jdk/bin/java", "exit 0\n");
    CurrentFolder here(temp.Path());  // "jdk" and "jdk/bin" are relative names of a runtime
    JavaSearchPlaces places;
    places.javaHome = GetParam().javaHome;
    places.path = GetParam().path;
    places.conventions = LinuxConventions();
    JavaRuntimeList list;
    EXPECT_EQ(FindJavaRuntimesEverywhere(list, places), 0);
    EXPECT_TRUE(list.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnusableEnvironmentTest,
    ::testing::Values(EnvironmentRow{"Unset", std::nullopt, std::nullopt},
                      EnvironmentRow{"Empty", "", ""}, EnvironmentRow{"Relative", "jdk", "jdk/bin"},
                      EnvironmentRow{"OnlySeparators", std::nullopt, ":::"},
                      EnvironmentRow{"Missing", "/nonexistent/jdk", "/nonexistent/bin"}),
    [](const ::testing::TestParamInfo<EnvironmentRow>& info) { return info.param.name; });

TEST(OfficialRuntimeSystemNames, NameTheFoldersOfEachSystem) {
    EXPECT_EQ(OfficialRuntimeSystemNames(LinuxConventions()),
              (std::vector<std::string>{"linux", "linux-i386"}));
    EXPECT_EQ(OfficialRuntimeSystemNames(WindowsConventions()),
              (std::vector<std::string>{"windows-x64", "windows-x86", "windows-arm64"}));
}

// This machine: the `java` on PATH (a chain of links into /usr/lib/jvm) and the registered
// runtime's folder, which also holds a second name for the same runtime, list it once.
TEST(JavaRuntimeSearchOnThisMachine, TheSystemsJavaIsListedOnce) {
    // The expectation comes from the file system itself, not from the launcher's resolver.
    if (!fs::exists("/usr/bin/java")) {
        GTEST_SKIP() << "no /usr/bin/java on this machine";
    }
    const std::string system = Canonical("/usr/bin/java");
    const AlternativesJavaRegistry registry;
    JavaSearchPlaces places = HostJavaSearchPlaces({}, {}, &registry);
    places.javaHome.reset();
    places.path = "/usr/bin";
    JavaRuntimeList list;
    FindJavaRuntimesEverywhere(list, places);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].javawPath, system);
    EXPECT_FALSE(list[0].version.empty());
    const auto same = std::count_if(list.begin(), list.end(), [&](const JavaRuntime& runtime) {
        return Canonical(runtime.javawPath) == system;
    });
    EXPECT_EQ(same, 1);
}

}  // namespace
}  // namespace tavrin
