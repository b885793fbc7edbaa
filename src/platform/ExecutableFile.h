#pragma once

#include <string>

namespace tavrin {

// Whether `path` names a regular file (after following links) that this process may run:
// what a command search accepts as a program. False for folders, dangling links and files
// without execute permission.
bool IsExecutableFile(const std::string& path);

// `path` with every link followed and every "." and ".." removed (an absolute path), or
// empty when some part of it does not exist.
std::string ResolvedFilePath(const std::string& path);

}  // namespace tavrin
