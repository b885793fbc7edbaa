#include "winshell/LauncherWindows.h"

#include "platform/ProgramDirectory.h"
#include "winshell/BackgroundLoader.h"
#include "winshell/BuiltInPictures.h"
#include "winshell/Dialogs.h"
#include "winshell/Dpi.h"
#include "winshell/PictureCodec.h"

#include <thread>

namespace tavrin::winshell {
namespace {

constexpr const char* kCacheFileName = "TavrinLauncherBackground.cache";

std::string InFolder(const std::string& folder, const char* name) {
    if (folder.empty()) {
        return name;
    }
    const char last = folder.back();
    return folder + (last == '\\' || last == '/' ? "" : "\\") + name;
}

}  // namespace

LauncherWindows::LauncherWindows(std::string programDirectory)
    : m_programDirectory(std::move(programDirectory)),
      m_main(std::make_unique<LauncherFrame>(kMainCaption, kMainControls, nullptr)) {
    m_main->onCommand = [this](int id) { OnMainCommand(id); };
    m_main->onDestroyed = [] { PostQuitMessage(0); };
    // What the first paint does not need waits until it is on screen.
    m_main->onFirstPaint = [this] {
        LoadBackgroundLater(m_main->Handle(), {}, InFolder(m_programDirectory, kCacheFileName),
                            [this](Picture picture) { m_main->SetBackground(std::move(picture)); });
        HWND window = m_main->Handle();
        std::thread([window] {
            Picture avatar = DecodePicture(DefaultAvatarPicture());
            LauncherFrame::PostTo(window, [window, avatar = std::move(avatar)]() mutable {
                if (LauncherFrame* frame = LauncherFrame::FromHandle(window)) {
                    frame->SetPicture(std::move(avatar));
                }
            });
        }).detach();
    };
}

LauncherWindows::~LauncherWindows() {
    m_mask.reset();
    m_settings.reset();
    if (m_main) {
        m_main->onDestroyed = nullptr;
    }
}

void LauncherWindows::Show() {
    ShowWindow(m_main->Handle(), SW_SHOW);
    UpdateWindow(m_main->Handle());
}

void LauncherWindows::OnMainCommand(int id) {
    switch (id) {
        case kSettingsButtonId:
            OpenSettings();
            break;
        case kMinimiseId:
            ShowWindow(m_main->Handle(), SW_MINIMIZE);
            break;
        case kMainCloseId:
            CloseSettings();
            DestroyWindow(m_main->Handle());
            break;
        default:
            break;
    }
}

void LauncherWindows::OnSettingsCommand(int id) {
    switch (id) {
        case kSaveButtonId:
        case kSettingsCloseId:
            CloseSettings();
            break;
        case kBrowseJavaId: {
            const std::string path =
                ChooseFileToOpen(m_settings->Handle(), "选择您的javaw.exe", "javaw.exe",
                                 "javaw.exe", "javaw.exe", "C:\\");
            if (!path.empty()) {
                m_settings->SetText(kJavaListId, path);
            }
            break;
        }
        default:
            break;
    }
}

void LauncherWindows::OpenSettings() {
    if (m_settings) {
        SetForegroundWindow(m_settings->Handle());
        return;
    }
    // The still image is taken before anything covers the main window.
    m_mask = std::make_unique<WindowMask>(m_main->Handle());
    m_settings =
        std::make_unique<LauncherFrame>(kSettingsCaption, kSettingsControls, m_main->Handle());
    m_settings->onCommand = [this](int id) { OnSettingsCommand(id); };
    EnableWindow(m_main->Handle(), FALSE);
    LoadBackgroundLater(m_settings->Handle(), {}, InFolder(m_programDirectory, kCacheFileName),
                        [this](Picture picture) {
                            if (m_settings) {
                                m_settings->SetBackground(std::move(picture));
                            }
                        });
    ShowWindow(m_settings->Handle(), SW_SHOW);
}

void LauncherWindows::CloseSettings() {
    if (!m_settings) {
        return;
    }
    EnableWindow(m_main->Handle(), TRUE);
    m_settings.reset();
    m_mask.reset();
    SetForegroundWindow(m_main->Handle());
}

int RunLauncherWindows() {
    DeclareDpiAwareness();
    LauncherWindows windows(ProgramDirectory());
    windows.Show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!HandleDialogMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

}  // namespace tavrin::winshell
