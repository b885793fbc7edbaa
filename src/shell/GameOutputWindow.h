#pragma once

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>

class QPlainTextEdit;

namespace tavrin {

class GameOutputRing;

// The current game's output for the player to read: the lines the ring holds, oldest first
// (already masked), then every new line as it arrives, at most kGameOutputLines of them. A
// new game starts the window over with that game's lines. Only reads: closing it leaves the
// game running, and while it is closed nothing listens to the ring.
//
// GUI thread only. Listens to `ring` from construction to destruction (the ring allows one
// listener); `ring` must outlive the window. Deleted when closed.
class GameOutputWindow : public QWidget {
    Q_OBJECT
  public:
    static constexpr const char* kTitle = "游戏日志";

    explicit GameOutputWindow(GameOutputRing& ring, QWidget* parent = nullptr);
    ~GameOutputWindow() override;

    // The lines shown now.
    int LineCount() const;

  signals:
    // Emitted after newly arrived lines were shown.
    void LinesShown();

  private:
    void ShowNewLines();

    GameOutputRing& m_ring;
    QPlainTextEdit* m_text = nullptr;
    std::uint64_t m_game = 0;
    std::uint64_t m_next = 0;
    // Set while a look at the ring is queued, so a chatty game queues one look, not one per
    // batch of lines. Shared with the listener, which runs on the reader's thread.
    std::shared_ptr<std::atomic<bool>> m_lookQueued = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace tavrin
