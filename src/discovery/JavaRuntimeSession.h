#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/Result.h"
#include "discovery/JavaMatching.h"
#include "discovery/JavaRuntime.h"
#include "discovery/JavaRuntimeSearch.h"
#include "discovery/JavaVersion.h"

namespace tavrin {

// What a launch asks of its Java runtime.
struct JavaRuntimeNeeds {
    int requiredMajor = 0;       // the chain's javaVersion.majorVersion; 0 when it has none
    bool launchWrapper = false;  // the chain's main class is kLaunchWrapperMainClass
    std::string selectedPath;    // the player's JavaPath; empty: chosen automatically
};

// The runtime a launch starts with.
struct JavaRuntimePick {
    std::string javaPath;  // the selected runtime, the one used instead or the one chosen
    JavaChoiceKind kind = JavaChoiceKind::KeptSelected;  // never Refused
    int chosenMajor = 0;                                 // 0 when unknown
    // What to tell the player, in the language asked for: which runtime was used instead, or
    // that the version may not run on the selected one. Empty when the selected runtime is
    // used without remark. The settings are never changed.
    std::string note;
};

// The Java runtimes of one run of the launcher: the list discovery found and the major
// version of every runtime read so far, both kept for the whole session.
//
// Threads: every member may be called from any thread at any time.
class JavaRuntimeSession {
  public:
    // `places.registry` must outlive the session. `versionTimeout` bounds each
    // `java -version` run.
    explicit JavaRuntimeSession(JavaSearchPlaces places, std::chrono::milliseconds versionTimeout =
                                                             std::chrono::seconds(15));

    // Searches every place again, keeps the result as the session's list and returns it (the
    // settings window, on each opening).
    JavaRuntimeList FindRuntimes();

    // The session's list; searched on the first call when FindRuntimes has not run yet.
    JavaRuntimeList Runtimes();

    // The major version of the runtime at `javaPath` (JavaVersionCache): 0 when unknown.
    int MajorVersion(const std::string& javaPath);

    // The runtime to start a launch with (ChooseJavaRuntime over the session's list). A
    // refusal is the error, its message the refusal text in `language`
    // ("this version needs Java 21 or newer; no such runtime was found"). Versions are read
    // only as far as the choice needs them: a chain that asks for nothing reads none. With no
    // selected runtime the choice is made among the runtimes found
    // (ChooseJavaRuntimeAutomatically).
    Result<JavaRuntimePick> Pick(const JavaRuntimeNeeds& needs, NoteLanguage language);

  private:
    // The session's runtimes with their major versions, in discovery order.
    std::vector<JavaCandidate> FoundCandidates();

    JavaSearchPlaces m_places;
    JavaVersionCache m_versions;
    std::mutex m_listMutex;
    std::optional<JavaRuntimeList> m_list;
};

}  // namespace tavrin
