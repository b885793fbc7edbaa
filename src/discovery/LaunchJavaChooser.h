#pragma once

#include "discovery/JavaMatching.h"
#include "discovery/JavaRuntimeSession.h"
#include "launch/LaunchRoad.h"

namespace tavrin {

// The launch road's choice of Java over the runtimes of `session`, its notes in `language`
// (the window speaks Chinese, the command line English). `session` must outlive every
// launch that uses the result.
ChooseJava LaunchJavaChooser(JavaRuntimeSession& session, NoteLanguage language);

}  // namespace tavrin
