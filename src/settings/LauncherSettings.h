#pragma once

#include "common/Result.h"
#include "settings/SettingsFile.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace tavrin {

// The launch settings the settings window edits; fields carry the names of their keys.
struct SettingsValues {
    std::int32_t javaSelect = 0;
    std::string javaPath;
    std::string memory;
    std::string autoJoin;
    std::string high;
    std::string wide;
    std::string jvm;
    std::string backgroundImage;
    std::string gameTitle;

    bool operator==(const SettingsValues&) const = default;
};

// The process-wide settings record. Any thread may read while another replaces fields:
// every field is replaced whole under a lock, and readers get copies, so a reader never
// sees a half-written text.
class LauncherSettings {
  public:
    LauncherSettings() = default;
    explicit LauncherSettings(SettingsValues values);
    LauncherSettings(const LauncherSettings&) = delete;
    LauncherSettings& operator=(const LauncherSettings&) = delete;

    // A consistent copy of all fields at one moment.
    SettingsValues Snapshot() const;
    // Replaces all fields at once.
    void Replace(const SettingsValues& values);

    std::int32_t JavaSelect() const;
    void SetJavaSelect(std::int32_t value);
    std::string JavaPath() const;
    void SetJavaPath(std::string value);
    std::string Memory() const;
    void SetMemory(std::string value);
    std::string AutoJoin() const;
    void SetAutoJoin(std::string value);
    std::string High() const;
    void SetHigh(std::string value);
    std::string Wide() const;
    void SetWide(std::string value);
    std::string Jvm() const;
    void SetJvm(std::string value);
    std::string BackgroundImage() const;
    void SetBackgroundImage(std::string value);
    std::string GameTitle() const;
    void SetGameTitle(std::string value);

  private:
    mutable std::mutex m_mutex;
    SettingsValues m_values;
};

// Reads JavaSelect (as integer), JavaPath, Memory, Jvm, BackgroundImage, GameTitle, AutoJoin,
// High and Wide from the file and replaces every field (an absent key empties its field, an
// absent JavaSelect gives 0).
void LoadSettings(const SettingsFile& file, LauncherSettings& settings);

// Writes JavaSelect, JavaPath, Memory, AutoJoin, High, Wide, Jvm, then BackgroundImage and
// GameTitle only when not empty (an empty one never overwrites a stored one). Stops at the
// first failed write and returns it.
Result<void> SaveSettings(const SettingsFile& file, const LauncherSettings& settings);

// Writes JavaSelect, JavaPath, Memory, Password = ScramblePassword(passwordText, passwordKey),
// AutoJoin, High, Wide, Jvm, BackgroundImage and GameTitle when not empty, SelectVersion =
// versionIndex, User = eMail. Stops at the first failed write and returns it.
Result<void> SaveSettingsOnExit(const SettingsFile& file, const LauncherSettings& settings,
                                std::string_view passwordText, std::int32_t versionIndex,
                                std::string_view eMail, std::string_view passwordKey);

}  // namespace tavrin
