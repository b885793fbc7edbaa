#pragma once

#include <string>
#include <string_view>

namespace tavrin::winshell {

// The player's head, size x size, drawn from skin bytes (a PNG skin of 8-bit RGBA read by our
// own reader, anything else by the imaging component) as a PNG with alpha; empty bytes when
// the skin is no picture. Any thread.
std::string DrawHeadPng(std::string_view skinBytes, int size);

}  // namespace tavrin::winshell
