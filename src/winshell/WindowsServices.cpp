#include "winshell/WindowsServices.h"

#include "frontend/LauncherServices.h"
#include "winshell/AccountModuleLoader.h"
#include "winshell/BuiltInPictures.h"
#include "winshell/HeadDrawing.h"

namespace tavrin::winshell {
namespace {

// The pictures of the Win32 windows: the imaging component's, and the ones built in.
PictureHooks Win32Pictures() {
    PictureHooks pictures;
    pictures.drawHead = &DrawHeadPng;
    pictures.defaultHead = [](DefaultSkin skin) { return std::string(DefaultHeadPicture(skin)); };
    pictures.defaultAvatar = [] { return std::string(DefaultAvatarPicture()); };
    return pictures;
}

LauncherPlaces PlacesOf(const std::string& programDirectory) {
    LauncherPlaces places;
    places.programDirectory = programDirectory;
    places.gameDirectory = programDirectory + "\\.minecraft";
    places.settingsFilePath = SettingsFilePath(programDirectory);
    return places;
}

}  // namespace

struct WindowsServices::Objects {
    Objects(std::string programDirectory, std::string moduleDirectory);

    LauncherServices m_shared;
    // tavrin-login.dll's account module, made over the settings file above.
    std::unique_ptr<AccountModuleLoader> m_accounts;
    FrontendServices m_services;
};

WindowsServices::WindowsServices(std::string programDirectory, std::string moduleDirectory)
    : m_objects(
          std::make_unique<Objects>(std::move(programDirectory), std::move(moduleDirectory))) {}

const FrontendServices& WindowsServices::Services() const {
    return m_objects->m_services;
}

const std::string& WindowsServices::ProgramDirectory() const {
    return m_objects->m_shared.Places().programDirectory;
}

AccountAreaServices WindowsServices::AccountArea() const {
    AccountAreaServices area;
    area.panel = m_objects->m_shared.AccountPanel();
    area.headPicture = [shared = &m_objects->m_shared](const HeadChoice& head) {
        return shared->HeadPicture(head);
    };
    return area;
}

WindowsServices::Objects::Objects(std::string programDirectory, std::string moduleDirectory)
    : m_shared(
          PlacesOf(programDirectory), nullptr,
          [this](bool load, std::string& why) {
              return load ? m_accounts->Get(why) : m_accounts->IfLoaded();
          },
          Win32Pictures()) {
    const LauncherPlaces& places = m_shared.Places();
    m_accounts = std::make_unique<AccountModuleLoader>(
        AccountModuleSetup{&m_shared.File(), places.programDirectory, places.gameDirectory,
                           places.trustedCaFile},
        std::move(moduleDirectory));
    m_services = m_shared.Services();
}

WindowsServices::~WindowsServices() = default;

}  // namespace tavrin::winshell
