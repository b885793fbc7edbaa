#pragma once

#include <QImage>

#include <functional>

#include "frontend/AccountPanel.h"

namespace tavrin {

class AppGlobals;

// What the account area of the main window needs: the toolkit-free panel's services and the
// drawing of the head it chooses.
struct AccountBoxServices {
    AccountPanelServices panel;
    // (worker) The head of `head` (kAvatarSize square): the cached skin's when one is kept,
    // else the default skin's.
    std::function<QImage(const HeadChoice& head)> drawHead;
};

// Binds the account area to the process-wide objects: the settings file, the session record,
// the secret store of the Microsoft account and the skin cache. `globals` must outlive every
// use of what this returns.
AccountBoxServices BindAccountBoxServices(AppGlobals& globals);

}  // namespace tavrin
