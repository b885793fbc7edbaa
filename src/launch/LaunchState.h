#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "launch/GameOutputRing.h"
#include "launch/SecretMask.h"

namespace tavrin {

class OutputReader;

// Receives each line of the game's output (without its line end), on the output reader's
// thread. It must not wait for the thread that launches games.
using OutputCallback = std::function<void(const std::string&)>;

// The launch state shared between the launching thread and the output reader: the active
// log name, the active output callback, the secrets of the latest launch, the reader of the
// latest launch and the ring of the current game's latest output lines. Each field is
// replaced whole under a lock, so a reader never sees half of a text.
//
// Lifetime: lives as long as the launches it serves; create it before the GameProcess whose
// readers read it, so that it is destroyed after them.
class LaunchState {
  public:
    std::string LogName() const;
    void SetLogName(std::string logName);

    // The active callback, or null when none was ever given.
    std::shared_ptr<const OutputCallback> Callback() const;
    void SetCallback(OutputCallback callback);

    // The secrets a reader created from now on hides in its game's output (each reader keeps
    // the mask of its own launch). Empty texts are ignored.
    std::shared_ptr<const SecretMask> Secrets() const;
    void SetSecrets(std::vector<std::string> secrets);

    // The latest output lines of the current game, masked; each new reader begins a new game
    // in it.
    GameOutputRing& Output() { return m_output; }

    // The reader of the latest launch, or null.
    std::shared_ptr<OutputReader> ReaderThread() const;
    void SetReaderThread(std::weak_ptr<OutputReader> reader);

    // Stops the recorded reader from logging and calling back (its game's output is still
    // drained, so that game never blocks on a full pipe) and forgets it. When this returns,
    // no further line of that reader reaches the log or the callback.
    void StopReader();

  private:
    mutable std::mutex m_mutex;
    std::string m_logName;
    std::shared_ptr<const OutputCallback> m_callback;
    std::shared_ptr<const SecretMask> m_secrets = std::make_shared<const SecretMask>();
    std::weak_ptr<OutputReader> m_reader;
    GameOutputRing m_output;
};

}  // namespace tavrin
