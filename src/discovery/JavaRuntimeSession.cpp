/*
 * Keeps one launcher run's Java runtime list and version cache, and picks the runtime a launch
 * starts with. FindRuntimes searches every place and replaces the kept list under m_listMutex.
 * Runtimes returns that list, and searches first when none is kept. Pick reads majors through
 * m_versions and reads the found runtimes only when the selected one is not kept.
 */
#include "discovery/JavaRuntimeSession.h"

#include <utility>
#include <vector>

namespace tavrin {

JavaRuntimeSession::JavaRuntimeSession(JavaSearchPlaces places,
                                       std::chrono::milliseconds versionTimeout)
    : m_places(std::move(places)), m_versions(m_places.conventions, versionTimeout) {}

JavaRuntimeList JavaRuntimeSession::FindRuntimes() {
    JavaRuntimeList list;
    // The search runs outside the lock so that callers of Runtimes are not held up by it. Two
    // concurrent calls each search, and the list stored last is kept.
    FindJavaRuntimesEverywhere(list, m_places);
    std::lock_guard lock(m_listMutex);
    m_list = list;
    return list;
}

JavaRuntimeList JavaRuntimeSession::Runtimes() {
    {
        std::lock_guard lock(m_listMutex);
        if (m_list) {
            return *m_list;
        }
    }
    return FindRuntimes();
}

int JavaRuntimeSession::MajorVersion(const std::string& javaPath) {
    return m_versions.MajorVersion(javaPath);
}

Result<JavaRuntimePick> JavaRuntimeSession::Pick(const JavaRuntimeNeeds& needs,
                                                 NoteLanguage language) {
    JavaChoice choice;
    if (needs.requiredMajor <= 0 && !needs.launchWrapper) {
        // Nothing is asked of the runtime: the selected one, as it is, without reading it.
        choice = ChooseJavaRuntime(0, false, needs.selectedPath, 0, {});
    } else {
        const int selectedMajor = MajorVersion(needs.selectedPath);
        choice = ChooseJavaRuntime(needs.requiredMajor, needs.launchWrapper, needs.selectedPath,
                                   selectedMajor, {});
        if (choice.kind != JavaChoiceKind::KeptSelected) {
            // Only now are the other runtimes read (some by starting them).
            std::vector<JavaCandidate> found;
            for (const JavaRuntime& runtime : Runtimes()) {
                found.push_back(JavaCandidate{runtime.javawPath, MajorVersion(runtime.javawPath)});
            }
            choice = ChooseJavaRuntime(needs.requiredMajor, needs.launchWrapper, needs.selectedPath,
                                       selectedMajor, found);
        }
    }
    std::string note = DescribeJavaChoice(choice, language);
    // The refusal text becomes the error's message. Every other kind returns the pick with the
    // same note.
    if (choice.kind == JavaChoiceKind::Refused) {
        return MakeError(std::move(note));
    }
    return JavaRuntimePick{std::move(choice.javaPath), choice.kind, choice.chosenMajor,
                           std::move(note)};
}

}  // namespace tavrin
