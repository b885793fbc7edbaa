#include "frontend/SettingsWindowLogic.h"

#include <utility>

#include "common/Text.h"
#include "platform/Conventions.h"
#include "settings/SettingKeys.h"

namespace tavrin {
namespace {

// What the Java list worker hands to the window.
struct FoundRuntimes {
    std::vector<JavaListEntry> runtimes;  // each path with its version in front, when known
    std::string storedPath;               // the JavaPath of the record
};

}  // namespace

SettingsWindowLogic::SettingsWindowLogic(SettingsWindowView& view, Scheduler& scheduler,
                                         const FrontendServices& services)
    : m_view(view), m_scheduler(scheduler), m_services(services) {}

FileQuestion SettingsWindowLogic::JavaQuestion() {
    // Only files named like the platform's Java executable ("java" here), starting in the
    // home folder.
    const std::string java = HostConventions().javaExecutableName;
    return FileQuestion{"选择您的javaw.exe", java, java, java, {}};
}

FileQuestion SettingsWindowLogic::BackgroundQuestion() {
    return FileQuestion{"选择您想要作为底图的图片", "图片文件", "所有文件", "*", {}};
}

SettingsForm SettingsWindowLogic::FormFromValues(const SettingsValues& values) {
    SettingsForm form;
    form.javaText = values.javaPath;
    form.background = values.backgroundImage;
    // The JVM box shows its hint as text while no options are stored.
    form.jvm = values.jvm.empty() ? kJvmPlaceholder : values.jvm;
    // An empty box keeps Memory empty, which gives each launch the machine's default heap.
    form.memory = values.memory;
    form.title = values.gameTitle;
    form.autoJoin = values.autoJoin;
    form.high = values.high;
    form.wide = values.wide;
    return form;
}

SettingsValues SettingsWindowLogic::ValuesFromForm(SettingsValues values, const SettingsForm& form,
                                                   const std::vector<JavaListEntry>& javaList) {
    values.javaSelect = form.javaIndex;
    // A found runtime's entry shows its version in front of the path and keeps the bare path;
    // one typed by hand is its text.
    if (form.javaIndex >= 0 && static_cast<std::size_t>(form.javaIndex) < javaList.size()) {
        values.javaPath = javaList[static_cast<std::size_t>(form.javaIndex)].path;
    } else if (form.javaIndex >= 0) {
        values.javaPath = form.javaText;
    } else {
        values.javaPath.clear();
    }
    values.memory = form.memory;
    if (!form.jvm.empty() && form.jvm != kJvmPlaceholder) {
        values.jvm = form.jvm;
    }
    // An emptied box leaves its setting as it was.
    const std::pair<const std::string*, std::string*> boxes[] = {
        {&form.background, &values.backgroundImage},
        {&form.title, &values.gameTitle},
        {&form.autoJoin, &values.autoJoin},
        {&form.high, &values.high},
        {&form.wide, &values.wide},
    };
    for (const auto& [box, value] : boxes) {
        if (!box->empty()) {
            *value = *box;
        }
    }
    return values;
}

void SettingsWindowLogic::ShowDownloadSource(const std::string& stored, SettingsForm& form) {
    const std::string value = TrimBlanks(stored);
    form.mirrorAddress.clear();
    if (value.empty() || value == "official") {
        form.downloadSource = kOfficialSource;
    } else if (value == "bmclapi") {
        form.downloadSource = kBmclapiSource;
    } else {
        form.downloadSource = kCustomMirrorSource;
        form.mirrorAddress = value;
    }
}

std::string SettingsWindowLogic::DownloadSourceSetting(const SettingsForm& form) {
    switch (form.downloadSource) {
        case kBmclapiSource:
            return "bmclapi";
        case kCustomMirrorSource: {
            const std::string address = TrimBlanks(form.mirrorAddress);
            std::size_t schemeEnd = 0;
            if (StartsWith(address, "http://", true)) {
                schemeEnd = 7;
            } else if (StartsWith(address, "https://", true)) {
                schemeEnd = 8;
            } else {
                return {};
            }
            // A host after the scheme, and nothing that would end or split the address when
            // the download paths are put behind it.
            if (address.size() == schemeEnd || address[schemeEnd] == '/') {
                return {};
            }
            for (const char c : address) {
                const auto byte = static_cast<unsigned char>(c);
                if (byte <= ' ' || byte == 0x7f || c == '?' || c == '#') {
                    return {};
                }
            }
            return address;
        }
        default:
            return "official";
    }
}

void SettingsWindowLogic::OnDownloadSourceChosen(int index) {
    m_view.EnableMirrorAddress(index == kCustomMirrorSource);
}

void SettingsWindowLogic::Start() {
    // Worker: the Java runtimes of this machine, each with its version. The shared list is
    // emptied first, so every opening lists each runtime once.
    RunInBackground(
        m_scheduler,
        [find = m_services.findJavaRuntimes, version = m_services.javaRuntimeVersion,
         current = m_services.currentSettings] {
            FoundRuntimes found;
            for (std::string& path : find ? find() : std::vector<std::string>()) {
                std::string shown = version ? version(path) : std::string();
                // "17.0.15 — /usr/lib/jvm/…/bin/java"; the entry keeps the bare path to save.
                std::string text = shown.empty() ? path : shown + " — " + path;
                found.runtimes.push_back({std::move(text), std::move(path)});
            }
            found.storedPath = current().javaPath;
            return found;
        },
        m_life.Guard([this](FoundRuntimes found) {
            // First the automatic choice, which stores an empty JavaPath.
            m_javaList.clear();
            m_javaList.push_back({found.runtimes.empty() ? kNoJava : kAutomaticJava, {}});
            for (JavaListEntry& runtime : found.runtimes) {
                m_javaList.push_back(std::move(runtime));
            }
            // The entry of the stored path, whatever list index it had before; a runtime
            // picked by hand that the search does not find is kept as an entry of its own.
            int selected = 0;
            if (!found.storedPath.empty()) {
                selected = -1;
                for (std::size_t i = 0; i < m_javaList.size(); ++i) {
                    if (m_javaList[i].path == found.storedPath) {
                        selected = static_cast<int>(i);
                        break;
                    }
                }
                if (selected < 0) {
                    m_javaList.push_back({found.storedPath, found.storedPath});
                    selected = static_cast<int>(m_javaList.size()) - 1;
                }
            }
            m_view.ShowJavaList(m_javaList, selected);
        }));
    m_view.StartBackground();
    // Worker: the settings file read into the record again (the file may have been changed
    // from outside since the main window loaded it).
    if (m_services.loadSettings) {
        RunInBackground(m_scheduler, m_services.loadSettings, [](const SettingsValues&) {});
    }

    SettingsForm form = FormFromValues(m_services.currentSettings());
    if (m_services.readSetting) {
        form.accountService = m_services.readSetting(kAccountService);
        ShowDownloadSource(m_services.readSetting(kDownloadSource), form);
    }
    const std::string memoryHint =
        m_services.defaultMaxMemoryMb ? std::to_string(m_services.defaultMaxMemoryMb()) : "";
    m_shown = form;
    m_view.ShowForm(form, memoryHint);
    m_view.EnableMirrorAddress(form.downloadSource == kCustomMirrorSource);
}

void SettingsWindowLogic::OnBrowseJavaClicked() {
    m_view.ChooseFile(JavaQuestion(), m_life.Guard([this](const std::string& path) {
        // The entry just added is the one selected, wherever the list put it.
        m_javaList.push_back({path, path});
        m_view.AddJavaEntry(m_javaList.back());
    }));
}

void SettingsWindowLogic::OnBrowseBackgroundClicked() {
    m_view.ChooseFile(BackgroundQuestion(), m_life.Guard([this](const std::string& path) {
        m_view.ShowBackgroundPath(path);
        m_view.ShowNotice({NoticeKind::Warning, kNoticeTitle, kAppliesAfterReload});
    }));
}

void SettingsWindowLogic::OnDoneClicked() {
    if (m_saved) {
        return;
    }
    const SettingsForm form = m_view.ReadForm();
    // The source row is written only when the player changed it: a value set by hand that
    // the list cannot show stays as it was.
    const bool sourceChanged = form.downloadSource != m_shown.downloadSource ||
                               (form.downloadSource == kCustomMirrorSource &&
                                TrimBlanks(form.mirrorAddress) != m_shown.mirrorAddress);
    const std::string source = sourceChanged ? DownloadSourceSetting(form) : std::string();
    if (sourceChanged && source.empty()) {
        m_view.ShowNotice({NoticeKind::Warning, kNoticeTitle, kBadMirrorAddress});
        return;  // nothing saved yet: the player corrects the address or chooses another source
    }
    m_saved = true;
    m_services.saveSettings(ValuesFromForm(m_services.currentSettings(), form, m_javaList));
    // Unlike the boxes above, an emptied address goes back to the default service.
    if (m_services.saveAccountService) {
        m_services.saveAccountService(form.accountService);
    }
    if (sourceChanged && m_services.saveDownloadSource) {
        m_services.saveDownloadSource(source);
    }
    m_view.CloseWindow();
}

}  // namespace tavrin
