#pragma once

#include <QDialog>

#include "launch/GameEnd.h"
#include "platform/DesktopOpen.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tavrin {

// Tells the player that the game crashed: how it ended, its last output lines (already
// masked) and buttons that open the crash report (when the game wrote one) and the launch
// log with the desktop's viewer. Not modal: the launcher stays usable beside it. Deleted
// when closed.
//
// GUI thread only. `open` is kept by value.
class CrashDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kTitle = "游戏异常退出";
    static constexpr const char* kOpenReport = "打开崩溃报告";
    static constexpr const char* kOpenLog = "打开启动日志";
    static constexpr const char* kClose = "关闭";

    CrashDialog(const GameEnd& end, DesktopOpener open, QWidget* parent = nullptr);

    // The text above the output lines.
    static QString SummaryText(const GameEnd& end);

  private:
    void Open(const std::string& path);

    DesktopOpener m_open;
    QLabel* m_summary = nullptr;
    QLabel* m_openFailed = nullptr;
};

}  // namespace tavrin
