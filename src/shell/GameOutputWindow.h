#pragma once

#include <QWidget>

#include <optional>

#include "frontend/GameOutputFeed.h"
#include "shell/QtScheduler.h"

class QPlainTextEdit;

namespace tavrin {

// The current game's output for the player to read: the lines the ring holds, oldest first
// (already masked), then every new line as it arrives, at most kGameOutputLines of them. A
// new game starts the window over with that game's lines. Only reads: closing it leaves the
// game running, and while it is closed nothing listens to the ring. A view over
// GameOutputFeed, which follows the ring.
//
// GUI thread only. Listens to `ring` from construction to destruction (the ring allows one
// listener); `ring` must outlive the window. Deleted when closed.
class GameOutputWindow : public QWidget, private GameOutputView {
    Q_OBJECT
  public:
    static constexpr const char* kTitle = kGameOutputTitle;

    explicit GameOutputWindow(GameOutputRing& ring, QWidget* parent = nullptr);
    ~GameOutputWindow() override;

    // The lines shown now.
    int LineCount() const;

  signals:
    // Emitted after newly arrived lines were shown.
    void LinesShown();

  private:
    // GameOutputView
    void ClearLines() override;
    void AppendLines(const std::vector<std::string>& lines) override;

    QPlainTextEdit* m_text = nullptr;
    QtScheduler m_scheduler{this, nullptr};
    std::optional<GameOutputFeed> m_feed;  // from the end of construction to destruction
};

}  // namespace tavrin
