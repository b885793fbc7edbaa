#include "settings/SettingsFile.h"

#include "common/Text.h"
#include "platform/FileCalls.h"
#include "platform/ReplaceFileContents.h"
#include "platform/SystemText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace tavrin {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The file's lines without their line ends, and whether it started with a UTF-8 BOM (kept
// when the file is written again).
struct IniText {
    bool bom = false;
    std::vector<std::string> lines;
};

IniText ParseIni(std::string_view bytes) {
    IniText ini;
    if (StartsWith(bytes, kUtf8Bom)) {
        ini.bom = true;
        bytes.remove_prefix(kUtf8Bom.size());
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        ini.lines.emplace_back(line);
        start = end + 1;
    }
    return ini;
}

std::string FormatIni(const IniText& ini) {
    std::size_t size = ini.bom ? kUtf8Bom.size() : 0;
    for (const auto& line : ini.lines) {
        size += line.size() + 2;
    }
    std::string out;
    out.reserve(size);
    if (ini.bom) {
        out += kUtf8Bom;
    }
    for (const auto& line : ini.lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWith(a, b, true);
}

// The section name of a "[name]" line (blanks around it removed), or nothing for other lines.
// A line without the closing bracket names the rest of the line.
std::optional<std::string> SectionName(std::string_view line) {
    std::string trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() != '[') {
        return std::nullopt;
    }
    std::size_t close = trimmed.find(']', 1);
    if (close == std::string::npos) {
        close = trimmed.size();
    }
    return TrimBlanks(std::string_view(trimmed).substr(1, close - 1));
}

// A "key=value" line: the key with blanks removed, and the raw text after the first "=".
struct KeyLine {
    std::string key;
    std::string_view rawValue;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{TrimBlanks(line.substr(0, equals)), line.substr(equals + 1)};
}

std::string ValueOf(std::string_view rawValue) {
    std::string value = TrimBlanks(rawValue);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    std::size_t limit = kSettingValueLimit - 1;
    if (value.size() > limit) {
        // Cut at a character boundary: a UTF-8 continuation byte at the cut means the last
        // character would be split, so it goes as a whole.
        std::size_t cut = limit;
        for (int back = 0;
             back < 3 && cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80;
             ++back) {
            --cut;
        }
        if ((static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) {
            cut = limit;  // not UTF-8 after all: plain byte cut
        }
        value.resize(cut);
    }
    return value;
}

// Where a key sits: its section's line range, and the key's line when present.
struct KeyPlace {
    std::optional<std::size_t> sectionLine;  // first section of that name
    std::size_t sectionEnd = 0;              // line after the first section of that name
    std::optional<std::size_t> keyLine;      // first matching key in any section of that name
};

KeyPlace FindKey(const std::vector<std::string>& lines, std::string_view name) {
    KeyPlace place;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (auto section = SectionName(lines[i])) {
            if (inSection && place.sectionLine && place.sectionEnd == 0) {
                place.sectionEnd = i;
            }
            inSection = EqualsIgnoringCase(*section, name);
            if (inSection && !place.sectionLine) {
                place.sectionLine = i;
            }
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (auto key = ParseKeyLine(lines[i]); key && EqualsIgnoringCase(key->key, name)) {
            place.keyLine = i;
            if (place.sectionEnd == 0) {
                place.sectionEnd = lines.size();
            }
            return place;
        }
    }
    if (place.sectionLine && place.sectionEnd == 0) {
        place.sectionEnd = lines.size();
    }
    return place;
}

void StoreInIni(IniText& ini, std::string_view name, std::string_view value) {
    KeyPlace place = FindKey(ini.lines, name);
    if (place.keyLine) {
        // The key keeps its spelling from the file; blanks around it and the old value go.
        std::string& line = ini.lines[*place.keyLine];
        line = ParseKeyLine(line)->key + "=" + std::string(value);
        return;
    }
    std::string keyLine = std::string(name) + "=" + std::string(value);
    if (place.sectionLine) {
        // After the section's last non-blank line, so blank lines before the next section stay.
        std::size_t at = place.sectionEnd;
        while (at > *place.sectionLine + 1 && TrimBlanks(ini.lines[at - 1]).empty()) {
            --at;
        }
        ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(keyLine));
        return;
    }
    ini.lines.push_back("[" + std::string(name) + "]");
    ini.lines.push_back(std::move(keyLine));
}

bool HasByteOf(std::string_view text, std::string_view bytes) {
    return text.find_first_of(bytes) != std::string_view::npos;
}

constexpr std::string_view kBreaksAndNul{"\r\n\0", 3};

Result<void> CheckName(std::string_view name) {
    if (name.empty()) {
        return MakeError("a setting name must not be empty");
    }
    if (HasByteOf(name, kBreaksAndNul) || HasByteOf(name, "]=")) {
        return MakeError("a setting name must not hold \"]\", \"=\", a line break or NUL",
                         std::string(name));
    }
    if (TrimBlanks(name).size() != name.size()) {
        return MakeError("a setting name must not start or end with blanks", std::string(name));
    }
    return {};
}

Result<void> CheckValue(std::string_view name, std::string_view value) {
    if (HasByteOf(value, kBreaksAndNul)) {
        return MakeError("a setting value must not hold a line break or NUL", std::string(name));
    }
    return {};
}

// The file's bytes, at most kSettingsFileReadLimit of them; nothing when there is no file.
// `whole` is false when the file was longer than the limit.
struct FileBytes {
    std::string bytes;
    bool whole = true;
};

