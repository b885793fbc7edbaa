#pragma once

#include <string>

namespace tavrin {

// Where the launcher learns which Java runtime the system registers as its current one.
// Discovery starts from that runtime's home and looks at its siblings. An interface, so
// tests point discovery at a runtime tree of their own.
class JavaRegistry {
  public:
    virtual ~JavaRegistry() = default;

    // Home directory of the registered current runtime (the folder that holds bin/ and
    // release), without a trailing separator; empty when none is registered.
    virtual std::string CurrentJavaHome() const = 0;
};

// The system's default `java` as the alternatives system registers it: the launcher path
// (normally /usr/bin/java, a link to /etc/alternatives/java, a link to the runtime's
// bin/java) resolved to the real file, and "/bin/java" cut off. Empty when the path does
// not exist or does not end in a runtime's bin/java.
class AlternativesJavaRegistry : public JavaRegistry {
  public:
    explicit AlternativesJavaRegistry(std::string launcherPath = "/usr/bin/java");

    std::string CurrentJavaHome() const override;

  private:
    std::string m_launcherPath;
};

}  // namespace tavrin
