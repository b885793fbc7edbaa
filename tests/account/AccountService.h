#pragma once

#include "support/TestServer.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace tavrin::test {

// The account service of tests/support (account_service.py) over HTTPS, started once per
// test program on first use. Recorded(name) reads what the last request brought:
// "last-body", "last-password", "last-content-type".
struct AccountService {
    TestTempDir dir;
    std::string caFile;
    std::unique_ptr<TestServer> server;

    AccountService() {
        std::filesystem::create_directories(dir.Path() / "record");
        TestServerOptions options;
        options.script = "account_service.py";
        options.extraArgs = {"--record", dir.File("record")};
        if (CreateTestCertificate(dir, caFile, options.keyFile)) {
            options.certFile = caFile;
        }
        server = std::make_unique<TestServer>(options);
    }

    bool Ok() const { return server->Ok() && server->Secure(); }

    std::string Recorded(const std::string& name) const {
        std::ifstream in(dir.File("record/" + name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

inline AccountService& Service() {
    static AccountService service;
    return service;
}

}  // namespace tavrin::test
