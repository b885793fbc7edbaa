#include "shell/GameOutputWindow.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QVBoxLayout>

#include "launch/GameOutputRing.h"
#include "shell/WidgetPlacement.h"

namespace tavrin {

GameOutputWindow::GameOutputWindow(GameOutputRing& ring, QWidget* parent)
    : QWidget(parent, Qt::Window) {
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

    m_feed.emplace(ring, static_cast<GameOutputView&>(*this), m_scheduler);
}

GameOutputWindow::~GameOutputWindow() {
    // After this no listener call is running, and looks still queued die with the object.
    m_feed.reset();
}

int GameOutputWindow::LineCount() const {
    // An empty document still has one block.
    return m_text->document()->isEmpty() ? 0 : m_text->blockCount();
}

void GameOutputWindow::ClearLines() {
    m_text->clear();
}

void GameOutputWindow::AppendLines(const std::vector<std::string>& lines) {
    // Follow the newest line unless the player has scrolled up to read.
    QScrollBar* bar = m_text->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    QStringList text;
    text.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) {
        text.append(Q(line));
    }
    m_text->appendPlainText(text.join(QLatin1Char('\n')));
    if (atEnd) {
        bar->setValue(bar->maximum());
    }
    emit LinesShown();
}

}  // namespace tavrin
