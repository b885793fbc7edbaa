#include "shell/GameOutputWindow.h"

#include <QFontDatabase>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

#include "launch/GameOutputRing.h"
#include "shell/WidgetPlacement.h"

namespace tavrin {

GameOutputWindow::GameOutputWindow(GameOutputRing& ring, QWidget* parent)
    : QWidget(parent, Qt::Window), m_ring(ring) {
    setObjectName(QStringLiteral("窗口_游戏日志"));
    setWindowTitle(QString::fromUtf8(kTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 480);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("编辑框_游戏输出"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setMaximumBlockCount(static_cast<int>(kGameOutputLines));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_text);

    // The listener runs on the reader's thread: it only queues a look on this thread.
    m_ring.SetListener([this, queued = m_lookQueued] {
        if (!queued->exchange(true)) {
            QMetaObject::invokeMethod(
                this, [this] { ShowNewLines(); }, Qt::QueuedConnection);
        }
    });
    ShowNewLines();
}

GameOutputWindow::~GameOutputWindow() {
    // After this no listener call is running, and looks still queued die with the object.
    m_ring.SetListener(nullptr);
}

int GameOutputWindow::LineCount() const {
    // An empty document still has one block.
    return m_text->document()->isEmpty() ? 0 : m_text->blockCount();
}

void GameOutputWindow::ShowNewLines() {
    m_lookQueued->store(false);
    GameOutputLines update = m_ring.Since(m_game, m_next);
    const bool restarted = update.restarted;
    m_game = update.game;
    m_next = update.next;
    if (restarted) {
        m_text->clear();
    }
    if (update.lines.empty()) {
        return;
    }
    // Follow the newest line unless the player has scrolled up to read.
    QScrollBar* bar = m_text->verticalScrollBar();
    const bool atEnd = restarted || bar->value() == bar->maximum();
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(update.lines.size()));
    for (const std::string& line : update.lines) {
        lines.append(Q(line));
    }
    m_text->appendPlainText(lines.join(QLatin1Char('\n')));
    if (atEnd) {
        bar->setValue(bar->maximum());
    }
    emit LinesShown();
}

}  // namespace tavrin
