// The secret store of this system: on Linux inside a private session bus with its own
// unlocked keyring (tests/support/with-secret-service.sh), on Windows the Credential Manager
// of the test run's Wine prefix.
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

// Storing twice under the same service and account replaces the first secret, and after Clear a
// Lookup still succeeds but holds no value.
TEST(SecretStore, StoresLooksUpReplacesAndClears) {
    SecretStore store;
    const std::string service = "https://auth.example";
    ASSERT_TRUE(store.Store(service, "player@example.com", "first", "test entry").Ok());
    Result<std::optional<std::string>> found = store.Lookup(service, "player@example.com");
    ASSERT_TRUE(found.Ok()) << found.GetError().Describe();
    EXPECT_EQ(found.Value(), std::optional<std::string>("first"));

    // Quotes, backslashes and non-ASCII text must come back byte for byte, so the store may
    // neither cut nor re-escape them.
    ASSERT_TRUE(store.Store(service, "player@example.com", "pa\"ss\\wörd 密码", "test entry").Ok());
    EXPECT_EQ(store.Lookup(service, "player@example.com").Value(),
              std::optional<std::string>("pa\"ss\\wörd 密码"));

    ASSERT_TRUE(store.Clear(service, "player@example.com").Ok());
    found = store.Lookup(service, "player@example.com");
    ASSERT_TRUE(found.Ok());
    // A cleared entry shows up as an empty optional inside a successful result, not as an error.
    EXPECT_FALSE(found.Value().has_value());
}

// Service and account together pick the entry: the same account under two services, and two
// accounts under one service, each keep their own secret.
TEST(SecretStore, PairsAreKeptApart) {
    SecretStore store;
    ASSERT_TRUE(store.Store("https://one.example", "a@example.com", "one-a", "t").Ok());
    ASSERT_TRUE(store.Store("https://one.example", "b@example.com", "one-b", "t").Ok());
    ASSERT_TRUE(store.Store("https://two.example", "a@example.com", "two-a", "t").Ok());
    EXPECT_EQ(store.Lookup("https://one.example", "a@example.com").Value(),
              std::optional<std::string>("one-a"));
    EXPECT_EQ(store.Lookup("https://one.example", "b@example.com").Value(),
              std::optional<std::string>("one-b"));
    EXPECT_EQ(store.Lookup("https://two.example", "a@example.com").Value(),
              std::optional<std::string>("two-a"));

    // Clearing one pair leaves the other pair that shares its account as it was.
    ASSERT_TRUE(store.Clear("https://one.example", "a@example.com").Ok());
    EXPECT_FALSE(store.Lookup("https://one.example", "a@example.com").Value().has_value());
    EXPECT_EQ(store.Lookup("https://two.example", "a@example.com").Value(),
              std::optional<std::string>("two-a"));
}

TEST(SecretStore, NothingStoredIsNoError) {
    SecretStore store;
    Result<std::optional<std::string>> found =
        store.Lookup("https://never.example", "nobody@example.com");
    ASSERT_TRUE(found.Ok());
    EXPECT_FALSE(found.Value().has_value());
    // Clearing an entry that was never stored also reports success.
    EXPECT_TRUE(store.Clear("https://never.example", "nobody@example.com").Ok());
}

}  // namespace
}  // namespace tavrin
