#pragma once

// A small copy of the version services, written into the folder a download_server.py serves:
// the official version list with each version's JSON at its package address, the files those
// JSONs name, and Fabric's loader list and profiles.
#include <string>
#include <vector>

#include "common/Sha1.h"
#include "support/TestServer.h"
#include "support/WholeFile.h"

namespace tavrin::test {

class RemoteLayout {
  public:
    RemoteLayout(std::string served, const TestServer& server)
        : m_served(std::move(served)), m_server(server) {}

    // Serves `bytes` at `path` (below the served folder) and gives its {"url","sha1","size"}.
    std::string Serve(const std::string& path, const std::string& bytes,
                      const std::string& urlPrefix = "/") const {
        WriteWholeFile(m_served + "/" + path, bytes);
        return R"({"url":")" + m_server.Url(urlPrefix + path) + R"(","sha1":")" + Sha1Hex(bytes) +
               R"(","size":)" + std::to_string(bytes.size()) + "}";
    }

    // Adds a version to the list, its JSON served at v1/packages/<sha1>/<id>.json; `listedSha1`
    // (when given) is what the list claims instead of the real SHA-1.
    void AddVersion(const std::string& id, const std::string& type, const std::string& released,
                    const std::string& json, const std::string& listedSha1 = "") {
        const std::string sha1 = Sha1Hex(json);
        const std::string path = "v1/packages/" + sha1 + "/" + id + ".json";
        WriteWholeFile(m_served + "/" + path, json);
        m_entries.push_back(R"({"id":")" + id + R"(","type":")" + type + R"(","url":")" +
                            m_server.Url("/" + path) + R"(","time":")" + released +
                            R"(","releaseTime":")" + released + R"(","sha1":")" +
                            (listedSha1.empty() ? sha1 : listedSha1) + R"(","complianceLevel":1})");
        WriteList();
    }

    // A version JSON with a client jar of `client` bytes (served at `clientPrefix`), a library
    // and a small asset index.
    std::string SimpleVersion(const std::string& id, const std::string& client,
                              const std::string& clientPrefix = "/") const {
        const std::string index =
            R"({"objects":{"a/one.txt":{"hash":")" + Sha1Hex("one") + R"(","size":3}}})";
        WriteWholeFile(m_served + "/assets/" + Sha1Hex("one").substr(0, 2) + "/" + Sha1Hex("one"),
                       "one");
        std::string indexObject = Serve("indexes/" + id + ".json", index);
        indexObject.insert(1, R"("id":")" + id + R"(",)");
        std::string library = Serve("lib/org/x/y/1/y-1.jar", "library " + id);
        library.insert(1, R"("path":"org/x/y/1/y-1.jar",)");
        return R"({"id":")" + id + R"(","type":"release","mainClass":"x.Main","assets":")" + id +
               R"(","assetIndex":)" + indexObject + R"(,"downloads":{"client":)" +
               Serve("client/" + id + ".jar", client, clientPrefix) +
               R"(},"libraries":[{"name":"org.x:y:1","downloads":{"artifact":)" + library + "}}]}";
    }

    // Fabric's loader list for `game`: each loader {"version","stable"}, newest first.
    void AddFabric(const std::string& game,
                   const std::vector<std::pair<std::string, bool>>& loaders) const {
        std::string list = "[";
        for (const auto& [version, stable] : loaders) {
            list += std::string(list.size() > 1 ? "," : "") + R"({"loader":{"separator":".",)" +
                    R"("build":1,"maven":"net.fabricmc:fabric-loader:)" + version +
                    R"(","version":")" + version + R"(","stable":)" + (stable ? "true" : "false") +
                    R"(},"intermediary":{"version":")" + game + R"("}})";
        }
        WriteWholeFile(m_served + "/v2/versions/loader/" + game + "/.index", list + "]");
    }

    // Serves `profile` as the profile of `loader` over `game`.
    void AddFabricProfile(const std::string& game, const std::string& loader,
                          const std::string& profile) const {
        WriteWholeFile(m_served + "/v2/versions/loader/" + game + "/" + loader + "/profile/json",
                       profile);
    }

    // A Fabric profile as the meta service writes it, with its loader jar served below maven/.
    std::string FabricProfile(const std::string& game, const std::string& loader,
                              const std::string& mainClass,
                              const std::string& loaderJar = "") const {
        WriteWholeFile(m_served + "/maven/net/fabricmc/fabric-loader/" + loader +
                           "/fabric-loader-" + loader + ".jar",
                       loaderJar.empty() ? "fabric loader " + loader : loaderJar);
        return R"({"id":"fabric-loader-)" + loader + "-" + game + R"(","inheritsFrom":")" + game +
               R"(","releaseTime":"2026-01-01T00:00:00+0000","time":"2026-01-01T00:00:00+0000",)"
               R"("type":"release","mainClass":")" +
               mainClass +
               R"(",)"
               R"("libraries":[{"name":"net.fabricmc:fabric-loader:)" +
               loader + R"(","url":")" + m_server.Url("/maven/") + R"("}]})";
    }

    std::string ListUrlRoot() const { return m_server.Url("/"); }

  private:
    void WriteList() const {
        std::string versions;
        for (const std::string& entry : m_entries) {
            versions += (versions.empty() ? "" : ",") + entry;
        }
        WriteWholeFile(m_served + "/mc/game/version_manifest_v2.json",
                       R"({"latest":{"release":"","snapshot":""},"versions":[)" + versions + "]}");
    }

    std::string m_served;
    const TestServer& m_server;
    std::vector<std::string> m_entries;
};

}  // namespace tavrin::test
