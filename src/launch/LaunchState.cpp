/*
 * Implements LaunchState's accessors. Each getter copies its field under the one mutex, and each
 * setter swaps in a whole new value. The callback and the secrets are held through shared pointers
 * to const objects, so a reader that took one keeps using it unchanged after a replacement.
 */
#include "launch/LaunchState.h"

#include <utility>

#include "launch/GameProcess.h"

namespace tavrin {

std::string LaunchState::LogName() const {
    std::lock_guard lock(m_mutex);
    return m_logName;
}

void LaunchState::SetLogName(std::string logName) {
    std::lock_guard lock(m_mutex);
    m_logName = std::move(logName);
}

std::shared_ptr<const OutputCallback> LaunchState::Callback() const {
    std::lock_guard lock(m_mutex);
    return m_callback;
}

void LaunchState::SetCallback(OutputCallback callback) {
    // The new object is built before the lock is taken, so the lock is held only for the pointer
    // swap. The old callback is freed when its last holder lets go.
    auto replacement = std::make_shared<const OutputCallback>(std::move(callback));
    std::lock_guard lock(m_mutex);
    m_callback = std::move(replacement);
}

std::shared_ptr<const SecretMask> LaunchState::Secrets() const {
    std::lock_guard lock(m_mutex);
    return m_secrets;
}

void LaunchState::SetSecrets(std::vector<std::string> secrets) {
    auto replacement = std::make_shared<const SecretMask>(std::move(secrets));
    std::lock_guard lock(m_mutex);
    m_secrets = std::move(replacement);
}

std::shared_ptr<OutputReader> LaunchState::ReaderThread() const {
    std::lock_guard lock(m_mutex);
    // This is null when no reader was set or the reader is already gone; the weak pointer never
    // keeps a reader alive.
    return m_reader.lock();
}

void LaunchState::SetReaderThread(std::weak_ptr<OutputReader> reader) {
    std::lock_guard lock(m_mutex);
    m_reader = std::move(reader);
}

void LaunchState::StopReader() {
    std::shared_ptr<OutputReader> reader;
    {
        std::lock_guard lock(m_mutex);
        reader = m_reader.lock();
        // The reader is forgotten under the lock, so a second StopReader finds nothing to stop.
        m_reader.reset();
    }
    // Outside the lock: the reader may be inside a callback that reads this state.
    if (reader) {
        reader->StopLogging();
    }
}

}  // namespace tavrin
