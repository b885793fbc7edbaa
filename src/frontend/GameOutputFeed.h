#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frontend/Scheduler.h"
#include "launch/GameOutputRing.h"

namespace tavrin {

inline constexpr const char* kGameOutputTitle = "游戏日志";
// The most lines the output window keeps, the oldest going first: as many as the ring, so a
// game that runs for hours does not make the open window grow without end.
inline constexpr std::size_t kOutputWindowLines = kGameOutputLines;

// The output window as the feed sees it. Every method is called on the UI thread.
class GameOutputView {
  public:
    virtual ~GameOutputView() = default;
    // Empties the window (a new game's lines follow).
    virtual void ClearLines() = 0;
    // Adds `lines` (oldest first) at the end and follows the newest line, unless the player
    // has scrolled up to read.
    virtual void AppendLines(const std::vector<std::string>& lines) = 0;
};

// Follows the current game's output for the output window: the lines the ring holds, then
// every new line as it arrives; a new game starts the window over with that game's lines.
//
// UI thread only. Listens to `ring` from construction to destruction (the ring allows one
// listener); `ring`, `view` and `scheduler` must outlive the feed.
class GameOutputFeed {
  public:
    GameOutputFeed(GameOutputRing& ring, GameOutputView& view, Scheduler& scheduler);
    ~GameOutputFeed();
    GameOutputFeed(const GameOutputFeed&) = delete;
    GameOutputFeed& operator=(const GameOutputFeed&) = delete;

    // Shows what the ring holds beyond what was shown; true when lines were added.
    bool ShowNewLines();

  private:
    GameOutputRing& m_ring;
    GameOutputView& m_view;
    Scheduler& m_scheduler;
    std::uint64_t m_game = 0;
    std::uint64_t m_next = 0;
    // Set while a look at the ring is queued, so a chatty game queues one look, not one per
    // batch of lines. Shared with the listener, which runs on the reader's thread.
    std::shared_ptr<std::atomic<bool>> m_lookQueued = std::make_shared<std::atomic<bool>>(false);
    LifeToken m_life;
};

}  // namespace tavrin
