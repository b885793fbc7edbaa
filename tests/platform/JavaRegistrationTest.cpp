#include "platform/JavaRegistration.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/TestTempDirectory.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::MakeDirectories;
using testing::TempDirectory;
using testing::WriteFile;

// What the alternatives system lays out: a launcher link in a bin folder, pointing at a
// link in an alternatives folder, pointing at the runtime's own bin/java. Each row builds
// one such tree below the temporary folder and says what the home must come out as.
struct RegistrationRow {
    const char* name;
    void (*build)(const std::string& root);
    const char* expectedHome;  // relative to the (resolved) root; nullptr: empty
};

void Runtime(const std::string& root, const std::string& home) {
    MakeDirectories(root + "/" + home + "/bin");
    WriteFile(root + "/" + home + "/bin/java", "#!/bin/sh\n");
}

void Link(const std::string& root, const std::string& target, const std::string& link) {
    MakeDirectories(fs::path(root + "/" + link).parent_path().string());
    fs::create_symlink(target, root + "/" + link);
}

const RegistrationRow kRows[] = {
    {"ChainOfTwoLinks",
     [](const std::string& r) {
         Runtime(r, "jvm/jdk-17");
         Link(r, r + "/jvm/jdk-17/bin/java", "alternatives/java");
         Link(r, r + "/alternatives/java", "usr/bin/java");
     },
     "jvm/jdk-17"},
    {"RelativeLinkIntoALinkedRuntimeFolder",
     [](const std::string& r) {
         Runtime(r, "jvm/java-17-openjdk-amd64");
         Link(r, "java-17-openjdk-amd64", "jvm/java-1.17.0-openjdk-amd64");
         Link(r, "../../jvm/java-1.17.0-openjdk-amd64/bin/java", "usr/bin/java");
     },
     "jvm/java-17-openjdk-amd64"},
    {"DanglingAlternative",
     [](const std::string& r) {
         Link(r, r + "/jvm/removed/bin/java", "alternatives/java");
         Link(r, r + "/alternatives/java", "usr/bin/java");
     },
     nullptr},
    {"NotARuntimesBinJava",
     [](const std::string& r) {
         MakeDirectories(r + "/opt/tools");
         WriteFile(r + "/opt/tools/java-wrapper", "#!/bin/sh\n");
         Link(r, r + "/opt/tools/java-wrapper", "usr/bin/java");
     },
     nullptr},
    {"NoJavaAtAll", [](const std::string& r) { MakeDirectories(r + "/usr/bin"); }, nullptr},
};

class JavaRegistrationTest : public ::testing::TestWithParam<RegistrationRow> {};

TEST_P(JavaRegistrationTest, ResolvesTheLauncherLinkToTheRuntimesHome) {
    TempDirectory temp;
    ASSERT_FALSE(temp.Path().empty());
    // The temporary folder itself may sit behind a link; homes come out fully resolved.
    const std::string root = fs::canonical(temp.Path()).string();
    GetParam().build(root);
    const AlternativesJavaRegistry registry(root + "/usr/bin/java");
    const std::string expected =
        GetParam().expectedHome ? root + "/" + GetParam().expectedHome : std::string();
    EXPECT_EQ(registry.CurrentJavaHome(), expected);
}

INSTANTIATE_TEST_SUITE_P(Layouts, JavaRegistrationTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RegistrationRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(SystemJavaRegistration, NamesTheHomeOfTheSystemsDefaultJava) {
    std::error_code error;
    const fs::path real = fs::canonical("/usr/bin/java", error);
    if (error) {
        GTEST_SKIP() << "no java registered on this machine";
    }
    const std::string home = AlternativesJavaRegistry().CurrentJavaHome();
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home + "/bin/java", real.string());
    EXPECT_TRUE(fs::is_directory(home));
    EXPECT_TRUE(fs::exists(home + "/release"));
}

}  // namespace
}  // namespace tavrin
