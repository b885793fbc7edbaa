#pragma once

#include "TestTempDir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

// Starts one of the Python servers of tests/support (http_test_server.py by default) as a
// child process on 127.0.0.1 and stops it when the object goes. Link the test with the
// CMake target tavrin_test_support, which supplies TAVRIN_TEST_SUPPORT_DIR.
//
//   tavrin::test::TestServer server({.routes = {{"/profile", 200, "application/json", "{...}"}},
//                                    .root = dir});
//   ASSERT_TRUE(server.Ok());
//   std::string url = server.Url("/profile");
namespace tavrin::test {

// A fixed answer for one path: status, content type and body bytes.
struct TestRoute {
    std::string path{};
    int status = 200;
    std::string contentType = "application/json";
    std::string body{};
};

struct TestServerOptions {
    std::vector<TestRoute> routes{};
    std::string root{};      // serve the files below this directory; empty: none
    std::string certFile{};  // with keyFile: serve HTTPS
    std::string keyFile{};
    std::string script = "http_test_server.py";  // a script in tests/support
    std::vector<std::string> extraArgs{};        // further arguments of the script
};

// Makes a self-signed certificate for localhost and 127.0.0.1 (valid for a day) with its key
// in `dir`; the certificate also serves as the CA file a client trusts. False on failure.
inline bool CreateTestCertificate(const TestTempDir& dir, std::string& certFile,
                                  std::string& keyFile) {
    certFile = dir.File("server-cert.pem");
    keyFile = dir.File("server-key.pem");
    std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
        " -subj /CN=localhost"
        " -addext 'subjectAltName=DNS:localhost,IP:127.0.0.1' -keyout '" +
        keyFile + "' -out '" + certFile + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

class TestServer {
  public:
    explicit TestServer(TestServerOptions options = {}) : m_options(std::move(options)) { Start(); }
    ~TestServer() { Stop(); }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool Ok() const { return m_port > 0; }
    int Port() const { return m_port; }
    bool Secure() const { return !m_options.certFile.empty(); }
    // "http://127.0.0.1:PORT" + path (https for a TLS server).
    std::string Url(const std::string& path = "/") const {
        return std::string(Secure() ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port) +
               path;
    }
    // The same with the host name localhost.
    std::string LocalhostUrl(const std::string& path = "/") const {
        return std::string(Secure() ? "https" : "http") + "://localhost:" + std::to_string(m_port) +
               path;
    }

    void Stop() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        if (m_stdout >= 0) {
            close(m_stdout);
            m_stdout = -1;
        }
    }

  private:
    void Start() {
        if (!m_dir.Ok()) {
            return;
        }
        std::vector<std::string> args = {
            "/usr/bin/python3", std::string(TAVRIN_TEST_SUPPORT_DIR) + "/" + m_options.script};
        if (!m_options.routes.empty()) {
            std::string routesFile = m_dir.File("routes.txt");
            std::ofstream routes(routesFile, std::ios::binary);
            for (std::size_t i = 0; i < m_options.routes.size(); ++i) {
                const TestRoute& route = m_options.routes[i];
                std::string bodyFile = m_dir.File("route-" + std::to_string(i) + ".body");
                std::ofstream(bodyFile, std::ios::binary) << route.body;
                routes << route.path << '\t' << route.status << '\t' << route.contentType << '\t'
                       << bodyFile << '\n';
            }
            args.insert(args.end(), {"--routes", routesFile});
        }
        if (!m_options.root.empty()) {
            args.insert(args.end(), {"--root", m_options.root});
        }
        if (!m_options.certFile.empty()) {
            args.insert(args.end(), {"--cert", m_options.certFile, "--key", m_options.keyFile});
        }
        args.insert(args.end(), m_options.extraArgs.begin(), m_options.extraArgs.end());

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<char*> argv{};
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        pid_t pid = -1;
        int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        m_stdout = fds[0];
        if (spawned != 0) {
            return;
        }
        m_pid = pid;
        // The first line of the server's output is its port; give it ten seconds.
        std::string line{};
        while (line.find('\n') == std::string::npos) {
            pollfd waitFor{m_stdout, POLLIN, 0};
            if (poll(&waitFor, 1, 10000) <= 0) {
                return;
            }
            char buffer[64];
            ssize_t got = read(m_stdout, buffer, sizeof buffer);
            if (got <= 0) {
                return;
            }
            line.append(buffer, static_cast<std::size_t>(got));
        }
        m_port = std::atoi(line.c_str());
    }

    TestServerOptions m_options;
    TestTempDir m_dir;
    pid_t m_pid = -1;
    int m_stdout = -1;
    int m_port = 0;
};

}  // namespace tavrin::test
