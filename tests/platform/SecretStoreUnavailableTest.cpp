// The secret store where no secret service answers: a process of its own whose session bus
// address leads nowhere (Linux only; Windows always has its Credential Manager).
#include "platform/SecretStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tavrin {
namespace {

TEST(SecretStoreWithoutSecretService, EveryCallFailsCleanly) {
    // A session bus address that leads nowhere, set before the first call of the process.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavrin-test-bus", 1);
    SecretStore store;
    EXPECT_FALSE(store.Store("https://auth.example", "a@example.com", "secret", "t").Ok());
    Result<std::optional<std::string>> found =
        store.Lookup("https://auth.example", "a@example.com");
    ASSERT_FALSE(found.Ok());
    EXPECT_FALSE(found.GetError().message.empty());
    EXPECT_FALSE(store.Clear("https://auth.example", "a@example.com").Ok());
}

}  // namespace
}  // namespace tavrin
