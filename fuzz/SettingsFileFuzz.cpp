// The settings reader on any file bytes, then one write. Properties: reads never crash and
// stay within the value limit; after a write the written key reads back and every other
// key reads as before, so a hand-edited file never loses what it held.
#include "FuzzSupport.h"

#include "settings/LauncherSettings.h"
#include "settings/SettingsFile.h"

#include <string>
#include <vector>

namespace {

const char* const kNames[] = {"Memory", "JavaPath", "Jvm", "User", "a", "GameTitle", "AutoJoin"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input = tavrin::fuzz::AsText(data, size);
    const std::string path = tavrin::fuzz::ScratchDirectory() + "/" + tavrin::kSettingsFileName;
    tavrin::fuzz::WriteWholeFile(path, input);

    const tavrin::SettingsFile file(path);
    std::vector<std::string> before;
    for (const char* name : kNames) {
        before.push_back(file.ReadSetting(name));
        FUZZ_CHECK(before.back().size() < tavrin::kSettingValueLimit, name);
    }
    tavrin::LauncherSettings settings;
    tavrin::LoadSettings(file, settings);
    FUZZ_CHECK(settings.Memory() == before[0], settings.Memory());

    // "Memory" is the key the write changes; the others must keep their values.
    const tavrin::Result<void> written = file.WriteSetting("Memory", "4096");
    if (written.Ok()) {
        FUZZ_CHECK(file.ReadSetting("Memory") == "4096", file.ReadSetting("Memory"));
        for (std::size_t i = 1; i < std::size(kNames); ++i) {
            const std::string after = file.ReadSetting(kNames[i]);
            FUZZ_CHECK(after == before[i],
                       std::string(kNames[i]) + ": '" + before[i] + "' became '" + after + "'");
        }
    }
    return 0;
}