Result<FileBytes> ReadFileBytes(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status status = fs::status(FilesystemPath(path), ec);
    if (!fs::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            return MakeError("could not look at the settings file", path + ": " + ec.message());
        }
        return FileBytes{};
    }
    if (!fs::is_regular_file(status)) {
        return MakeError("the settings file is not a regular file", path);
    }
    // A C stream, unbuffered: the bytes go straight into the result, and no C++ stream (and
    // with it the locale machinery) is set up for a read of a few hundred bytes.
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    const std::unique_ptr<std::FILE, FileCloser> in(OpenFileStream(path, "rb"));
    if (!in) {
        return MakeError("could not open the settings file", path);
    }
    std::setvbuf(in.get(), nullptr, _IONBF, 0);
    // Read in pieces up to the limit: the buffer grows with the file, never to the limit
    // for a small file, and a file that grows meanwhile is still cut at the limit.
    FileBytes file;
    std::error_code sizeError;
    std::uintmax_t expected = fs::file_size(FilesystemPath(path), sizeError);
    if (!sizeError) {
        file.bytes.reserve(static_cast<std::size_t>(std::min(expected, kSettingsFileReadLimit)));
    }
    char chunk[64 * 1024];
    bool ended = false;
    while (file.bytes.size() < kSettingsFileReadLimit) {
        std::size_t want =
            std::min<std::size_t>(sizeof chunk, kSettingsFileReadLimit - file.bytes.size());
        const std::size_t got = std::fread(chunk, 1, want, in.get());
        file.bytes.append(chunk, got);
        if (got < want) {
            ended = true;
            break;
        }
    }
    if (std::ferror(in.get())) {
        return MakeError("could not read the settings file", path);
    }
    if (!ended && std::fgetc(in.get()) != EOF) {
        file.whole = false;
    }
    return file;
}

// One mutex per settings path, so writers in this process never lose each other's keys.
// Entries live as long as the process; there are only ever a few paths.
std::mutex& WriteLockFor(const std::string& path) {
    static std::mutex mapMutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> locks;
    std::error_code ec;
    std::string key =
        Utf8PathText(std::filesystem::absolute(FilesystemPath(path), ec).lexically_normal());
    if (ec) {
        key = path;
    }
    std::lock_guard guard(mapMutex);
    auto& slot = locks[key];
    if (!slot) {
        slot = std::make_unique<std::mutex>();
    }
    return *slot;
}

}  // namespace

std::string SettingsFilePath(const std::string& programDirectory) {
    return programDirectory + "/" + kSettingsFileName;
}

SettingsFile::SettingsFile(std::string path) : m_path(std::move(path)) {}

const std::string& SettingsFile::Path() const {
    return m_path;
}

std::string SettingsFile::ReadSetting(std::string_view name) const {
    return ReadSettings({name}).front();
}

std::vector<std::string> SettingsFile::ReadSettings(
    std::initializer_list<std::string_view> names) const {
    std::vector<std::string> values(names.size());
    auto file = ReadFileBytes(m_path);
    if (!file) {
        return values;
    }
    const IniText ini = ParseIni(SettingsTextToUtf8(file.Value().bytes));
    std::size_t i = 0;
    for (std::string_view name : names) {
        if (CheckName(name)) {
            const KeyPlace place = FindKey(ini.lines, name);
            if (place.keyLine) {
                values[i] = ValueOf(ParseKeyLine(ini.lines[*place.keyLine])->rawValue);
            }
        }
        ++i;
    }
    return values;
}

Result<void> SettingsFile::WriteSetting(std::string_view name, std::string_view value) const {
    return WriteSettings({{std::string(name), std::string(value)}});
}

Result<void> SettingsFile::WriteSettings(
    const std::vector<std::pair<std::string, std::string>>& entries) const {
    // Entries up to the first refused one are stored; the refusal is reported after them.
    std::optional<Error> refusal;
    std::size_t accepted = 0;
    for (; accepted < entries.size(); ++accepted) {
        Result<void> check = CheckName(entries[accepted].first);
        if (check) {
            check = CheckValue(entries[accepted].first, entries[accepted].second);
        }
        if (!check) {
            refusal = check.GetError();
            break;
        }
    }
    if (accepted > 0) {
        std::lock_guard guard(WriteLockFor(m_path));
        auto file = ReadFileBytes(m_path);
        if (!file) {
            return file.GetError();
        }
        if (!file.Value().whole) {
            return MakeError("the settings file is too large to rewrite without losing its end",
                             m_path);
        }
        IniText ini = ParseIni(SettingsTextToUtf8(file.Value().bytes));
        for (std::size_t i = 0; i < accepted; ++i) {
            StoreInIni(ini, entries[i].first, entries[i].second);
        }
        if (auto replaced = ReplaceFileContents(m_path, FormatIni(ini)); !replaced) {
            return replaced;
        }
    }
    if (refusal) {
        return *refusal;
    }
    return {};
}

std::int32_t ReadIntegerSetting(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    std::string_view number = text.substr(at);
    // from_chars reads the same leading decimal form as atof (digits, fraction, exponent),
    // without a sign of its own and without looking at the locale.
    if (number.empty() || number.front() == '-' || number.front() == '+') {
        return 0;
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (error == std::errc::invalid_argument) {
        return 0;
    }
    if (error == std::errc::result_out_of_range) {
        // Too small to matter (exponent far below zero) or far beyond any integer.
        std::string_view consumed(number.data(), static_cast<std::size_t>(end - number.data()));
        std::size_t exponent = consumed.find_first_of("eE");
        bool tiny = exponent != std::string_view::npos && exponent + 1 < consumed.size() &&
                    consumed[exponent + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (std::isnan(value)) {
        return 0;
    }
    if (negative) {
        value = -value;
    }
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    if (value >= kMax) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= kMin) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(std::trunc(value));
}

}  // namespace tavrin
