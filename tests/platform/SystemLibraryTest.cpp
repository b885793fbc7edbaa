#include "platform/SystemLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrin {
namespace {

// zlib stands in for the libraries loaded on first use: on every system, with a function
// that answers without any set-up.
TEST(SystemLibrary, LoadsByFileNameAndCallsATypedFunction) {
    Result<SystemLibrary> zlib = SystemLibrary::Load("libz.so.1");
    ASSERT_TRUE(zlib.Ok()) << zlib.GetError().Describe();
    const char* (*version)() = nullptr;
    ASSERT_TRUE(zlib.Value().Bind("zlibVersion", version).Ok());
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version()).substr(0, 2), "1.");
}

TEST(SystemLibrary, AMissingLibraryOrFunctionIsNamedInTheError) {
    Result<SystemLibrary> missing = SystemLibrary::Load("libtavrin-not-installed.so.7");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.GetError().Describe().find("libtavrin-not-installed.so.7"),
              std::string::npos);

    Result<SystemLibrary> zlib = SystemLibrary::Load("libz.so.1");
    ASSERT_TRUE(zlib.Ok());
    void (*nothing)() = nullptr;
    const Result<void> bound = zlib.Value().Bind("tavrinNoSuchFunction", nothing);
    ASSERT_FALSE(bound.Ok());
    EXPECT_NE(bound.GetError().Describe().find("tavrinNoSuchFunction"), std::string::npos);
    EXPECT_EQ(nothing, nullptr);
}

}  // namespace
}  // namespace tavrin
