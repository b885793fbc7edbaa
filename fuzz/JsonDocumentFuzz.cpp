// JsonDocument::Parse on any bytes, then path reads and ToText. Properties: reads never
// crash; what ToText writes is valid UTF-8 and parses back to a document that writes the
// same text; a value read as JSON text parses on its own.
#include "FuzzSupport.h"

#include "common/JsonDocument.h"

#include <string>

namespace {

// Paths worth trying on any document: the ones manifests use, broken ones, and the ones
// the input's last line spells.
const char* const kPaths[] = {
    "",
    "libraries",
    "libraries[0]",
    "libraries[0].natives.linux",
    "arguments.game[1].value[0]",
    "[0]",
    "a..b",
    "a[",
    "a[x]",
    ".a",
    "a[99999999999999999999]",
    "inheritsFrom",
    "a.b.c.d.e.f",
};

void ReadEverywhere(const tavrin::JsonDocument& document, const std::string& path) {
    const std::string text = document.GetText(path);
    const std::string json = document.GetText(path, true);
    (void)document.GetNumber(path);
    FUZZ_CHECK(document.Count(path) >= 0, path);
    const tavrin::JsonValueType type = document.TypeOf(path);
    FUZZ_CHECK(!document.Exists(path) || type != tavrin::JsonValueType::Unfollowable, path);
    if (!json.empty() && json != "null") {
        tavrin::JsonDocument part;
        FUZZ_CHECK(part.Parse(json), path + " -> " + json);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input = tavrin::fuzz::AsText(data, size);
    tavrin::JsonDocument document;
    const bool parsed = document.Parse(input);

    const std::vector<std::string> parts = tavrin::fuzz::SplitParts(input, 2);
    for (const char* path : kPaths) {
        ReadEverywhere(document, path);
    }
    const std::size_t lastLine = input.rfind('\n');
    if (lastLine != std::string_view::npos && input.size() - lastLine < 200) {
        ReadEverywhere(document, std::string(input.substr(lastLine + 1)));
    }

    const std::string written = document.ToText();
    FUZZ_CHECK(tavrin::fuzz::IsUtf8(written), written);
    if (parsed) {
        tavrin::JsonDocument again;
        FUZZ_CHECK(again.Parse(written), written);
        FUZZ_CHECK(again.ToText() == written, written + " vs " + again.ToText());
    }

    // Editing a parsed document by path keeps it writable and parseable.
    if (parsed) {
        document.SetText("libraries[0].name", parts[1]);
        document.SetValue("extra", parts[1]);
        const std::string edited = document.ToText();
        tavrin::JsonDocument reread;
        FUZZ_CHECK(edited.empty() || reread.Parse(edited) || edited == "null", edited);
    }
    return 0;
}
