/*
 * Checks that LaunchSession never lets a Snapshot reader see fields from two different SetProfile
 * calls while a writer keeps replacing the profile. It also checks that each setter changes only
 * the fields it is given.
 */
#include "account/LaunchSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace tavrin {
namespace {

TEST(LaunchSession, ReaderNeverSeesProfileMixedFromTwoLogins) {
    LaunchSession session;
    session.SetProfile("a", "a", "a");
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) {
            // The two profiles differ in length (40 'b's against 3 'c's), so a torn read shows
            // unequal fields. The last pass, i = 19999, is odd, which is why the final name is
            // "ccc".
            std::string value = (i % 2 == 0) ? std::string(40, 'b') : std::string(3, 'c');
            session.SetProfile(value, value, value);
        }
        done = true;
    });
    int mixed = 0;
    while (!done) {
        LaunchSessionValues values = session.Snapshot();
        mixed += (values.playerName != values.uuid || values.uuid != values.accessToken) ? 1 : 0;
    }
    writer.join();
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(session.Snapshot().playerName, "ccc");
}

TEST(LaunchSession, FieldsChangeOnlyWhereSet) {
    LaunchSession session;
    session.SetProfile("Steve", "id-1", "token-1");
    session.SetUserProperties("{\"lang\":[\"zh\"]}");
    session.SetPlayerName("Alex");
    LaunchSessionValues values = session.Snapshot();
    EXPECT_EQ(values.playerName, "Alex");
    EXPECT_EQ(values.uuid, "id-1");
    EXPECT_EQ(values.accessToken, "token-1");
    EXPECT_EQ(values.userProperties, "{\"lang\":[\"zh\"]}");
}

}  // namespace
}  // namespace tavrin
