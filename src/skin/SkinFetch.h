#pragma once

#include "skin/SkinDownload.h"

namespace tavrin {

// RefreshSkin with the head drawn by HeadAvatar (QtGui).
SkinRefreshOutcome RefreshSkin(const SkinRefreshContext& context);

}  // namespace tavrin
