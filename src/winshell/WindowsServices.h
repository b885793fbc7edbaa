#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "frontend/FrontendServices.h"

namespace tavrin::winshell {

// The process-wide objects of the windows on Windows and the services the front-end logic
// asks of them, bound to the real modules over the program's folder: the settings file, the
// installed versions, the Java runtimes, the launch road, the game's end and output, and the
// logins of tavrin-login.dll, loaded when one is first needed.
class WindowsServices {
  public:
    // `moduleDirectory`: where tavrin-login.dll is; empty: beside the running program.
    explicit WindowsServices(std::string programDirectory, std::string moduleDirectory = {});
    ~WindowsServices();
    WindowsServices(const WindowsServices&) = delete;
    WindowsServices& operator=(const WindowsServices&) = delete;

    const FrontendServices& Services() const;
    const std::string& ProgramDirectory() const;

  private:
    struct Objects;
    std::unique_ptr<Objects> m_objects;
};

}  // namespace tavrin::winshell
