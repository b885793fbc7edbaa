/*
 * Gives the account area the shared account-panel services and a head drawer that decodes the
 * shared head picture into an image.
 */
#include "shell/AccountBinding.h"

#include "shell/AppGlobals.h"
#include "shell/WindowEffects.h"

namespace tavrin {

AccountBoxServices BindAccountBoxServices(AppGlobals& globals) {
    AccountBoxServices bound;
    bound.panel = globals.Shared().AccountPanel();
    // Captures `globals` by reference, which is why it must outlive this result.
    bound.drawHead = [&globals](const HeadChoice& head) {
        const std::string picture = globals.Shared().HeadPicture(head);
        return DecodePicture(QByteArray(picture.data(), static_cast<qsizetype>(picture.size())));
    };
    return bound;
}

}  // namespace tavrin
