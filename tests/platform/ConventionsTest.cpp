/*
 * Checks that joining paths and naming Java files follow each system's own form, that the host
 * uses the Linux conventions, that the default game folder is .minecraft beside the program, and
 * that the architecture text agrees with the bitness the system reports.
 */
#include "platform/Conventions.h"

#include <gtest/gtest.h>

#include "platform/ProgramDirectory.h"
#include "platform/SystemInfo.h"

namespace tavrin {
namespace {

TEST(ConventionsTest, WindowsAndLinuxFormsDiffer) {
    EXPECT_EQ(JoinPath(WindowsConventions(), "D:\\MC", ".minecraft"), "D:\\MC\\.minecraft");
    EXPECT_EQ(JoinPath(LinuxConventions(), "/opt/mc", ".minecraft"), "/opt/mc/.minecraft");
    EXPECT_EQ(WindowsConventions().javaExecutableName, "javaw.exe");
    EXPECT_EQ(LinuxConventions().javaExecutableInHome, "bin/java");
    EXPECT_EQ(WindowsConventions().classpathSeparator, ';');
    EXPECT_EQ(LinuxConventions().classpathSeparator, ':');
    // Addresses are compared, so the host conventions must be the very Linux object, not an equal
    // copy.
    EXPECT_EQ(&HostConventions(), &LinuxConventions());
}

TEST(ProgramDirectoryTest, GameDirectoryLiesBesideTheProgram) {
    std::string dir = ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
    EXPECT_EQ(DefaultGameDirectory(), dir + "/.minecraft");
}

TEST(SystemInfoTest, ArchitectureTextMatchesBitness) {
    EXPECT_EQ(ArchitectureText(), IsSystem64Bit() ? "64" : "32");
#if defined(__x86_64__) || defined(__aarch64__)
    EXPECT_TRUE(IsSystem64Bit());
#endif
}

}  // namespace
}  // namespace tavrin
