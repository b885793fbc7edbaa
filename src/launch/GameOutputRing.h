#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tavrin {

// How many of the current game's latest lines the launcher keeps for the player to read.
inline constexpr std::size_t kGameOutputLines = 5000;
// And how many bytes at most: a game that prints megabyte lines must not make the launcher
// hold gigabytes. The oldest lines go first when either bound is passed.
inline constexpr std::size_t kGameOutputBytes = 16u * 1024u * 1024u;

// Lines of the ring after a reader's last look.
struct GameOutputLines {
    std::uint64_t game = 0;  // the game they belong to
    std::uint64_t next = 0;  // give this to the next Since to get only newer lines
    bool restarted = false;  // the reader's earlier lines belong to another game or were dropped
    std::vector<std::string> lines;  // oldest first
};

// The latest output lines of the current game, already masked, oldest first: filled by the
// game's output reader, read by whoever wants to show them. A new game empties it. Every
// line ever added has a number (counting across games), so a reader asks only for what it
// has not seen yet.
//
// Threads: every member may be called from any thread. The listener is called on the thread
// that added the lines, outside the ring's lock; it must be quick and must not call
// SetListener. When SetListener returns, the listener it replaced is no longer running and
// is never called again, so its owner may go away.
class GameOutputRing {
  public:
    explicit GameOutputRing(std::size_t maxLines = kGameOutputLines,
                            std::size_t maxBytes = kGameOutputBytes);

    // Empties the ring for a new game and returns that game's number (never 0).
    std::uint64_t BeginGame();
    // Adds lines of game `game`; lines of a game that is no longer the current one are dropped.
    void Append(std::uint64_t game, const std::vector<std::string>& lines);

    // The current game's lines numbered `next` and later; all kept lines (and `restarted`)
    // when `game` is not the current game or lines after `next` have already been dropped.
    GameOutputLines Since(std::uint64_t game, std::uint64_t next) const;
    // The last `count` lines of game `game`, oldest first; empty when another game is current.
    std::vector<std::string> Tail(std::uint64_t game, std::size_t count) const;

    // Called after lines were added or a game began; null for none. Nothing is called while
    // no one listens, so a ring nobody reads costs only the copy of each line.
    void SetListener(std::function<void()> listener);

  private:
    void Notify() const;

    const std::size_t m_maxLines;
    const std::size_t m_maxBytes;
    mutable std::mutex m_mutex;  // the lines and numbers
    std::uint64_t m_game = 0;
    std::uint64_t m_firstNumber = 0;  // number of m_lines.front()
    std::uint64_t m_nextNumber = 0;   // number the next added line gets
    std::size_t m_bytes = 0;
    std::deque<std::string> m_lines;
    // Held while the listener is called or replaced.
    mutable std::mutex m_listenerMutex;
    std::function<void()> m_listener;
};

}  // namespace tavrin
