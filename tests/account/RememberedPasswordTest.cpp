// Runs inside a private session bus with its own unlocked keyring
// (tests/support/with-secret-service.sh); the tests named WithoutSecretService run in a
// process of their own whose session bus address leads nowhere.
#include "account/RememberedPassword.h"

#include "platform/SecretStore.h"
#include "settings/PasswordScrambler.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "support/TestTempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace tavrin {
namespace {

// The scrambling key given to every ScramblePassword, RememberPassword and RecallPassword call; a
// value scrambled with another key is not recalled.
constexpr const char* kKey = "807193";

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class RememberedPasswordTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.Ok()); }

    // Each test files its entries under a service of its own.
    std::string Service() const {
        return std::string("https://auth.example/") +
               testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    test::TestTempDir m_dir;
    // Declared after m_dir, so m_dir already exists when m_settings is built from its path.
    SettingsFile m_settings{m_dir.File("TavrinLauncherConfig.log")};
    SecretStore m_store;
};

TEST_F(RememberedPasswordTest, PasswordGoesToStoreAndFileKeepsOnlyTheTag) {
    ASSERT_TRUE(
        RememberPassword(m_settings, m_store, Service(), "a@example.com", "hunter2!", kKey).Ok());
    // After remembering, the password setting holds only the scramble of an empty password, the
    // tag. The next check shows the first 16 characters of the real password's scramble appear
    // nowhere in the file.
    EXPECT_EQ(m_settings.ReadSetting(kPassword), ScramblePassword("", kKey));
    EXPECT_EQ(FileText(m_settings.Path()).find(ScramblePassword("hunter2!", kKey).substr(0, 16)),
              std::string::npos);
    // The store keys the password by service and e-mail address.
    EXPECT_EQ(m_store.Lookup(Service(), "a@example.com").Value(),
              std::optional<std::string>("hunter2!"));
    EXPECT_EQ(RecallPassword(m_settings, m_store, Service(), "a@example.com", kKey), "hunter2!");
    // Another account at the same service has nothing remembered.
    EXPECT_EQ(RecallPassword(m_settings, m_store, Service(), "b@example.com", kKey), "");
}

TEST_F(RememberedPasswordTest, EmptyPasswordForgets) {
    ASSERT_TRUE(
        RememberPassword(m_settings, m_store, Service(), "a@example.com", "hunter2!", kKey).Ok());
    // An empty password removes the store's entry, and the setting keeps the empty tag.
    ASSERT_TRUE(RememberPassword(m_settings, m_store, Service(), "a@example.com", "", kKey).Ok());
    EXPECT_FALSE(m_store.Lookup(Service(), "a@example.com").Value().has_value());
    EXPECT_EQ(RecallPassword(m_settings, m_store, Service(), "a@example.com", kKey), "");
    EXPECT_EQ(m_settings.ReadSetting(kPassword), ScramblePassword("", kKey));
}

TEST_F(RememberedPasswordTest, PasswordLeftInFileMovesIntoStoreOnce) {
    // With a scrambled password in the file and nothing in the store, the first recall returns it.
    // It also files the password in the store under the given address and leaves only the empty
    // tag in the file.
    ASSERT_TRUE(m_settings.WriteSetting(kPassword, ScramblePassword("old 密码", kKey)).Ok());
    EXPECT_EQ(RecallPassword(m_settings, m_store, Service(), "a@example.com", kKey), "old 密码");
    EXPECT_EQ(m_settings.ReadSetting(kPassword), ScramblePassword("", kKey));
    EXPECT_EQ(m_store.Lookup(Service(), "a@example.com").Value(),
              std::optional<std::string>("old 密码"));
    // From now on it comes from the store.
    EXPECT_EQ(RecallPassword(m_settings, m_store, Service(), "a@example.com", kKey), "old 密码");
}

TEST_F(RememberedPasswordTest, PasswordInFileWithoutEmailStaysInFile) {
    // Without an e-mail address there is no store entry to file under: recall reads the file and
    // leaves it as it is, and remembering fails without touching the setting.
    std::string stored = ScramblePassword("old", kKey);
    ASSERT_TRUE(m_settings.WriteSetting(kPassword, stored).Ok());
    EXPECT_EQ(RecallPassword(m_settings, m_store, Service(), "", kKey), "old");
    EXPECT_EQ(m_settings.ReadSetting(kPassword), stored);
    EXPECT_FALSE(RememberPassword(m_settings, m_store, Service(), "", "new", kKey).Ok());
    EXPECT_EQ(m_settings.ReadSetting(kPassword), stored);
}

TEST_F(RememberedPasswordTest, ValueScrambledWithAnotherKeyIsIgnored) {
    // A scramble made with another key recalls as empty, and the setting is left as it was rather
    // than overwritten.
    std::string stored = ScramblePassword("old", "another key");
    ASSERT_TRUE(m_settings.WriteSetting(kPassword, stored).Ok());
    EXPECT_EQ(RecallPassword(m_settings, m_store, Service(), "a@example.com", kKey), "");
    EXPECT_EQ(m_settings.ReadSetting(kPassword), stored);
}

TEST(RememberedPasswordWithoutSecretService, NothingRememberedAndFileUnchanged) {
    // Set before the SecretStore is built, to a socket that does not exist, so the store reaches
    // no bus; the final 1 overwrites any address already set.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrin-test-bus", 1);
    test::TestTempDir dir;
    ASSERT_TRUE(dir.Ok());
    SettingsFile settings(dir.File("TavrinLauncherConfig.log"));
    SecretStore store;
    std::string stored = ScramblePassword("legacy", kKey);
    ASSERT_TRUE(settings.WriteSetting(kPassword, stored).Ok());
    const std::string before = FileText(settings.Path());

    // The password in the file is still offered, and stays where it is.
    EXPECT_EQ(RecallPassword(settings, store, "https://auth.example", "a@example.com", kKey),
              "legacy");
    EXPECT_FALSE(
        RememberPassword(settings, store, "https://auth.example", "a@example.com", "new", kKey)
            .Ok());
    // The failed remember left the file byte for byte as it was.
    EXPECT_EQ(FileText(settings.Path()), before);

    // Without anything in the file there is nothing to recall.
    SettingsFile empty(dir.File("other.log"));
    EXPECT_EQ(RecallPassword(empty, store, "https://auth.example", "a@example.com", kKey), "");
}

}  // namespace
}  // namespace tavrin
