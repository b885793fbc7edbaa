#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "frontend/FrontendServices.h"

namespace tavrin::winshell {

// The process-wide objects of the windows on Windows and the services the front-end logic
// asks of them, bound to the real modules over the program's folder: the settings file, the
// installed versions, the Java runtimes, the launch road, the game's end and output.
//
// The account login is not part of this build yet: a launch from the window stops at the
// login with a notice saying so, and nothing starts.
class WindowsServices {
  public:
    explicit WindowsServices(std::string programDirectory);
    ~WindowsServices();
    WindowsServices(const WindowsServices&) = delete;
    WindowsServices& operator=(const WindowsServices&) = delete;

    const FrontendServices& Services() const;
    const std::string& ProgramDirectory() const;

  private:
    struct Objects;
    std::unique_ptr<Objects> m_objects;
};

// The notice of a launch from the window while the login is not built in.
inline constexpr const char* kLoginNotBuilt =
    "Windows 版的窗口暂时不能登录账号。请在命令提示符中使用 tavrin-launcher --launch 启动游戏。";

}  // namespace tavrin::winshell
