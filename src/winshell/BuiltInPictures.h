#pragma once

#include <string_view>

#include "skin/DefaultSkin.h"

namespace tavrin::winshell {

// The pictures built into the window module (drawn by the same tool as the other front end's):
// the default background as JPEG and the default avatar as PNG (the same face as the other
// front end's JPEG, without its compression's blur), so the window shows it at start without
// the imaging component. Empty when missing.
std::string_view DefaultBackgroundPicture();
std::string_view DefaultAvatarPicture();
// The head of a player without a skin of their own: the default avatar for Steve, its
// ginger-fringed sister for Alex.
std::string_view DefaultHeadPicture(DefaultSkin skin);

}  // namespace tavrin::winshell
