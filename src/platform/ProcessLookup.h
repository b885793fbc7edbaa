#pragma once

#include <string>
#include <vector>

namespace tavrin {

// Whether a process whose executable file name equals `exeName` (ASCII letter case
// ignored) runs on the machine. The name is a bare file name such as "java".
bool ProcessExists(const std::string& exeName);

// The id of the first such process in ascending id order; 0 when there is none.
int FindProcessId(const std::string& exeName);

// Whether process `pid` exists and has not ended; a process that has ended but was not yet
// reaped by its parent (a zombie) counts as ended.
bool ProcessAlive(int pid);

// `rootPid` followed by every living descendant (children, their children, ...); empty when
// `rootPid` is not alive. The game's windows may belong to a process that it starts.
std::vector<int> ProcessTree(int rootPid);

}  // namespace tavrin
