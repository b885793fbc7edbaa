#include "settings/LauncherSettings.h"

#include "settings/PasswordScrambler.h"
#include "settings/SettingKeys.h"

#include <utility>
#include <vector>

namespace tavrin {

LauncherSettings::LauncherSettings(SettingsValues values) : m_values(std::move(values)) {}

SettingsValues LauncherSettings::Snapshot() const {
    std::lock_guard guard(m_mutex);
    return m_values;
}

void LauncherSettings::Replace(const SettingsValues& values) {
    SettingsValues copy = values;  // copied outside the lock; only the swap happens under it
    std::lock_guard guard(m_mutex);
    std::swap(m_values, copy);
}

// Texts are copied out under the lock and replaced by a move under the lock; the old text is
// freed after the lock is released, when no reader can be looking at it.
#define TAVRIN_SETTINGS_TEXT_FIELD(Name, field)           \
    std::string LauncherSettings::Name() const {          \
        std::lock_guard guard(m_mutex);                   \
        return m_values.field;                            \
    }                                                     \
    void LauncherSettings::Set##Name(std::string value) { \
        {                                                 \
            std::lock_guard guard(m_mutex);               \
            std::swap(m_values.field, value);             \
        }                                                 \
    }

TAVRIN_SETTINGS_TEXT_FIELD(JavaPath, javaPath)
TAVRIN_SETTINGS_TEXT_FIELD(Memory, memory)
TAVRIN_SETTINGS_TEXT_FIELD(AutoJoin, autoJoin)
TAVRIN_SETTINGS_TEXT_FIELD(High, high)
TAVRIN_SETTINGS_TEXT_FIELD(Wide, wide)
TAVRIN_SETTINGS_TEXT_FIELD(Jvm, jvm)
TAVRIN_SETTINGS_TEXT_FIELD(BackgroundImage, backgroundImage)
TAVRIN_SETTINGS_TEXT_FIELD(GameTitle, gameTitle)

#undef TAVRIN_SETTINGS_TEXT_FIELD

std::int32_t LauncherSettings::JavaSelect() const {
    std::lock_guard guard(m_mutex);
    return m_values.javaSelect;
}

void LauncherSettings::SetJavaSelect(std::int32_t value) {
    std::lock_guard guard(m_mutex);
    m_values.javaSelect = value;
}

void LoadSettings(const SettingsFile& file, LauncherSettings& settings) {
    // One reading of the file for the whole record.
    std::vector<std::string> read =
        file.ReadSettings({kJavaSelect, kJavaPath, kMemory, kJvm, kBackgroundImage, kGameTitle,
                           kAutoJoin, kHigh, kWide});
    SettingsValues values;
    values.javaSelect = ReadIntegerSetting(read[0]);
    values.javaPath = std::move(read[1]);
    values.memory = std::move(read[2]);
    values.jvm = std::move(read[3]);
    values.backgroundImage = std::move(read[4]);
    values.gameTitle = std::move(read[5]);
    values.autoJoin = std::move(read[6]);
    values.high = std::move(read[7]);
    values.wide = std::move(read[8]);
    // All fields at once: a reader sees the whole old record or the whole new one.
    settings.Replace(values);
}

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// The record's keys in the order both save sequences share up to Memory and from AutoJoin on;
// the optional two only when they hold something, so an empty one never overwrites a
// stored one.
void AddOptional(Entries& entries, const SettingsValues& values) {
    if (!values.backgroundImage.empty()) {
        entries.emplace_back(kBackgroundImage, values.backgroundImage);
    }
    if (!values.gameTitle.empty()) {
        entries.emplace_back(kGameTitle, values.gameTitle);
    }
}

}  // namespace

// The writes go to the file as one replacement in the order listed: a fresh file gets its
// sections in that order, and a process killed while saving leaves either all of them or
// none.
Result<void> SaveSettings(const SettingsFile& file, const LauncherSettings& settings) {
    SettingsValues values = settings.Snapshot();
    Entries entries{
        {kJavaSelect, std::to_string(values.javaSelect)},
        {kJavaPath, values.javaPath},
        {kMemory, values.memory},
        {kAutoJoin, values.autoJoin},
        {kHigh, values.high},
        {kWide, values.wide},
        {kJvm, values.jvm},
    };
    AddOptional(entries, values);
    return file.WriteSettings(entries);
}

Result<void> SaveSettingsOnExit(const SettingsFile& file, const LauncherSettings& settings,
                                std::string_view passwordText, std::int32_t versionIndex,
                                std::string_view eMail, std::string_view passwordKey) {
    SettingsValues values = settings.Snapshot();
    Entries entries{
        {kJavaSelect, std::to_string(values.javaSelect)},
        {kJavaPath, values.javaPath},
        {kMemory, values.memory},
        {kPassword, ScramblePassword(passwordText, passwordKey)},
        {kAutoJoin, values.autoJoin},
        {kHigh, values.high},
        {kWide, values.wide},
        {kJvm, values.jvm},
    };
    AddOptional(entries, values);
    entries.emplace_back(kSelectVersion, std::to_string(versionIndex));
    entries.emplace_back(kUser, std::string(eMail));
    return file.WriteSettings(entries);
}

}  // namespace tavrin
