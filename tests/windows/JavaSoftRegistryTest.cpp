// The registry's Java runtimes, under Wine: runtimes registered with the system's own
// `reg add` in both registry views under a key of the test's own, and once under the real
// JavaSoft key.
#include "platform/JavaRegistration.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "JavaSoftFixture.h"

namespace tavrin {
namespace {

using test::Reg;
using test::RegAdd;
using test::Utf8;
using JavaSoftRegistryTest = test::JavaSoftFixture;

TEST_F(JavaSoftRegistryTest, BothProductsInBothViewsInTheirOrder) {
    ASSERT_NO_FATAL_FAILURE(RegisterBothProductsInBothViews());

    const JavaSoftRegistry registry(Root());
    EXPECT_EQ(
        registry.RegisteredJavaHomes(),
        (std::vector<std::string>{Utf8(m_java / "jre1.8.0_191"), Utf8(m_java / "jdk-17.0.2") + "\\",
                                  Utf8(m_x86 / "jre1.8.0_202")}));
    EXPECT_EQ(registry.CurrentJavaHome(), Utf8(m_java / "jre1.8.0_191"));
}

TEST_F(JavaSoftRegistryTest, NothingRegisteredAndOneViewAlone) {
    const JavaSoftRegistry registry(Root());
    EXPECT_TRUE(registry.RegisteredJavaHomes().empty());
    EXPECT_EQ(registry.CurrentJavaHome(), "");

    // Only the 32-bit view knows a JDK: it becomes the current one.
    const std::wstring jdk = m_root + L"\\JDK";
    ASSERT_TRUE(RegAdd(jdk, L"CurrentVersion", L"17", L"32"));
    ASSERT_TRUE(RegAdd(jdk + L"\\17", L"JavaHome", (m_x86 / "jre1.8.0_202").wstring(), L"32"));
    EXPECT_EQ(registry.CurrentJavaHome(), Utf8(m_x86 / "jre1.8.0_202"));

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
