#pragma once

#include <QByteArray>
#include <QImage>

#include <string>

#include "skin/DefaultSkin.h"

namespace tavrin {

class LauncherFrame;
struct ShellContext;

// Radius of the background blur of both windows.
inline constexpr int kBackgroundBlurRadius = 150;

// The built-in pictures (JPEG bytes): the default background (2048 x 1354) and the default
// avatar (300 x 300). Made by tools/make_pictures.cpp.
QByteArray DefaultBackgroundPicture();
QByteArray DefaultAvatarPicture();
// The head shown for a player without a skin of their own (300 x 300 JPEG): the default
// avatar for Steve, its ginger-fringed sister for Alex.
QByteArray DefaultHeadPicture(DefaultSkin skin);

// Decodes `bytes` as a picture of `format` ("PNG", "JPEG") and nothing else; null when they
// are not one. Unlike a decoder left to guess, it loads no picture plugin but the one that
// format needs (PNG needs none).
QImage DecodePicture(const QByteArray& bytes, const char* format);

// Decodes `bytes` as whatever picture they hold: PNG and JPEG are told by their first bytes
// and decoded as above; anything else is left to Qt to recognise. Null for empty or
// unreadable bytes.
QImage DecodePicture(const QByteArray& bytes);

// The picture behind the windows before blurring: the whole file `backgroundImage` when it
// is set (empty bytes when it cannot be read), else the default background.
QByteArray BackgroundSource(const std::string& backgroundImage);

// Puts the blurred background into `frame`: on a worker, reads the BackgroundImage setting,
// takes the cached picture when TavrinLauncherBackground.cache beside the settings holds it
// for that picture, else that file or the default picture blurred at kBackgroundBlurRadius
// and scaled to the frame's size (and caches it); then, on the GUI thread, makes the result
// the frame's background picture. Until then the frame shows its plain colour. An unreadable
// or undecodable picture leaves the frame without a background picture.
void ShowBlurredBackground(LauncherFrame* frame, const ShellContext& context);

}  // namespace tavrin
