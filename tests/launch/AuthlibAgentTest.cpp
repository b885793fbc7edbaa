// The authentication agent's jar is taken only when its manifest names it, and its two
// arguments carry the API root and the metadata as the agent reads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JarBuilder.h"
#include "LaunchCoreTestSupport.h"
#include "common/Encoding.h"
#include "launch/AuthlibAgent.h"

namespace tavrin {
namespace {

using tavrin::testing::JarEntry;
using tavrin::testing::MakeJar;

// One jar to try: the entries written into it, whether AuthlibAgentArguments accepts it, and a
// text its refusal message must contain.
struct JarCase {
    const char* name;
    std::vector<JarEntry> entries;  // empty: the file is no zip archive at all
    bool taken;
    const char* refusalMentions;
};

class AgentJars : public ::testing::TestWithParam<JarCase> {
  protected:
    tavrin::testing::TemporaryDirectory m_dir;
};

TEST_P(AgentJars, TakenOnlyWithTheAgentsTitle) {
    const JarCase& row = GetParam();
    // Every row uses the same agent-like file name, and the other_title row is still refused, so
    // the name alone decides nothing; only the manifest does.
    const std::string jar = m_dir.Path() + "/authlib-injector-1.2.5.jar";
    if (row.entries.empty()) {
        tavrin::testing::WriteFile(jar, "not a zip archive");
    } else {
        ASSERT_TRUE(MakeJar(jar, row.entries));
    }
    // The metadata holds text above 0x7F, so the Base64 check below covers bytes outside ASCII.
    const std::string metadata = "{\"meta\":{\"serverName\":\"测试皮肤站\"},\"skinDomains\":[]}";
    const auto arguments = AuthlibAgentArguments({jar, "https://skins.example.com/api", metadata});
    // The error is described only when there is one; arguments converts to the same value as Ok().
    ASSERT_EQ(arguments.Ok(), row.taken) << (arguments ? "" : arguments.GetError().Describe());
    if (!row.taken) {
        EXPECT_NE(arguments.GetError().message.find(row.refusalMentions), std::string::npos)
            << arguments.GetError().Describe();
        // A refusal names the jar it looked at as its context.
        EXPECT_EQ(arguments.GetError().context, jar);
        return;
    }
    // An accepted jar gives two arguments: the -javaagent option with the API root after "=", and
    // a system property whose value is the metadata in Base64.
    ASSERT_EQ(arguments.Value().size(), 2u);
    EXPECT_EQ(arguments.Value()[0], "-javaagent:" + jar + "=https://skins.example.com/api");
    const std::string prefix = "-Dauthlibinjector.yggdrasil.prefetched=";
    // rfind with position 0 can only match at the start, so this checks that the argument begins
    // with prefix.
    ASSERT_EQ(arguments.Value()[1].rfind(prefix, 0), 0u);
    EXPECT_EQ(Base64Decode(arguments.Value()[1].substr(prefix.size())), metadata);
}

// A complete manifest: the title sits in the main section, lines end in CR LF, and a blank line
// closes the section.
const std::string kAgentManifest =
    "Manifest-Version: 1.0\r\nImplementation-Title: authlib-injector\r\n"
    "Implementation-Version: 1.2.5\r\nPremain-Class: moe.yushi.authlibinjector.Premain\r\n\r\n";

// Lower-case attribute names and bare LF line ends still match. A continuation line, starting with
// a space, is joined to the title before comparing, so "authlib-inj" and "ector" read as the
// agent's name. A title found only in a later per-entry section does not count, and the refusal
// reports the main-section title as empty.
INSTANTIATE_TEST_SUITE_P(
    Manifests, AgentJars,
    ::testing::Values(
        JarCase{"agent", {{"META-INF/MANIFEST.MF", kAgentManifest}}, true, ""},
        JarCase{"agent_lf_lines_lower_case_name",
                {{"META-INF/MANIFEST.MF",
                  "Manifest-Version: 1.0\nimplementation-title: "
                  "authlib-injector\n"}},
                true,
                ""},
        JarCase{"title_on_a_continuation_line",
                {{"META-INF/MANIFEST.MF",
                  "Manifest-Version: 1.0\r\nImplementation-Title: authlib-inj\r\n ector\r\n"}},
                true,
                ""},
        JarCase{"other_title",
                {{"META-INF/MANIFEST.MF",
                  "Manifest-Version: 1.0\r\nImplementation-Title: "
                  "totally-not-a-miner\r\n"}},
                false,
                "totally-not-a-miner"},
        JarCase{"title_only_in_a_later_section",
                {{"META-INF/MANIFEST.MF",
                  "Manifest-Version: 1.0\r\n\r\nName: x/\r\n"
                  "Implementation-Title: authlib-injector\r\n"}},
                false,
                "Implementation-Title: \"\""},
        JarCase{"no_manifest", {{"moe/Premain.class", "cafebabe"}}, false, "MANIFEST.MF"},
        JarCase{"not_a_zip", {}, false, "not a jar"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AgentArguments, RefusedWithoutAnApiRoot) {
    EXPECT_FALSE(AuthlibAgentArguments({"/nowhere/authlib-injector.jar", "", "{}"}).Ok());
}

// Every remainder of three, and bytes above 0x7F, read back by the decoder of the launcher.
TEST(AgentArguments, Base64RoundTrip) {
    // Lengths 0 to 3 cover every remainder of three, from no padding to two padding characters.
    // The four-byte string passes its length because its embedded NUL would otherwise end it
    // early.
    for (const std::string& bytes :
         {std::string(""), std::string("a"), std::string("ab"), std::string("abc"),
          std::string("\xff\xfe\x00\x80", 4), std::string("皮肤站 {\"x\":1}")}) {
        const std::string encoded = Base64Encode(bytes);
        EXPECT_EQ(encoded.size() % 4, 0u);
        EXPECT_EQ(Base64Decode(encoded), bytes) << encoded;
    }
    // Known values: three bytes make four characters with no padding, two bytes end in one "=",
    // and one byte ends in two.
    EXPECT_EQ(Base64Encode("Man"), "TWFu");
    EXPECT_EQ(Base64Encode("Ma"), "TWE=");
    EXPECT_EQ(Base64Encode("M"), "TQ==");
}

}  // namespace
}  // namespace tavrin
