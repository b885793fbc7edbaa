// The --print-command front end, run as a real process: a copy of the built launcher in a
// temporary program directory with its .minecraft and settings file beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LaunchCoreTestSupport.h"
#include "common/JsonDocument.h"
#include "launch/PrepareLaunch.h"
#include "launch/SplitCommandLine.h"

// Passed to posix_spawn so the child runs with the test's environment.
extern char** environ;

namespace tavrin {
namespace {

using testing::TemporaryDirectory;
using testing::TouchLibrary;
using testing::WriteFile;
using testing::WriteManifest;

struct RunResult {
    int status = -1;  // exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `program` with `args`, its output and errors caught in files of `scratch`.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& scratch) {
    // Both files are truncated on each run, so nothing from an earlier run in the same test leaks
    // into the result.
    const std::string outPath = scratch + "/stdout.txt";
    const std::string errPath = scratch + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions open descriptors 1 and 2 in the child before the program starts, so its output
    // goes to the files; standard input is inherited.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // argv is the program path followed by args and ends with nullptr. The const_cast only matches
    // posix_spawn's signature; the strings outlive the call.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    RunResult result;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // On a failed start, status stays -1 and both outputs stay empty.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return result;
    }
    int status = 0;
    // A child killed by a signal leaves status at -1.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    // Read only after waitpid returns, so the child has finished writing.
    result.out = ReadWhole(outPath);
    result.err = ReadWhole(errPath);
    return result;
}

// A program directory holding a copy of the launcher, its game directory and settings.
class PrintCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // canonical resolves links in the temporary path, so m_game spelled in the expected text
        // is the same path the launcher prints.
        m_programDirectory = std::filesystem::canonical(m_dir.Path()).string() + "/program";
        std::filesystem::create_directories(m_programDirectory);
        m_program = m_programDirectory + "/tavrin-launcher";
        // A copy of the built launcher is placed in the program directory, so the settings file
        // and .minecraft sit beside it.
        std::filesystem::copy_file(TAVRIN_LAUNCHER_BINARY, m_program);
        m_game = m_programDirectory + "/.minecraft";
        // The argument template uses four placeholders, and the single library is made present
        // below so it appears on the class path.
        WriteManifest(
            m_game, "1.12.2",
            R"({"mainClass":"net.minecraft.client.main.Main","assets":"1.12",)"
            R"("minecraftArguments":"--username ${auth_player_name} --version ${version_name} )"
            R"(--assetIndex ${assets_index_name} --userType ${user_type}",)"
            R"("libraries":[{"name":"a:b:1"}]})");
        TouchLibrary(m_game, "a/b/1/b-1.jar");
    }

    void WriteSettings(const std::string& content) {
        WriteFile(m_programDirectory + "/TavrinLauncherConfig.log", content);
    }

    RunResult RunLauncher(const std::vector<std::string>& args) {
        // Output files go to the temporary root, outside the program directory.
        return RunProgram(m_program, args, m_dir.Path());
    }

    TemporaryDirectory m_dir;
    std::string m_programDirectory;
    std::string m_program;
    std::string m_game;
};

// Sections and keys joined with CRLF. AutoJoin's host:port becomes --server and --port, and High
// and Wide become --height and --width.
constexpr const char* kFullSettings =
    "[JavaPath]\r\nJavaPath=/usr/bin/java\r\n[Memory]\r\nMemory=2048\r\n[Jvm]\r\nJvm=-Xmn128m\r\n"
    "[High]\r\nHigh=480\r\n[Wide]\r\nWide=854\r\n[AutoJoin]\r\nAutoJoin=192.0.2.7:25570\r\n"
    "[PlayerName]\r\nPlayerName=Steve\r\n";

