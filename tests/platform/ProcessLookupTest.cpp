#include "platform/ProcessLookup.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "common/Text.h"
#include "platform/TestProcesses.h"
#include "platform/TestTempDirectory.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::TempDirectory;
using testing::WaitFor;

// A copy of `sleep` under a name no other process on the machine carries, so the lookups
// see only the processes this test starts. A process on its way out has no readable `exe`,
// only its `comm`, cut at 15 bytes: so the name fits in those 15 bytes (or a test process
// beside this one, numbered one higher, would match by the cut name), and each test has a
// name of its own (or an earlier test's sleeper, ended but not yet reaped, would match).
class ProcessLookupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(m_temp.Path().empty());
        static int tests = 0;
        m_name = "JAVAW" + std::to_string(getpid()) + "_" + std::to_string(++tests);
        m_program = m_temp / m_name;
        std::error_code error;
        std::filesystem::copy_file("/bin/sleep", m_program, error);
        ASSERT_FALSE(error) << error.message();
        std::filesystem::permissions(m_program, std::filesystem::perms::owner_all, error);
    }

    TempDirectory m_temp;
    std::string m_name;
    std::string m_program;
};

struct NameRow {
    const char* name;
    std::string (*spell)(const std::string&);
};

class ProcessNameTest : public ProcessLookupTest, public ::testing::WithParamInterface<NameRow> {};

TEST_P(ProcessNameTest, FindsTheProcessByItsExecutableNameInAnyLetterCase) {
    const std::string query = GetParam().spell(m_name);
    EXPECT_FALSE(ProcessExists(query));
    EXPECT_EQ(FindProcessId(query), 0);

    ChildProcess first({m_program, "30"});
    ChildProcess second({m_program, "30"});
    ASSERT_TRUE(first.Started() && second.Started());
    EXPECT_TRUE(ProcessExists(query));
    EXPECT_EQ(FindProcessId(query), std::min(first.Pid(), second.Pid()));

    first.Kill();
    second.Kill();
    EXPECT_FALSE(ProcessExists(query));
    EXPECT_EQ(FindProcessId(query), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, ProcessNameTest,
    ::testing::Values(NameRow{"AsStarted", [](const std::string& n) { return n; }},
                      NameRow{"LowerCase", [](const std::string& n) { return ToLowerAscii(n); }},
                      NameRow{"MixedCase",
                              [](const std::string& n) {
                                  std::string mixed = ToLowerAscii(n);
                                  mixed[0] = 'J';
                                  mixed[2] = 'V';
                                  return mixed;
                              }}),
    [](const ::testing::TestParamInfo<NameRow>& info) { return std::string(info.param.name); });

TEST_F(ProcessLookupTest, MatchesTheRealExecutableNotTheNameItWasStartedUnder) {
    // The kernel keeps only 15 bytes of the starting name; the executable's own name counts,
    // in full, and a made-up argv[0] does not.
    const std::string longName = m_name + "_with_a_long_tail";
    const std::string longProgram = m_temp / longName;
    std::filesystem::copy_file(m_program, longProgram);
    ChildProcess child({longProgram, "30"});
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(FindProcessId(longName), child.Pid());
    EXPECT_EQ(FindProcessId(longName.substr(0, 15)), 0);

    // Started through a link with another name: the real file's name is what matches.
    const std::string linkName = "tavrin_alias_" + std::to_string(getpid());
    std::filesystem::create_symlink(m_program, m_temp / linkName);
    ChildProcess viaLink({m_temp / linkName, "30"});
    ASSERT_TRUE(viaLink.Started());
    EXPECT_TRUE(WaitFor([&] { return FindProcessId(m_name) == viaLink.Pid(); }, 10s));
    EXPECT_EQ(FindProcessId(linkName), 0);
}

TEST_F(ProcessLookupTest, AnEmptyNameMatchesNothing) {
    EXPECT_FALSE(ProcessExists(""));
    EXPECT_EQ(FindProcessId(""), 0);
}

TEST_F(ProcessLookupTest, AProcessThatEndedIsNotAliveEvenBeforeItIsReaped) {
    EXPECT_TRUE(ProcessAlive(getpid()));
    EXPECT_FALSE(ProcessAlive(0));
    EXPECT_FALSE(ProcessAlive(-1));

    ChildProcess child({m_program, "0.2"});
    ASSERT_TRUE(child.Started());
    const int pid = child.Pid();
    EXPECT_TRUE(ProcessAlive(pid));
    // Not reaped yet: a zombie still has its /proc entry.
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(pid); }, 5s));
    EXPECT_TRUE(std::filesystem::exists("/proc/" + std::to_string(pid)));
    EXPECT_TRUE(ProcessTree(pid).empty());
    ASSERT_TRUE(child.Reap(2s));
    EXPECT_FALSE(ProcessAlive(pid));
}

TEST_F(ProcessLookupTest, TheTreeHoldsTheRootAndEveryLivingDescendant) {
    // sh starts two children and one grandchild (through a second sh) and waits for them.
    const std::string script =
        "'" + m_program + "' 30 & sh -c \"'" + m_program + "' 30; true\" & wait";
    ChildProcess root({"sh", "-c", script});
    ASSERT_TRUE(root.Started());
    std::vector<int> tree;
    int sleepers = 0;
    // root sh, the sleep, the inner sh and its sleep. A child is in the tree from its fork on,
    // but is the sleeper only once it has started that program: wait for both.
    const auto grown = [&] {
        tree = ProcessTree(root.Pid());
        sleepers = 0;
        for (std::size_t i = 1; i < tree.size(); ++i) {
            std::error_code error;
            const auto exe =
                std::filesystem::read_symlink("/proc/" + std::to_string(tree[i]) + "/exe", error);
            sleepers += exe.filename() == m_name ? 1 : 0;
        }
        return tree.size() == 4 && sleepers == 2;
    };
    ASSERT_TRUE(WaitFor(grown, 20s))
        << "tree has " << tree.size() << " processes, " << sleepers << " of them sleepers";
    EXPECT_EQ(tree.front(), root.Pid());
    // Our own process is not part of the child's tree.
    EXPECT_EQ(std::count(tree.begin(), tree.end(), getpid()), 0);

    // Leaves first, so that each parent reaps its children and the root ends by itself.
    for (auto it = tree.rbegin(); it + 1 != tree.rend(); ++it) {
        kill(*it, SIGKILL);
    }
    const int rootPid = root.Pid();
    ASSERT_TRUE(root.Reap(5s));
    EXPECT_TRUE(ProcessTree(rootPid).empty());
}

}  // namespace
}  // namespace tavrin
