// tavrin-launcher --list-java, run as a real process: a copy of the built launcher in a
// temporary program directory, with runtimes beside it, in its game directory, in JAVA_HOME
// and on PATH.

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JavaFixtures.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using testing::FixtureRelease;
using testing::MakeHome;
using testing::ReadWhole;
using testing::TempDirectory;
using testing::WriteScript;

// The result of one launcher run. status is the exit code, or stays -1 if the process could not
// start, was ended by a signal, or could not be waited for. out and err hold what it wrote.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs `program --list-java` with exactly the environment `environment`.
RunResult ListJava(const std::string& program, const std::vector<std::string>& environment,
                   const std::string& scratch) {
    // Output goes to files in the scratch folder, so nothing has to be read while the child runs;
    // both files are read once it has exited.
    const std::string outPath = scratch + "/stdout.txt";
    const std::string errPath = scratch + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions take effect in the child only: descriptors 1 and 2 become the files, truncated
    // so no text from an earlier run remains.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // argv and envp must be null-terminated arrays of char*. The const_casts only satisfy
    // posix_spawn's signature.
    std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>("--list-java"),
                            nullptr};
    std::vector<char*> envp;
    for (const std::string& entry : environment) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    // The child gets exactly these entries; for example, it sees no HOME unless one is passed.
    envp.push_back(nullptr);
    RunResult result;
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno. Nonzero means no child exists,
    // so there is nothing to wait for.
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return result;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    result.out = ReadWhole(outPath);
    result.err = ReadWhole(errPath);
    return result;
}

// Runtimes are placed beside the program, in its game directory, in JAVA_HOME and on PATH. Each
// output line is expected to be version, bitness and path separated by tabs.
TEST(ListJavaCommand, PrintsEveryPlaceInOrderEachRuntimeOnce) {
    TempDirectory temp;
    const std::string root = fs::canonical(temp.Path()).string();
    const std::string program = root + "/program";
    fs::create_directories(program);
    // TAVRIN_LAUNCHER_BINARY names the built launcher. A copy is run so that its program directory
    // is the temporary folder with the runtimes.
    fs::copy_file(TAVRIN_LAUNCHER_BINARY, program + "/tavrin-launcher");
    MakeHome(program + "/jre", FixtureRelease("temurin-25.0.3-linux-x86_64"));
    MakeHome(program + "/.minecraft/runtime/java-runtime-gamma/linux/java-runtime-gamma",
             FixtureRelease("mojang-java-runtime-gamma-17.0.8"));
    MakeHome(root + "/home-jdk", FixtureRelease("oracle-jdk-1.8.0_202-linux-aarch64"));
    WriteScript(root + "/opt/jdk17/bin/java", "exit 0\n");
    testing::WriteFile(root + "/opt/jdk17/release",
                       FixtureRelease("debian-openjdk-17.0.15-linux-x86_64"));
    fs::create_directories(root + "/bin");
    fs::create_symlink(root + "/opt/jdk17/bin/java", root + "/bin/java");
    // The bundled runtime again on PATH, through a link: listed once, beside the program.
    fs::create_directories(root + "/bin2");
    fs::create_symlink(program + "/jre/bin/java", root + "/bin2/java");
    // The bundled java becomes an executable script, so the bin2 entry on PATH leads to a usable
    // java that must be recognized as the bundled one.
    WriteScript(program + "/jre/bin/java", "exit 0\n");

    const RunResult result = ListJava(
        program + "/tavrin-launcher",
        {"JAVA_HOME=" + root + "/home-jdk", "PATH=" + root + "/bin:" + root + "/bin2"}, root);
    EXPECT_EQ(result.status, 0) << result.err;
    // The order is program directory, game directory, JAVA_HOME, then PATH. The gamma runtime's
    // bitness field is empty, the PATH runtime appears as the file its link resolves to, and bin2
    // adds no line.
    std::string expected = "25.0.3\t64\t" + program + "/jre/bin/java\n" + "17.0.8\t\t" + program +
                           "/.minecraft/runtime/java-runtime-gamma/linux/java-runtime-gamma/bin/"
                           "java\n" +
                           "1.8.0_202\t64\t" + root + "/home-jdk/bin/java\n" + "17.0.15\t64\t" +
                           root + "/opt/jdk17/bin/java\n";
    // The system's registered runtime and its siblings follow, whatever this machine has:
    // none of them lies in this test's folders, and no runtime is listed twice.
    ASSERT_GE(result.out.size(), expected.size());
    EXPECT_EQ(result.out.substr(0, expected.size()), expected);
    std::set<fs::path> listed;
    std::istringstream lines(result.out);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // The path is taken after the last tab, so an empty bitness field does not shift it.
        const std::string path = line.substr(line.rfind('\t') + 1);
        // Lines after the first four come from this machine. rfind(root, 0) == 0 would mean the
        // path starts with root, that is, one of this test's runtimes listed again.
        if (count >= 4) {
            EXPECT_NE(path.rfind(root, 0), 0u) << "listed again: " << line;
        }
        std::error_code error;
        // canonical checks that the listed file exists and resolves links, so one runtime listed
        // under two names fails the set insert.
        const fs::path file = fs::canonical(path, error);
        EXPECT_FALSE(error) << line;
        EXPECT_TRUE(listed.insert(file).second) << "listed twice: " << line;
    }
    EXPECT_GE(count, 4u);
}

// An argument after --list-java must be refused with exit code 2 and a single message. std::system
// runs the line through the shell, which sends stdout and stderr to one file, and the single
// quotes keep paths with blanks whole.
TEST(ListJavaCommand, TakesNoArguments) {
    TempDirectory temp;
    const std::string scratch = fs::canonical(temp.Path()).string();
    const std::string out = scratch + "/out.txt";
    const std::string command =
        std::string("'") + TAVRIN_LAUNCHER_BINARY + "' --list-java extra > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(ReadWhole(out), "tavrin-launcher --list-java: takes no arguments\n");
}

}  // namespace
}  // namespace tavrin
