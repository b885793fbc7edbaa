/*
 * Binds RefreshSkin's head drawing to DrawHeadAvatar, so callers pass only the refresh context.
 */
#include "skin/SkinFetch.h"

#include "skin/HeadAvatar.h"

namespace tavrin {

SkinRefreshOutcome RefreshSkin(const SkinRefreshContext& context) {
    return RefreshSkin(context,
                       [](std::string_view skin, int size) { return DrawHeadAvatar(skin, size); });
}

}  // namespace tavrin
