#pragma once

#include <string_view>

namespace tavrin::winshell {

// The pictures built into the window module (the same files as the other front end's): the
// default background and the default avatar, as their JPEG bytes. Empty when missing.
std::string_view DefaultBackgroundPicture();
std::string_view DefaultAvatarPicture();

}  // namespace tavrin::winshell
