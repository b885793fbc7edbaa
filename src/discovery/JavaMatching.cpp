/*
 * Decides which Java runtime starts a game version, and turns that decision into a note for the
 * player. The inputs are the version's required major number, whether it uses LaunchWrapper, the
 * selected runtime and the runtimes discovery found. ChooseJavaRuntime serves a selected runtime
 * and ChooseJavaRuntimeAutomatically an empty selection. Both narrow `found` through BestFound,
 * which takes a fit test and a ranking, and build their result through Choice. DescribeJavaChoice
 * only reads the JavaChoice they return, so what it prints depends on the kind and fields they
 * set.
 */
#include "discovery/JavaMatching.h"

namespace tavrin {
namespace {

// Fills JavaChoice in field order, so every call below lists kind, path, needed, selected, chosen
// and the LaunchWrapper flag in that order.
JavaChoice Choice(JavaChoiceKind kind, std::string path, int needed, int selected, int chosen,
                  bool launchWrapper) {
    return JavaChoice{kind, std::move(path), needed, selected, chosen, launchWrapper};
}

// The first found runtime that `better` ranks above every other one `fits` admits.
template <typename Fits, typename Better>
const JavaCandidate* BestFound(const std::vector<JavaCandidate>& found, Fits fits, Better better) {
    const JavaCandidate* best = nullptr;
    for (const JavaCandidate& candidate : found) {
        // Unknown majors (0) never compete, and `better` is strict, so a tie keeps the earlier
        // candidate: with two Java 8 runtimes at a then b and newest-first ranking, a is returned.
        if (candidate.major > 0 && fits(candidate.major) &&
            (best == nullptr || better(candidate.major, best->major))) {
            best = &candidate;
        }
    }
    return best;
}

}  // namespace

JavaChoice ChooseJavaRuntime(int requiredMajor, bool launchWrapper, const std::string& selectedPath,
                             int selectedMajor, const std::vector<JavaCandidate>& found) {
    // Negative requirements count as none.
    const int required = requiredMajor > 0 ? requiredMajor : 0;
    // A LaunchWrapper chain with no requirement also enters here, since 0 is at most 8; required 0
    // becomes needed 8.
    if (launchWrapper && required <= kLegacyJavaMajor) {
        const int needed = required > 0 ? required : kLegacyJavaMajor;
        const auto fits = [needed](int major) {
            return major >= needed && major <= kLegacyJavaMajor;
        };
        // A selected runtime of unknown version (0) fails here, as needed is at least 1.
        if (fits(selectedMajor)) {
            return Choice(JavaChoiceKind::KeptSelected, selectedPath, needed, selectedMajor,
                          selectedMajor, true);
        }
        // Example: required 0, selected Java 17, found {7, 8} gives needed 8 and switches to the
        // Java 8 one; 7 is below needed and 17 above 8.
        const JavaCandidate* best =
            BestFound(found, fits, [](int major, int best) { return major > best; });
        if (best != nullptr) {
            return Choice(JavaChoiceKind::Switched, best->javaPath, needed, selectedMajor,
                          best->major, true);
        }
        // Java 9 or newer, or an unknown version, still starts with a warning. Only a known
        // version below needed is refused, e.g. required 8 with selected Java 7 and nothing
        // fitting found.
        if (selectedMajor == 0 || selectedMajor > kLegacyJavaMajor) {
            return Choice(JavaChoiceKind::KeptMayNotRun, selectedPath, needed, selectedMajor,
                          selectedMajor, true);
        }
        return Choice(JavaChoiceKind::Refused, {}, needed, selectedMajor, 0, true);
    }
    if (required == 0) {
        return Choice(JavaChoiceKind::KeptSelected, selectedPath, 0, selectedMajor, selectedMajor,
                      launchWrapper);
    }
    // An unknown selected version (0) never passes this, as required is at least 1 here.
    if (selectedMajor >= required) {
        return Choice(JavaChoiceKind::KeptSelected, selectedPath, required, selectedMajor,
                      selectedMajor, launchWrapper);
    }
    // The exact version first, then the lowest above it: the closer a runtime is to what the
    // version was built for, the less can change under it.
    const JavaCandidate* best = BestFound(
        found, [required](int major) { return major >= required; },
        [](int major, int best) { return major < best; });
    // Example: required 17, selected 11, found {21, 17} picks 17; found {21, 18} picks 18.
    if (best != nullptr) {
        return Choice(JavaChoiceKind::Switched, best->javaPath, required, selectedMajor,
                      best->major, launchWrapper);
    }
    return Choice(JavaChoiceKind::Refused, {}, required, selectedMajor, 0, launchWrapper);
}

JavaChoice ChooseJavaRuntimeAutomatically(int requiredMajor, bool launchWrapper,
                                          const std::vector<JavaCandidate>& found) {
    const int required = requiredMajor > 0 ? requiredMajor : 0;
    const auto newest = [](int major, int best) { return major > best; };
    const auto lowest = [](int major, int best) { return major < best; };
    const auto aboveLegacy = [](int major) { return major > kLegacyJavaMajor; };
    const auto chosen = [&](JavaChoiceKind kind, const JavaCandidate& runtime, int needed) {
        // Nothing was selected: the chosen runtime stands where the selected one would.
        return Choice(kind, runtime.javaPath, needed, runtime.major, runtime.major, launchWrapper);
    };
    if (launchWrapper && required <= kLegacyJavaMajor) {
        const int needed = required > 0 ? required : kLegacyJavaMajor;
        const JavaCandidate* best = BestFound(
            found, [needed](int major) { return major >= needed && major <= kLegacyJavaMajor; },
            newest);
        if (best != nullptr) {
            return chosen(JavaChoiceKind::Automatic, *best, needed);
        }
        // With no runtime from needed up to 8, the lowest above 8 is used with a warning: found
        // {21, 17} gives 17.
        best = BestFound(found, aboveLegacy, lowest);
        if (best != nullptr) {
            return chosen(JavaChoiceKind::KeptMayNotRun, *best, needed);
        }
        return Choice(JavaChoiceKind::Refused, {}, needed, 0, 0, true);
    }
    if (required > 0) {
        const JavaCandidate* best = BestFound(
            found, [required](int major) { return major >= required; }, lowest);
        if (best != nullptr) {
            return chosen(JavaChoiceKind::Automatic, *best, required);
        }
        // Runtimes of unknown version are not taken here, even when nothing else is found.
        return Choice(JavaChoiceKind::Refused, {}, required, 0, 0, launchWrapper);
    }
    // Nothing asked: exactly 8, then the lowest above 8, then the newest below 8. For example,
    // found {6, 11, 17} gives 11.
    const JavaCandidate* best = BestFound(
        found, [](int major) { return major == kLegacyJavaMajor; }, lowest);
    if (best == nullptr) {
        best = BestFound(found, aboveLegacy, lowest);
    }
    if (best == nullptr) {
        best = BestFound(
            found, [](int major) { return major < kLegacyJavaMajor; }, newest);
    }
    if (best == nullptr && !found.empty()) {
        best = &found.front();  // only runtimes of unknown version: the first one found
    }
    if (best != nullptr) {
        return chosen(JavaChoiceKind::Automatic, *best, 0);
    }
    // Reached only when `found` is empty, since any non-empty list ends at some runtime above; so
    // neededMajor 0 in a refusal means nothing was found at all.
    return Choice(JavaChoiceKind::Refused, {}, 0, 0, 0, launchWrapper);
}

// Picks the text by kind and language. KeptSelected and the Chinese text of Automatic yield an
// empty string.
std::string DescribeJavaChoice(const JavaChoice& choice, NoteLanguage language) {
    const std::string chosen = std::to_string(choice.chosenMajor);
    const std::string needed = std::to_string(choice.neededMajor);
    const std::string selected = std::to_string(choice.selectedMajor);
    const bool english = language == NoteLanguage::English;
    switch (choice.kind) {
        case JavaChoiceKind::KeptSelected:
            return {};
        case JavaChoiceKind::Switched: {
            if (!english) {
                return "已改用 Java " + chosen + " 启动：" + choice.javaPath;
            }
            // A selected major of 0 means unknown, so the reason is worded without a number.
            const std::string why = choice.selectedMajor > 0
                                        ? "the selected runtime is Java " + selected
                                        : "the selected runtime's version is unknown";
            const std::string need = choice.launchWrapper
                                         ? "this version runs only on Java " + needed
                                         : "this version needs " + needed;
            return "using Java " + chosen + " at " + choice.javaPath + " (" + why + "; " + need +
                   ")";
        }
        case JavaChoiceKind::KeptMayNotRun:
            if (!english) {
                return "没有找到 Java " + needed + "，此版本在" +
                       (choice.selectedMajor > 0 ? " Java " + selected + " " : "所选的 Java ") +
                       "上可能无法运行。";
            }
            return "no Java " + needed + " was found; starting on " +
                   (choice.selectedMajor > 0 ? "Java " + selected : "the selected runtime") +
                   " at " + choice.javaPath +
                   (choice.selectedMajor > 0 ? "" : ", whose version is unknown") +
                   ", where this version may not run";
        case JavaChoiceKind::Automatic:
            if (!english) {
                return {};
            }
            return "using Java " +
                   (choice.chosenMajor > 0 ? chosen : std::string("of unknown version")) + " at " +
                   choice.javaPath + " (chosen automatically: the JavaPath setting is empty)";
        case JavaChoiceKind::Refused:
            // Needed 0 arises only from the automatic choice with an empty `found`, hence the
            // advice to install Java.
            if (choice.neededMajor == 0) {
                if (!english) {
                    return "没有找到可以启动游戏的 Java。请安装 Java，或在设置中选择 Java 的位置。";
                }
                return "no Java runtime was found: install one or set JavaPath";
            }
            if (!english) {
                return "此版本需要 Java " + needed + " 或更高版本，没有找到合适的 Java。";
            }
            return "this version needs Java " + needed + " or newer; no such runtime was found";
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

}  // namespace tavrin
