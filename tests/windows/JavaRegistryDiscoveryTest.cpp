// Java discovery over the registry's runtimes, under Wine: each registration's folder is
// searched once, with the versions and bitness of the runtimes' release files.
#include "platform/JavaRegistration.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "JavaSoftFixture.h"
#include "discovery/JavaRuntimeDiscovery.h"
#include "discovery/JavaRuntimeSearch.h"
#include "platform/Conventions.h"

namespace tavrin {

// Runtimes count as equal when version, javaw path and bitness all match, so EXPECT_EQ can compare
// whole lists.
inline bool operator==(const JavaRuntime& a, const JavaRuntime& b) {
    return a.version == b.version && a.javawPath == b.javawPath && a.bitness == b.bitness;
}
// Lets failure messages print a runtime as {version, path, bitness}.
inline void PrintTo(const JavaRuntime& runtime, std::ostream* out) {
    *out << "{" << runtime.version << ", " << runtime.javawPath << ", " << runtime.bitness << "}";
}

namespace {

using test::RegAdd;
using test::Utf8;
using JavaSoftRegistryTest = test::JavaSoftFixture;

TEST_F(JavaSoftRegistryTest, EverySiblingOfEveryRegistrationOnce) {
    ASSERT_NO_FATAL_FAILURE(RegisterBothProductsInBothViews());

    const JavaSoftRegistry registry(Root());
    // The 64-bit view comes first, JRE before JDK, and the JDK home keeps the closing backslash it
    // was written with. The 32-bit JDK version "11" has no subkey, so it adds no home.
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
    // Three runtimes are found: the "no-runtime" folder beside them holds no javaw.exe and is not
    // counted.
    EXPECT_EQ(FindJavaRuntimesEverywhere(list, places), 3);
    ASSERT_EQ(list.size(), 3u);
    // The two siblings are sorted by path, so their relative order does not matter; "jdk-17" sorts
    // before "jre1.8".
    JavaRuntimeList siblings(list.begin(), list.begin() + 2);
    std::sort(siblings.begin(), siblings.end(),
              [](const JavaRuntime& a, const JavaRuntime& b) { return a.javawPath < b.javawPath; });
    // The JDK's javaw path has a single backslash before "bin", though its registered home ended
    // in one.
    EXPECT_EQ(
        siblings,
        (JavaRuntimeList{{"17.0.2", Utf8(m_java / "jdk-17.0.2") + "\\bin\\javaw.exe", "64"},
                         {"1.8.0_191", Utf8(m_java / "jre1.8.0_191") + "\\bin\\javaw.exe", "64"}}));
    EXPECT_EQ(list[2],
              (JavaRuntime{"1.8.0_202", Utf8(m_x86 / "jre1.8.0_202") + "\\bin\\javaw.exe", "32"}));
}

TEST_F(JavaSoftRegistryTest, NothingRegisteredFindsNothing) {
    const JavaSoftRegistry registry(Root());
    JavaRuntimeList list;
    // With nothing registered the count is -1, not 0.
    EXPECT_EQ(FindJavaRuntimes(list, registry, WindowsConventions()), -1);
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace tavrin
