#pragma once

#include "support/TestServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace tavrin::test {

// The servers of the HTTP client tests, started once per test program on first use and
// stopped when the program ends: a plain one (with the fixed route /profile and the file
// /skins/steve.png) and a TLS one whose certificate is in caFile.
inline const std::string kSteveSkin = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

struct LocalServers {
    TestTempDir dir;
    std::unique_ptr<TestServer> plain;
    std::unique_ptr<TestServer> secure;
    std::string caFile;

    // Started on first use; nullptr-free: a server that failed to start reports !Ok().
    TestServer& Plain() {
        if (!plain) {
            std::filesystem::create_directories(dir.Path() / "files" / "skins");
            std::ofstream(dir.File("files/skins/steve.png"), std::ios::binary) << kSteveSkin;
            TestServerOptions options;
            options.routes = {{"/profile", 200, "application/json", "{\"id\":\"abc\"}"}};
            options.root = dir.File("files");
            plain = std::make_unique<TestServer>(options);
        }
        return *plain;
    }

    TestServer& Secure() {
        if (!secure) {
            TestServerOptions options;
            if (CreateTestCertificate(dir, caFile, options.keyFile)) {
                options.certFile = caFile;
            }
            secure = std::make_unique<TestServer>(options);
        }
        return *secure;
    }

    const std::string& CaFile() {
        Secure();
        return caFile;
    }
};

inline LocalServers& Servers() {
    static LocalServers servers;
    return servers;
}

// A test that needs the plain server up; the TLS one starts when a test first asks for it.
class LocalServersTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Servers().Plain().Ok()); }

    // The TLS server, started on first use; its certificate is CaFile().
    static TestServer& Secure() { return Servers().Secure(); }
    static const std::string& CaFile() { return Servers().CaFile(); }
};

}  // namespace tavrin::test
