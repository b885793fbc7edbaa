#pragma once

// A program directory for the benchmarks that run the launcher: a copy of the launcher (and
// its modules), its settings file and a game directory holding the real 1.20.1 Forge and
// 1.12.2 Forge manifests with an empty file for every library; removed at exit.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "launch/GameContext.h"
#include "launch/LaunchRequest.h"
#include "launch/Libraries.h"
#include "launch/PrepareLaunch.h"
#include "launch/Rules.h"
#include "launch/VersionManifest.h"

namespace tavrin::bench {

constexpr const char* kVersion = "1.20.1-forge-47.3.22";
constexpr const char* kParent = "1.20.1";
constexpr const char* kOldVersion = "1.12.2-forge1.12.2-14.23.5.2815";
constexpr const char* kOldParent = "1.12.2";

// A program directory with a copy of the launcher, its settings file and a game directory
// holding the two manifests and an empty file for every library; removed at exit.
class PreparedGame {
  public:
    PreparedGame() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tavrin-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_root = pattern;
        m_program = m_root + "/tavrin-launcher";
        m_context.gameDirectory = m_root + "/.minecraft";
        const std::filesystem::path data = std::filesystem::path(TAVRIN_BENCH_DATA) / "manifests";
        for (const char* id : {kVersion, kParent, kOldVersion, kOldParent}) {
            const std::filesystem::path target =
                std::filesystem::path(m_context.gameDirectory) / "versions" / id;
            std::filesystem::create_directories(target);
            std::filesystem::copy_file(data / id / (std::string(id) + ".json"),
                                       target / (std::string(id) + ".json"));
        }
        std::vector<std::string> paths = tavrin::CollectLibraries(m_context, kOldVersion);
        const tavrin::LaunchManifests modern = tavrin::LaunchManifests::Load(m_context, kVersion);
        for (const auto& entry : tavrin::ModernClasspathLibraries(
                 modern, tavrin::HostRuleEnvironment(tavrin::LinuxConventions()),
                 tavrin::LinuxConventions())) {
            paths.push_back(m_context.LibrariesDirectory() + "/" + entry.relativePath);
        }
        for (const std::string& path : paths) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::ofstream(path).put('\0');
        }
        std::ofstream(m_root + "/TavrinLauncherConfig.log")
            << "[JavaPath]\r\nJavaPath=/usr/bin/java\r\n[Memory]\r\nMemory=4096\r\n"
               "[Jvm]\r\nJvm=-Xmn256m\r\n[PlayerName]\r\nPlayerName=Steve\r\n";
        std::filesystem::copy_file(TAVRIN_LAUNCHER_BINARY, m_program);
        // The modules the program loads from beside itself.
        const std::filesystem::path built(TAVRIN_LAUNCHER_BINARY);
        for (const auto& entry : std::filesystem::directory_iterator(built.parent_path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("libtavrin-", 0) == 0 && entry.path().extension() == ".so") {
                std::filesystem::copy_file(entry.path(), m_root + "/" + name);
            }
        }
    }
    ~PreparedGame() {
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }

    const tavrin::GameContext& Context() const { return m_context; }
    const std::string& Program() const { return m_program; }
    const std::string& Root() const { return m_root; }

    tavrin::LaunchRequest Request(const char* versionId = kVersion) const {
        tavrin::SettingsValues settings;
        settings.javaPath = "/usr/bin/java";
        settings.memory = "4096";
        settings.jvm = "-Xmn256m";
        settings.high = "480";
        settings.wide = "854";
        settings.autoJoin = "192.0.2.7:25565";
        return tavrin::MakeLaunchRequest(settings, versionId, "Steve", "", "", "");
    }

  private:
    std::string m_root;
    std::string m_program;
    tavrin::GameContext m_context;
};

}  // namespace tavrin::bench
