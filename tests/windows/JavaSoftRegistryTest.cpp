// The registry's Java runtimes, under Wine: the test registers fake runtimes with the system's
// own `reg add` in both registry views (/reg:64, /reg:32), under a key of its own, and in one
// case under the real JavaSoft key; the runtimes' folders hold bin\javaw.exe and a release
// file, in a folder with Chinese characters and spaces.
#include "platform/JavaRegistration.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "discovery/JavaRuntimeDiscovery.h"
#include "discovery/JavaRuntimeSearch.h"
#include "platform/Conventions.h"

namespace tavrin {

inline bool operator==(const JavaRuntime& a, const JavaRuntime& b) {
    return a.version == b.version && a.javawPath == b.javawPath && a.bitness == b.bitness;
}
inline void PrintTo(const JavaRuntime& runtime, std::ostream* out) {
    *out << "{" << runtime.version << ", " << runtime.javawPath << ", " << runtime.bitness << "}";
}

namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Runs `reg ARGS` through the command interpreter; true when it succeeded.
bool Reg(const std::wstring& args) {
    const std::wstring command = L"reg " + args + L" >NUL 2>&1";
    return _wsystem(command.c_str()) == 0;
}

// One value in HKEY_LOCAL_MACHINE\`key`, in the view "64" or "32".
bool RegAdd(const std::wstring& key, const std::wstring& name, std::wstring data,
            const wchar_t* view) {
    // A closing backslash would escape the closing quote.
    if (!data.empty() && data.back() == L'\\') {
        data += L'\\';
    }
    return Reg(L"add \"HKLM\\" + key + L"\" /v " + name + L" /d \"" + data + L"\" /f /reg:" + view);
}

void MakeRuntime(const fs::path& home, const std::string& release) {
    fs::create_directories(home / "bin");
    std::ofstream(home / "bin" / "javaw.exe", std::ios::binary) << "MZ";
    std::ofstream(home / "release", std::ios::binary) << release;
}

class JavaSoftRegistryTest : public testing::Test {
  protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH + 1] = {};
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        const std::wstring unique = std::to_wstring(GetCurrentProcessId());
        m_base = fs::path(temp) / (L"tavrin-java-" + unique);
        m_java = m_base / L"Java 玩家";
        m_x86 = m_base / L"Java (x86)";
        MakeRuntime(m_java / "jre1.8.0_191", "JAVA_VERSION=\"1.8.0_191\"\nOS_ARCH=\"amd64\"\n");
        MakeRuntime(m_java / "jdk-17.0.2", "JAVA_VERSION=\"17.0.2\"\nOS_ARCH=\"amd64\"\n");
        fs::create_directories(m_java / "no-runtime");
        std::ofstream(m_java / "no-runtime" / "readme.txt") << "not a runtime";
        MakeRuntime(m_x86 / "jre1.8.0_202", "JAVA_VERSION=\"1.8.0_202\"\nOS_ARCH=\"i586\"\n");
        m_root = L"SOFTWARE\\TavrinTests\\" + unique + L"\\JavaSoft";
    }
    void TearDown() override {
        const std::wstring key =
            L"HKLM\\SOFTWARE\\TavrinTests\\" + std::to_wstring(GetCurrentProcessId());
        Reg(L"delete \"" + key + L"\" /f /reg:64");
        Reg(L"delete \"" + key + L"\" /f /reg:32");
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }

    std::string Root() const { return Utf8(fs::path(m_root)); }

    fs::path m_base;
    fs::path m_java;
    fs::path m_x86;
    std::wstring m_root;
};

TEST_F(JavaSoftRegistryTest, BothProductsInBothViewsInTheirOrder) {
    const std::wstring jre = m_root + L"\\Java Runtime Environment";
    const std::wstring jdk = m_root + L"\\JDK";
    ASSERT_TRUE(RegAdd(jre, L"CurrentVersion", L"1.8", L"64"));
    ASSERT_TRUE(RegAdd(jre + L"\\1.8", L"JavaHome", (m_java / "jre1.8.0_191").wstring(), L"64"));
    // A home written with its closing backslash, as some installers write it.
    ASSERT_TRUE(RegAdd(jdk, L"CurrentVersion", L"17", L"64"));
    ASSERT_TRUE(
        RegAdd(jdk + L"\\17", L"JavaHome", (m_java / "jdk-17.0.2").wstring() + L"\\", L"64"));
    // The 32-bit view: a 32-bit runtime elsewhere, and a JDK key whose version has no subkey.
    ASSERT_TRUE(RegAdd(jre, L"CurrentVersion", L"1.8", L"32"));
    ASSERT_TRUE(RegAdd(jre + L"\\1.8", L"JavaHome", (m_x86 / "jre1.8.0_202").wstring(), L"32"));
    ASSERT_TRUE(RegAdd(jdk, L"CurrentVersion", L"11", L"32"));

    const JavaSoftRegistry registry(Root());
    EXPECT_EQ(
        registry.RegisteredJavaHomes(),
        (std::vector<std::string>{Utf8(m_java / "jre1.8.0_191"), Utf8(m_java / "jdk-17.0.2") + "\\",
                                  Utf8(m_x86 / "jre1.8.0_202")}));
    EXPECT_EQ(registry.CurrentJavaHome(), Utf8(m_java / "jre1.8.0_191"));

    // Discovery: the siblings of each registration once, with the release files' versions and
    // bitness, the 32-bit runtime last.
    JavaSearchPlaces places;
    places.registry = &registry;
    places.conventions = WindowsConventions();
    JavaRuntimeList list;
    EXPECT_EQ(FindJavaRuntimesEverywhere(list, places), 3);
    ASSERT_EQ(list.size(), 3u);
    JavaRuntimeList siblings(list.begin(), list.begin() + 2);
    std::sort(siblings.begin(), siblings.end(),
              [](const JavaRuntime& a, const JavaRuntime& b) { return a.javawPath < b.javawPath; });
    EXPECT_EQ(
        siblings,
        (JavaRuntimeList{{"17.0.2", Utf8(m_java / "jdk-17.0.2") + "\\bin\\javaw.exe", "64"},
                         {"1.8.0_191", Utf8(m_java / "jre1.8.0_191") + "\\bin\\javaw.exe", "64"}}));
    EXPECT_EQ(list[2],
              (JavaRuntime{"1.8.0_202", Utf8(m_x86 / "jre1.8.0_202") + "\\bin\\javaw.exe", "32"}));
}

TEST_F(JavaSoftRegistryTest, EachViewAloneAndNothingRegistered) {
    const JavaSoftRegistry registry(Root());
    EXPECT_TRUE(registry.RegisteredJavaHomes().empty());
    EXPECT_EQ(registry.CurrentJavaHome(), "");
    JavaRuntimeList list;
    EXPECT_EQ(FindJavaRuntimes(list, registry, WindowsConventions()), -1);
    EXPECT_TRUE(list.empty());

    // Only the 32-bit view knows a JDK: it becomes the current one.
    const std::wstring jdk = m_root + L"\\JDK";
    ASSERT_TRUE(RegAdd(jdk, L"CurrentVersion", L"17", L"32"));
    ASSERT_TRUE(RegAdd(jdk + L"\\17", L"JavaHome", (m_x86 / "jre1.8.0_202").wstring(), L"32"));
    EXPECT_EQ(registry.CurrentJavaHome(), Utf8(m_x86 / "jre1.8.0_202"));
    EXPECT_EQ(FindJavaRuntimes(list, registry, WindowsConventions()), 0);
    EXPECT_EQ(
        list,
        (JavaRuntimeList{{"1.8.0_202", Utf8(m_x86 / "jre1.8.0_202") + "\\bin\\javaw.exe", "32"}}));

    // A CurrentVersion that climbs out of its product's key names nothing.
    ASSERT_TRUE(RegAdd(jdk, L"CurrentVersion", L"..\\..\\JDK\\17", L"32"));
    EXPECT_TRUE(registry.RegisteredJavaHomes().empty());
}

TEST_F(JavaSoftRegistryTest, TheSystemsRegistrationIsTheJavaSoftKey) {
    // The real place, as Java's installers write it; removed again afterwards.
    const std::wstring jdk = L"SOFTWARE\\JavaSoft\\JDK";
    ASSERT_TRUE(RegAdd(jdk, L"CurrentVersion", L"17", L"64"));
    ASSERT_TRUE(RegAdd(jdk + L"\\17", L"JavaHome", (m_java / "jdk-17.0.2").wstring(), L"64"));
    const std::unique_ptr<JavaRegistry> registry = SystemJavaRegistry();
    const std::vector<std::string> homes = registry->RegisteredJavaHomes();
    Reg(L"delete \"HKLM\\SOFTWARE\\JavaSoft\\JDK\" /f /reg:64");
    EXPECT_NE(std::find(homes.begin(), homes.end(), Utf8(m_java / "jdk-17.0.2")), homes.end());
}

}  // namespace
}  // namespace tavrin
