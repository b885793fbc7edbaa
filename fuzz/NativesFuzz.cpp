// The natives entry-name rule on any name, and a whole unpacking of any bytes as a jar.
// Properties: a name maps to a relative path below the natives folder (no "..", ".", empty
// or absolute part, no backslash) or to a skip; unpacking any archive writes nothing
// outside the natives folder and makes no links.
#include "FuzzSupport.h"

#include "launch/Natives.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace {

// Archive entry names are C strings, so a name is what comes before its first NUL.
void CheckEntryName(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    const std::optional<std::string> mapped = tavrin::NativesEntryName(name);
    if (!mapped) {
        return;
    }
    const std::string& path = *mapped;
    const std::string detail = std::string(name) + " -> " + path;
    FUZZ_CHECK(!path.empty(), detail);
    FUZZ_CHECK(path.front() != '/', detail);
    FUZZ_CHECK(path.find('\\') == std::string::npos, detail);
    std::string_view rest = path;
    if (rest.back() == '/') {
        rest.remove_suffix(1);
    }
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        FUZZ_CHECK(!part.empty() && part != "." && part != "..", detail);
        if (slash == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input = tavrin::fuzz::AsText(data, size);
    // Short inputs are names; every input is also tried as a jar.
    if (size < 4096) {
        CheckEntryName(input);
        const std::size_t newline = input.find('\n');
        if (newline != std::string_view::npos) {
            CheckEntryName(input.substr(0, newline));
        }
    }

    const std::string root = tavrin::fuzz::ScratchDirectory() + "/unpack";
    tavrin::fuzz::ResetDirectory(root + "/natives");
    tavrin::fuzz::WriteWholeFile(root + "/input.jar", input);
    tavrin::NativesReport report;
    tavrin::UnpackNativeJar(root + "/input.jar", root + "/natives", report);

    std::error_code error;
    int topLevel = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        const std::string name = entry.path().filename().string();
        FUZZ_CHECK(name == "natives" || name == "input.jar",
                   "written beside the natives folder: " + name);
        ++topLevel;
    }
    FUZZ_CHECK(topLevel == 2, "natives folder or jar vanished");
    for (auto it = std::filesystem::recursive_directory_iterator(root + "/natives", error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        FUZZ_CHECK(!it->is_symlink(), "link made: " + it->path().string());
        // A temporary file left behind is a half-written library; only an archive that
        // itself holds such a name may show one.
        const std::string name = it->path().filename().string();
        FUZZ_CHECK(name.rfind(".tavrin-unpack-", 0) != 0 ||
                       input.find(".tavrin-unpack-") != std::string_view::npos,
                   "temporary file left: " + it->path().string());
    }
    return 0;
}
