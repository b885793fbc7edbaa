/*
 * Keeps the current game's newest output lines under one mutex and numbers every line across
 * games, so readers poll Since for only what they lack; BeginGame empties the ring, Append trims
 * the oldest lines past either bound, and each change ends with Notify outside the ring's lock.
 */
#include "launch/GameOutputRing.h"

#include <algorithm>
#include <utility>

namespace tavrin {

GameOutputRing::GameOutputRing(std::size_t maxLines, std::size_t maxBytes)
    : m_maxLines(std::max<std::size_t>(1, maxLines)), m_maxBytes(maxBytes) {}

std::uint64_t GameOutputRing::BeginGame() {
    std::uint64_t game = 0;
    {
        std::lock_guard lock(m_mutex);
        game = ++m_game;
        m_lines.clear();
        m_bytes = 0;
        // Numbers keep counting, so a reader's old `next` is below the new m_firstNumber or fails
        // the game check, and Since restarts it.
        m_firstNumber = m_nextNumber;
    }
    Notify();
    return game;
}

void GameOutputRing::Append(std::uint64_t game, const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (game != m_game) {
            return;
        }
        for (const std::string& line : lines) {
            m_lines.push_back(line);
            m_bytes += line.size();
            ++m_nextNumber;
        }
        while (!m_lines.empty() &&
               (m_lines.size() > m_maxLines || (m_bytes > m_maxBytes && m_lines.size() > 1))) {
            m_bytes -= m_lines.front().size();
            m_lines.pop_front();
            ++m_firstNumber;
        }
    }
    Notify();
}

GameOutputLines GameOutputRing::Since(std::uint64_t game, std::uint64_t next) const {
    std::lock_guard lock(m_mutex);
    GameOutputLines result;
    result.game = m_game;
    result.next = m_nextNumber;
    std::uint64_t from = next;
    if (game != m_game || next < m_firstNumber || next > m_nextNumber) {
        result.restarted = true;
        from = m_firstNumber;
    }
    result.lines.assign(m_lines.begin() + static_cast<std::ptrdiff_t>(from - m_firstNumber),
                        m_lines.end());
    return result;
}

std::vector<std::string> GameOutputRing::Tail(std::uint64_t game, std::size_t count) const {
    std::lock_guard lock(m_mutex);
    if (game != m_game) {
        return {};
    }
    const std::size_t skip = m_lines.size() > count ? m_lines.size() - count : 0;
    return std::vector<std::string>(m_lines.begin() + static_cast<std::ptrdiff_t>(skip),
                                    m_lines.end());
}

void GameOutputRing::SetListener(std::function<void()> listener) {
    std::lock_guard lock(m_listenerMutex);
    m_listener = std::move(listener);
}

void GameOutputRing::Notify() const {
    std::lock_guard lock(m_listenerMutex);
    if (m_listener) {
        m_listener();
    }
}

}  // namespace tavrin
