// The official version list on any bytes. Properties: every entry kept has an id that is a
// safe single folder name, an http or https address and a SHA-1 that is empty or 40 lower-case
// hex digits; the entries come newest first; kept and refused entries never outnumber the
// list; filtering keeps only entries of the kind asked for.
#include "FuzzSupport.h"

#include "common/ContainedName.h"
#include "common/Text.h"
#include "launch/RemoteVersions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input = tavrin::fuzz::AsText(data, size);
    tavrin::Result<tavrin::RemoteVersionList> list = tavrin::ParseVersionList(input);
    if (!list) {
        FUZZ_CHECK(!list.GetError().message.empty(), "an error without a message");
        return 0;
    }
    const auto& versions = list.Value().versions;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const tavrin::RemoteVersion& version = versions[i];
        FUZZ_CHECK(tavrin::CheckSingleName(version.id, "id").Ok(), version.id);
        FUZZ_CHECK(tavrin::StartsWith(version.url, "http://", true) ||
                       tavrin::StartsWith(version.url, "https://", true),
                   version.url);
        FUZZ_CHECK(version.sha1.empty() ||
                       (version.sha1.size() == 40 &&
                        version.sha1.find_first_not_of("0123456789abcdef") == std::string::npos),
                   version.sha1);
        FUZZ_CHECK(i == 0 || versions[i - 1].releaseTime >= version.releaseTime,
                   versions[i - 1].releaseTime + " before " + version.releaseTime);
        FUZZ_CHECK(tavrin::FindVersion(versions, version.id) != nullptr, version.id);
    }
    for (const tavrin::RemoteVersion& version :
         tavrin::FilterVersions(versions, tavrin::RemoteVersionKind::Snapshot)) {
        FUZZ_CHECK(version.type == "snapshot", version.type);
    }
    FUZZ_CHECK(
        tavrin::FilterVersions(versions, tavrin::RemoteVersionKind::All).size() == versions.size(),
        "all is not everything");
    FUZZ_CHECK(versions.size() + list.Value().refused <= size, "more entries than bytes");
    return 0;
}
