#include "frontend/GameOutputFeed.h"

#include "launch/GameOutputRing.h"

namespace tavrin {

GameOutputFeed::GameOutputFeed(GameOutputRing& ring, GameOutputView& view, Scheduler& scheduler)
    : m_ring(ring), m_view(view), m_scheduler(scheduler) {
    // The listener runs on the reader's thread: it only queues a look on the UI thread.
    m_ring.SetListener([scheduler = &m_scheduler, queued = m_lookQueued,
                        look = m_life.Guard([this] { ShowNewLines(); })] {
        if (!queued->exchange(true)) {
            scheduler->Post(look);
        }
    });
    ShowNewLines();
}

GameOutputFeed::~GameOutputFeed() {
    // After this no listener call is running; looks still queued find the feed gone.
    m_ring.SetListener(nullptr);
}

bool GameOutputFeed::ShowNewLines() {
    m_lookQueued->store(false);
    GameOutputLines update = m_ring.Since(m_game, m_next);
    m_game = update.game;
    m_next = update.next;
    if (update.restarted) {
        m_view.ClearLines();
    }
    if (update.lines.empty()) {
        return false;
    }
    m_view.AppendLines(update.lines);
    return true;
}

}  // namespace tavrin
