# The Windows build (preset "windows", cross-built with cmake/mingw-w64-x86_64.cmake): the
# core libraries, the platform layer's windows/ folder and the command-line program, and
# their tests under Wine (tests/windows/). The Linux-only pieces (the Qt windows, the skin,
# X11, libsecret, libcurl) are not built here; the Win32 windows are src/winshell/.
#
# Included from the top-level CMakeLists.txt instead of the folders' own build files, which
# describe the Linux build; the sources below are the same files, the platform folder is
# windows/.

# Windows 10 is the oldest system the program is for; Unicode calls only.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# Tests with Chinese paths and texts are written in UTF-8 and must stay UTF-8.
add_compile_options(-finput-charset=UTF-8 -fexec-charset=UTF-8)
# GCC 12 warns wrongly about std::string's operator+ at -O3 (its bug 105329).
add_compile_options(-Wno-restrict)

# RapidJSON is header-only: only its own folder of the host's headers is visible, never the
# rest of /usr/include (those headers are for Linux).
set(_tavrin_host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${_tavrin_host_headers}")
file(CREATE_LINK /usr/include/rapidjson "${_tavrin_host_headers}/rapidjson" SYMBOLIC)
include_directories(SYSTEM "${_tavrin_host_headers}")

# The main thread gets the 8 MB stack it has on Linux (Windows gives 1 MB): the standard
# library's regular expressions recurse once per character they match.
add_link_options(-Wl,--stack,8388608)
# Sections page-aligned in the file as well as in memory: Wine then maps a program's image
# straight from the file instead of reading it into fresh pages (about 700 page faults fewer
# at each start of the launcher); Windows maps either form.
add_link_options(-Wl,--file-alignment,4096)

find_package(Threads REQUIRED)
find_library(TAVRIN_ZLIB_STATIC NAMES libz.a REQUIRED)
find_path(TAVRIN_ZLIB_INCLUDE NAMES zlib.h REQUIRED)

set(_src "${CMAKE_SOURCE_DIR}/src")
set(_win "${_src}/platform/windows")

add_library(tavrin_common
    ${_src}/common/Text.cpp
    ${_src}/common/Encoding.cpp
    ${_win}/CharsetDecoder.cpp
    ${_win}/WideText.cpp
    ${_src}/common/JsonDocument.cpp
    ${_src}/common/Md5.cpp
    ${_src}/common/Sha1.cpp
    ${_src}/common/Sha1ShaExtensions.cpp
    ${_src}/common/ContainedName.cpp
    ${_src}/common/RegexObject.cpp
    ${_src}/common/Cookies.cpp
    ${_src}/common/UrlParts.cpp
)
target_include_directories(tavrin_common PUBLIC ${_src})
target_link_libraries(tavrin_common PUBLIC Threads::Threads)

# The platform layer: every facility of src/platform/*.h for Windows. The system libraries
# beyond kernel32 (user32, shell32) are loaded where they are first used.
add_library(tavrin_platform
    ${_src}/platform/Conventions.cpp
    ${_win}/UniqueHandle.cpp
    ${_win}/CommandLineQuoting.cpp
    ${_win}/SystemInfo.cpp
    ${_win}/ProgramDirectory.cpp
    ${_win}/Environment.cpp
    ${_win}/ExecutableFile.cpp
    ${_win}/MemoryTrim.cpp
    ${_win}/ReplaceFileContents.cpp
    ${_win}/WriteAll.cpp
    ${_win}/FileCalls.cpp
    ${_win}/LocalTime.cpp
    ${_win}/SystemText.cpp
    ${_win}/LoadableModule.cpp
    ${_win}/SystemLibrary.cpp
    ${_win}/ProcessLookup.cpp
    ${_win}/Process.cpp
    ${_win}/Terminal.cpp
    ${_src}/platform/ConsoleLineAssembler.cpp
    ${_win}/StandardOutput.cpp
)
target_include_directories(tavrin_platform PUBLIC ${_src})
target_link_libraries(tavrin_platform PUBLIC tavrin_common Threads::Threads)
# Opening a file with the desktop's program (ShellExecuteW, shell32 loaded on first use).
add_library(tavrin_platform_desktop ${_win}/DesktopOpen.cpp)
target_link_libraries(tavrin_platform_desktop PUBLIC tavrin_platform)
# The game's window (EnumWindows and SetWindowTextW, user32 loaded on first use).
add_library(tavrin_platform_window ${_win}/GameWindow.cpp)
target_link_libraries(tavrin_platform_window PUBLIC tavrin_platform)

add_library(tavrin_settings
    ${_src}/settings/SettingsFile.cpp
    ${_src}/settings/LauncherSettings.cpp
    ${_src}/settings/PasswordScrambler.cpp
)
target_link_libraries(tavrin_settings PUBLIC tavrin_common tavrin_platform)
target_compile_definitions(tavrin_settings PRIVATE TAVRIN_PASSWORD_KEY="${TAVRIN_PASSWORD_KEY}")

# The launch core. Jars are read by our own zip reader with zlib alone on Windows (Debian has
# no libdeflate for mingw).
add_library(tavrin_launch
    ${_src}/launch/GameContext.cpp
    ${_src}/launch/GameFiles.cpp
    ${_src}/launch/VersionManifest.cpp
    ${_src}/launch/Libraries.cpp
    ${_src}/launch/SplitCommandLine.cpp
    ${_src}/launch/LaunchArguments.cpp
    ${_src}/launch/Rules.cpp
    ${_src}/launch/ModernArguments.cpp
    ${_src}/launch/Log4jMend.cpp
    ${_src}/launch/PrepareLaunch.cpp
    ${_src}/launch/VersionFiles.cpp
    ${_src}/launch/RemoteVersions.cpp
    ${_src}/launch/GameEnd.cpp
    ${_src}/launch/GameOutputRing.cpp
    ${_src}/launch/GameProcess.cpp
    ${_src}/launch/LaunchLog.cpp
    ${_src}/launch/LaunchState.cpp
    ${_src}/launch/SecretMask.cpp
    ${_src}/launch/ZipArchive.cpp
    ${_src}/launch/ZipInflateZlib.cpp
    ${_src}/launch/Natives.cpp
    ${_src}/launch/AuthlibAgent.cpp
    ${_src}/launch/LaunchDriver.cpp
    ${_src}/launch/LaunchRoad.cpp
    ${_src}/launch/RemoteVersions.cpp
)
target_include_directories(tavrin_launch PUBLIC ${_src} PRIVATE ${TAVRIN_ZLIB_INCLUDE})
target_link_libraries(tavrin_launch PUBLIC tavrin_common tavrin_platform tavrin_settings
                                    PRIVATE ${TAVRIN_ZLIB_STATIC})
add_library(tavrin_launch_retitle ${_src}/launch/Retitle.cpp)
target_link_libraries(tavrin_launch_retitle PUBLIC tavrin_launch tavrin_platform_window)

add_library(tavrin_discovery
    ${_src}/discovery/ListSubdirectories.cpp
    ${_src}/discovery/JavaRuntimeDiscovery.cpp
    ${_src}/discovery/JavaRuntimeSearch.cpp
    ${_src}/discovery/JavaVersion.cpp
    ${_src}/discovery/JavaMatching.cpp
    ${_src}/discovery/JavaRuntimeSession.cpp
    ${_src}/discovery/LaunchJavaChooser.cpp
    ${_src}/discovery/InstalledVersions.cpp
    ${_src}/discovery/StartVersion.cpp
    ${_src}/discovery/LauncherUtilities.cpp
)
target_link_libraries(tavrin_discovery PUBLIC tavrin_common tavrin_platform tavrin_launch)

# What the windows show and do, without a toolkit: the Win32 windows are views over it.
add_library(tavrin_frontend
    ${_src}/frontend/ChangeLog.cpp
    ${_src}/frontend/CrashReport.cpp
    ${_src}/frontend/GameOutputFeed.cpp
    ${_src}/frontend/MainWindowLogic.cpp
    ${_src}/frontend/SettingsWindowLogic.cpp
    ${_src}/frontend/WorkerThreads.cpp
    # The account area: its kinds, offline play's name and the device-code dialog's model, with
    # the few account and skin pieces they need that speak to no network.
    ${_src}/frontend/AccountKind.cpp
    ${_src}/frontend/AccountPanel.cpp
    ${_src}/frontend/DeviceCodePrompt.cpp
    ${_src}/account/LoginCancel.cpp
    ${_src}/account/MicrosoftEndpoints.cpp
    ${_src}/account/OfflinePlayer.cpp
    ${_src}/skin/DefaultSkin.cpp
    ${_src}/skin/SkinCache.cpp
    ${_src}/skin/HeadPixels.cpp
    ${_src}/frontend/FileStep.cpp
    ${_src}/frontend/InstallWindowLogic.cpp
    ${_src}/frontend/OfficialInstall.cpp
    ${_src}/frontend/ProgressThrottle.cpp
)
# (MicrosoftEndpoints.cpp gets the build's Microsoft application id from account.cmake.)
target_include_directories(tavrin_frontend PUBLIC ${_src})
target_link_libraries(tavrin_frontend PUBLIC tavrin_common tavrin_platform tavrin_settings
                                      tavrin_launch tavrin_launch_files)

include(${CMAKE_SOURCE_DIR}/cmake/WindowsServices.cmake)

# tavrin-launcher.exe: a window program (-mwindows: a double click opens no console) whose
# arguments arrive as UTF-16 (-municode, wmain in platform/windows/ProgramEntry.cpp).
set(_app "${CMAKE_SOURCE_DIR}/app")
add_executable(tavrin-launcher
    ${_app}/main.cpp
    ${_app}/CommandRegistry.cpp
    ${_win}/ProgramEntry.cpp
    ${_app}/FrontEndContext.cpp
    ${_app}/LaunchCommand.cpp
    ${_app}/FileCompletion.cpp
    ${_app}/InstallCommands.cpp
    ${_app}/ListCommands.cpp
    ${_app}/PrintCommand.cpp
    ${_app}/ModuleLogin.cpp
    ${_src}/account/LaunchSession.cpp
    ${_src}/account/AgentJarPlace.cpp
    ${_src}/account/OfflinePlayer.cpp
    ${_app}/LoginCommand.cpp
    # Without a command: the windows, from tavrin-window.dll (src/winshell/).
    ${_app}/GuiMain.cpp
)
target_compile_definitions(tavrin-launcher PRIVATE TAVRIN_WITH_GUI)
target_include_directories(tavrin-launcher PRIVATE ${_app} ${_src})
target_link_libraries(tavrin-launcher PRIVATE tavrin_common tavrin_platform tavrin_settings
                                              tavrin_launch tavrin_discovery
                                              tavrin_launch_files)
target_link_options(tavrin-launcher PRIVATE -mwindows -municode)

# tavrin-launcher.com: the console stub beside it (cmd.exe prefers .com when the extension is
# left out), so a command typed in a console runs there and the console gets its status.
add_executable(tavrin-launcher-console ${_win}/ConsoleStub.cpp)
set_target_properties(tavrin-launcher-console PROPERTIES OUTPUT_NAME tavrin-launcher SUFFIX ".com")
target_link_options(tavrin-launcher-console PRIVATE -mconsole -municode)

include(${CMAKE_SOURCE_DIR}/cmake/WindowsLogin.cmake)
include(${CMAKE_SOURCE_DIR}/src/winshell/winshell.cmake)

enable_testing()
add_subdirectory(tests/windows)
