#pragma once

namespace tavrin {

// Hands what the launcher holds but does not use back to the system, so that a launcher that
// waits beside a running game holds as little memory as it can: the unused heap pages, and
// the pages it has read of data files that stay mapped (the fonts the window measured its
// texts with). A data page read again later comes back from the system's file cache.
// Failures are ignored: the launcher goes on with its memory as it was. Any thread.
void TrimWorkingSet();

}  // namespace tavrin
