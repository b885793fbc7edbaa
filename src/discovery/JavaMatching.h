#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The main class of LaunchWrapper (old Forge, OptiFine, LiteLoader), which fails on Java 9
// and newer.
inline constexpr std::string_view kLaunchWrapperMainClass = "net.minecraft.launchwrapper.Launch";

// The Java that versions without a `javaVersion` were made for, and the newest LaunchWrapper
// runs on.
inline constexpr int kLegacyJavaMajor = 8;

// A runtime that discovery found, with its major version (0 when unknown).
struct JavaCandidate {
    std::string javaPath;
    int major = 0;
};

enum class JavaChoiceKind {
    KeptSelected,   // the selected runtime fits (or nothing is asked of it)
    Switched,       // a found runtime fits where the selected one does not
    KeptMayNotRun,  // a LaunchWrapper version on the selected runtime: no Java 8 was found
    Refused,        // nothing found fits: the game must not start
    Automatic,      // no runtime is selected: a found one was chosen for the version
};

// What to start a version with, and why.
struct JavaChoice {
    JavaChoiceKind kind = JavaChoiceKind::KeptSelected;
    std::string javaPath;   // the runtime to start; empty when refused
    int neededMajor = 0;    // the version the rules asked for; 0 when nothing was asked
    int selectedMajor = 0;  // the selected runtime's major version (0 when unknown)
    int chosenMajor = 0;    // javaPath's major version (0 when unknown or refused)
    bool launchWrapper = false;
};

// Chooses the runtime for one launch.
//
// `requiredMajor` is the chain's javaVersion.majorVersion, 0 when the chain has none.
// `launchWrapper`: the chain's main class is kLaunchWrapperMainClass. `found` in discovery
// order; among equally good runtimes the earlier one wins.
//
// - A LaunchWrapper chain that asks for at most Java 8 (or for nothing, which counts as 8)
//   needs a runtime from the asked version up to 8: the selected one when it is such, else a
//   found one (the newest of them, so Java 8 first). Without one it starts on the selected
//   runtime with a warning when that is Java 9 or newer (or of unknown version), and is
//   refused when the selected runtime is older than asked.
// - Any other chain that asks for a version: the selected runtime when it is at least that
//   version, else the found runtime of exactly that version, else the lowest one above it,
//   else refused. A selected runtime of unknown version does not count as new enough.
// - A chain that asks for nothing: the selected runtime, whatever it is.
JavaChoice ChooseJavaRuntime(int requiredMajor, bool launchWrapper, const std::string& selectedPath,
                             int selectedMajor, const std::vector<JavaCandidate>& found);

// Chooses the runtime for one launch when none is selected (an empty JavaPath means
// automatic), among `found` alone, in discovery order; among equally good runtimes the
// earlier one wins. The kind is Automatic, KeptMayNotRun or Refused.
//
// - A LaunchWrapper chain that asks for at most Java 8 (or for nothing): the newest found
//   runtime from the asked version up to 8; without one the lowest found above 8, with the
//   warning that the version may not run there (KeptMayNotRun).
// - Any other chain that asks for a version: the found runtime of exactly that version, else
//   the lowest one above it.
// - A chain that asks for nothing: Java 8 (what such versions were made for), else the
//   lowest found above 8, else the newest found below it, else the first found runtime of
//   unknown version.
// Refused when nothing found fits (neededMajor 0: no runtime was found at all).
JavaChoice ChooseJavaRuntimeAutomatically(int requiredMajor, bool launchWrapper,
                                          const std::vector<JavaCandidate>& found);

enum class NoteLanguage {
    English,  // the command line, on stderr
    Chinese,  // the window
};

// What the front ends tell the player about a choice: for a switch, a warning or a refusal.
// Empty when the selected runtime was kept without a warning; an automatic choice is told
// in English only (the command line says which runtime it starts, the window stays quiet).
std::string DescribeJavaChoice(const JavaChoice& choice, NoteLanguage language);

}  // namespace tavrin
