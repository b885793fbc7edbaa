#pragma once
// Resource ids of the built-in pictures (also read by the resource compiler).
#define kDefaultBackgroundResource 101
#define kDefaultAvatarResource 102
#define kDefaultAvatarAlexResource 103
