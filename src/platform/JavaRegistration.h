#pragma once

#include <memory>
#include <string>
#include <vector>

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

    // The homes of every registration the system keeps, the current one first, each once.
    // Where the system registers one runtime only, that one.
    virtual std::vector<std::string> RegisteredJavaHomes() const {
        std::string home = CurrentJavaHome();
        return home.empty() ? std::vector<std::string>() : std::vector<std::string>{home};
    }
};

// The registration of this system: the alternatives system on Linux, the registry's JavaSoft
// keys on Windows.
std::unique_ptr<JavaRegistry> SystemJavaRegistry();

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

// The runtimes Java's installers register in the registry (Windows), under
// HKEY_LOCAL_MACHINE\<root>: "Java Runtime Environment" (up to Java 8) and "JDK" (Java 9 and
// later), each with a value CurrentVersion naming the subkey whose value JavaHome is the
// runtime's home. Both the 64-bit and the 32-bit view of the registry are read, so 32-bit
// runtimes on 64-bit Windows are found too. Values are read as they stand: no environment
// variables are expanded.
class JavaSoftRegistry : public JavaRegistry {
  public:
    // `root` is "SOFTWARE\JavaSoft" for the system; tests give a key of their own.
    explicit JavaSoftRegistry(std::string root = "SOFTWARE\\JavaSoft");

    // The first of RegisteredJavaHomes: the 64-bit view's "Java Runtime Environment"
    // registration when there is one; empty when nothing is registered.
    std::string CurrentJavaHome() const override;

    // In this order, leaving out empty and repeated homes: "Java Runtime Environment" then
    // "JDK" in the 64-bit view, then the same two in the 32-bit view.
    std::vector<std::string> RegisteredJavaHomes() const override;

  private:
    std::string m_root;
};

}  // namespace tavrin
