#pragma once

#include "shell/effects/PixelPicture.h"

namespace tavrin::winshell {

// The Win32 windows' pictures are the toolkit-free pixel pictures: 32-bit B, G, R, A pixels,
// the layout of GDI's 32-bit DIBs.
using Picture = tavrin::PixelPicture;
using tavrin::CropPicture;
using tavrin::ScalePicture;

}  // namespace tavrin::winshell
