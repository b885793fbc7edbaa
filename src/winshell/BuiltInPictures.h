#pragma once

#include <string_view>

#include "skin/DefaultSkin.h"

namespace tavrin::winshell {

// The pictures built into the window module (the same files as the other front end's): the
// default background and the default avatar, as their JPEG bytes. Empty when missing.
std::string_view DefaultBackgroundPicture();
std::string_view DefaultAvatarPicture();
// The head of a player without a skin of their own: the default avatar for Steve, its
// ginger-fringed sister for Alex.
std::string_view DefaultHeadPicture(DefaultSkin skin);

}  // namespace tavrin::winshell