TEST_F(PrintCommand, PrintsTheArgumentTextFromTheSettingsBesideTheProgram) {
    WriteSettings(kFullSettings);
    const RunResult result = RunLauncher({"--print-command", "1.12.2"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string& g = m_game;
    EXPECT_EQ(result.out,
              "-Xmn128m  -XX:+UseG1GC -Xmx2048m -Dfml.ignoreInvalidMinecraftCertificates=true "
              "-Dfml.ignorePatchDiscrepancies=true -Djava.library.path=\"" +
                  g + "/$natives\" -cp \"" + g + "/libraries/a/b/1/b-1.jar\":\"" + g +
                  "/versions/1.12.2/1.12.2.jar\" net.minecraft.client.main.Main --username Steve "
                  "--version \"Mirelt - Module Launcher\" --assetIndex 1.12 --userType mojang  "
                  "--height 480 --width 854  --server 192.0.2.7 --port 25570\n");
}

TEST_F(PrintCommand, JsonGivesTextAndItsArgumentsWithTheGivenPlayer) {
    WriteSettings(kFullSettings);
    // Quotes and a backslash test quoting: argv from the JSON must equal SplitCommandLine of the
    // text, and argv[10] must be the raw name.
    const std::string player = R"(Ali "the" ce\)";
    const RunResult result =
        RunLauncher({"--print-command", "--player", player, "1.12.2", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(result.out)) << result.out;
    const std::string text = doc.GetText("text");
    const std::vector<std::string> expected = SplitCommandLine(text);
    ASSERT_EQ(doc.Count("argv"), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(doc.GetText("argv[" + std::to_string(i) + "]"), expected[i]) << i;
    }
    ASSERT_GE(expected.size(), 11u);
    // Index 8 is reached after -Xmn128m, -XX:+UseG1GC, -Xmx2048m, the two -Dfml flags,
    // -Djava.library.path, -cp and the class path.
    EXPECT_EQ(expected[8], "net.minecraft.client.main.Main");
    EXPECT_EQ(expected[9], "--username");
    EXPECT_EQ(expected[10], player);
}

// No Memory setting (a settings file without it, or none at all): the machine's default heap.
TEST_F(PrintCommand, AnEmptyMemorySettingGivesTheDefaultHeap) {
    // Spaces around the flag keep -Xmx1024m from matching inside a longer number.
    const std::string heap = " -Xmx" + std::to_string(DefaultMaxMemoryMb()) + "m ";
    for (const std::string& settings : {std::string("[Jvm]\r\nJvm=-Xmn128m\r\n"), std::string()}) {
        WriteSettings(settings);
        const RunResult result = RunLauncher({"--print-command", "1.12.2", "--player", "Steve"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_NE(result.out.find(heap), std::string::npos) << result.out;
    }
}

TEST(DefaultHeap, AQuarterOfThePhysicalMemoryBetween1And4Gigabytes) {
    constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;
    // A quarter of the bytes in MiB, clamped to 1024..4096. For example, 6 GiB gives 1536 and 15
    // GiB gives 3840, while 0 (unknown) gives the floor of 1024.
    const std::pair<std::uint64_t, int> rows[] = {
        {0, 1024},           // unknown
        {2 * kGiB, 1024},    // a quarter would be 512
        {4 * kGiB, 1024},    //
        {6 * kGiB, 1536},    //
        {8 * kGiB, 2048},    //
        {15 * kGiB, 3840},   //
        {16 * kGiB, 4096},   //
        {128 * kGiB, 4096},  // never more
    };
    for (const auto& [bytes, megabytes] : rows) {
        EXPECT_EQ(DefaultMaxMemoryMb(bytes), megabytes) << bytes;
    }
    // This overload reads the machine's own memory, so only the clamped range can be checked.
    const int here = DefaultMaxMemoryMb();
    EXPECT_GE(here, 1024);
    EXPECT_LE(here, 4096);
}

struct FailureCase {
    const char* name;
    std::string settings;
    std::vector<std::string> args;
    std::string expectedInError;
};

class PrintCommandFailures : public PrintCommand,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PrintCommandFailures, OneLineOnStandardErrorAndStatusTwo) {
    WriteSettings(GetParam().settings);
    // The "empty" version has a main class but no argument template, which the NoGameArguments row
    // needs.
    WriteManifest(m_game, "empty", R"({"mainClass":"M","libraries":[]})");
    const RunResult result = RunLauncher(GetParam().args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(GetParam().expectedInError), std::string::npos) << result.err;
    // The first newline is the last character, so the error is a single line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrintCommandFailures,
    ::testing::Values(
        FailureCase{
            "UnknownVersion", kFullSettings, {"--print-command", "9.9"}, "unknown version \"9.9\""},
        FailureCase{
            "NoGameArguments", kFullSettings, {"--print-command", "empty"}, "no game arguments"},
        FailureCase{
            "MissingVersionArgument", kFullSettings, {"--print-command"}, "missing VERSION"},
        FailureCase{"UnknownOption",
                    kFullSettings,
                    {"--print-command", "1.12.2", "--x"},
                    "unknown option --x"},
        FailureCase{"PlayerWithoutName",
                    kFullSettings,
                    {"--print-command", "1.12.2", "--player"},
                    "--player needs a NAME"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavrin
