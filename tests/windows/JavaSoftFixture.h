#pragma once

// Fake Java runtimes registered with the system's own `reg add` in both registry views
// (/reg:64, /reg:32), under a key of the test's own; the runtimes' folders hold bin\javaw.exe
// and a release file, in folders with Chinese characters, spaces and brackets.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace tavrin::test {

namespace fs = std::filesystem;

inline std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Runs `reg ARGS` through the command interpreter; true when it succeeded.
inline bool Reg(const std::wstring& args) {
    const std::wstring command = L"reg " + args + L" >NUL 2>&1";
    return _wsystem(command.c_str()) == 0;
}

// One value in HKEY_LOCAL_MACHINE\`key`, in the view "64" or "32".
inline bool RegAdd(const std::wstring& key, const std::wstring& name, std::wstring data,
                   const wchar_t* view) {
    // A closing backslash would escape the closing quote.
    if (!data.empty() && data.back() == L'\\') {
        data += L'\\';
    }
    return Reg(L"add \"HKLM\\" + key + L"\" /v " + name + L" /d \"" + data + L"\" /f /reg:" + view);
}

inline void MakeRuntime(const fs::path& home, const std::string& release) {
    fs::create_directories(home / "bin");
    std::ofstream(home / "bin" / "javaw.exe", std::ios::binary) << "MZ";
    std::ofstream(home / "release", std::ios::binary) << release;
}

class JavaSoftFixture : public testing::Test {
  protected:
    // `javaFolder` holds the 64-bit runtimes, beside "Java (x86)".
    explicit JavaSoftFixture(std::wstring javaFolder = L"Java 玩家")
        : m_javaFolder(std::move(javaFolder)) {}

    void SetUp() override {
        wchar_t temp[MAX_PATH + 1] = {};
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        const std::wstring unique = std::to_wstring(GetCurrentProcessId());
        m_base = fs::path(temp) / (L"tavrin-java-" + unique);
        m_java = m_base / m_javaFolder;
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

    // The usual layout: the JRE 1.8 and the JDK 17 (its home written with its closing
    // backslash, as some installers write it) in the 64-bit view; in the 32-bit view a 32-bit
    // runtime elsewhere, and a JDK key whose version has no subkey.
    void RegisterBothProductsInBothViews() {
        const std::wstring jre = m_root + L"\\Java Runtime Environment";
        const std::wstring jdk = m_root + L"\\JDK";
        ASSERT_TRUE(RegAdd(jre, L"CurrentVersion", L"1.8", L"64"));
        ASSERT_TRUE(
            RegAdd(jre + L"\\1.8", L"JavaHome", (m_java / "jre1.8.0_191").wstring(), L"64"));
        ASSERT_TRUE(RegAdd(jdk, L"CurrentVersion", L"17", L"64"));
        ASSERT_TRUE(
            RegAdd(jdk + L"\\17", L"JavaHome", (m_java / "jdk-17.0.2").wstring() + L"\\", L"64"));
        ASSERT_TRUE(RegAdd(jre, L"CurrentVersion", L"1.8", L"32"));
        ASSERT_TRUE(RegAdd(jre + L"\\1.8", L"JavaHome", (m_x86 / "jre1.8.0_202").wstring(), L"32"));
        ASSERT_TRUE(RegAdd(jdk, L"CurrentVersion", L"11", L"32"));
    }

    std::string Root() const { return Utf8(fs::path(m_root)); }

    std::wstring m_javaFolder;
    fs::path m_base;
    fs::path m_java;
    fs::path m_x86;
    std::wstring m_root;
};

}  // namespace tavrin::test
