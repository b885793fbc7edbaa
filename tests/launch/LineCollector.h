#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "launch/LaunchState.h"

namespace tavrin::testing {

// Collects the lines handed to a game's output callback, which runs on the reader's thread;
// the test thread looks at them through Lines or Take.
struct LineCollector {
    std::mutex mutex;
    std::vector<std::string> lines;

    OutputCallback Callback() {
        return [this](const std::string& line) {
            std::lock_guard lock(mutex);
            lines.push_back(line);
        };
    }
    // A copy of the lines so far.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
    // The lines so far, leaving none behind.
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(lines, {});
    }
};

}  // namespace tavrin::testing
