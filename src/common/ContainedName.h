#pragma once

#include <string_view>

#include "common/Result.h"

namespace tavrin {

// Names that come from outside (a manifest, a version list, an asset index, a mirror) and
// become part of a path below a folder the launcher owns: a version id below versions/, a
// library path below libraries/, an asset's logical path below assets/virtual/<id>/. Such a
// name must never lead out of its folder, on either system, so the check is the same on both:
// - no part may be empty, "." or "..";
// - no '\\' (a separator on Windows), no ':' (a drive letter or a stream on Windows);
// - no control character (NUL ends the name early in the system's calls).
// The check is on the text alone, made before anything is read or written.

// A relative path of one or more parts separated by '/'. `what` names the name in the
// error ("library path", "asset name").
Result<void> CheckRelativeName(std::string_view name, std::string_view what);

// A single part (no '/' either): a version id, a file name.
Result<void> CheckSingleName(std::string_view name, std::string_view what);

}  // namespace tavrin
