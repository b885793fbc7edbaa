#pragma once

namespace tavrin {

// Hands the launcher's unused heap pages back to the system, so that a launcher that waits
// beside a running game holds as little memory as it can. Failures are ignored: the
// launcher goes on with its memory as it was. Any thread.
void TrimWorkingSet();

}  // namespace tavrin
