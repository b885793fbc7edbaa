/*
 * Adapts a JavaRuntimeSession to the launch road's ChooseJava callback: each call copies the needs
 * into JavaRuntimeNeeds, asks session.Pick, and returns its path and note or its error.
 */
#include "discovery/LaunchJavaChooser.h"

namespace tavrin {

ChooseJava LaunchJavaChooser(JavaRuntimeSession& session, NoteLanguage language) {
    return [&session, language](const JavaNeeds& needs) -> Result<JavaPick> {
        JavaRuntimeNeeds runtimeNeeds;
        runtimeNeeds.requiredMajor = needs.requiredMajor;
        runtimeNeeds.launchWrapper = needs.launchWrapper;
        runtimeNeeds.selectedPath = needs.selectedPath;
        Result<JavaRuntimePick> picked = session.Pick(runtimeNeeds, language);
        if (!picked) {
            return picked.GetError();
        }
        return JavaPick{picked.Value().javaPath, picked.Value().note};
    };
}

}  // namespace tavrin
