#pragma once

#include <QDialog>

#include "frontend/CrashReport.h"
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
    static constexpr const char* kTitle = kCrashTitle;
    static constexpr const char* kOpenReport = kCrashOpenReport;
    static constexpr const char* kOpenLog = kCrashOpenLog;
    static constexpr const char* kClose = kCrashClose;

    CrashDialog(const CrashReport& report, DesktopOpener open, QWidget* parent = nullptr);
    CrashDialog(const GameEnd& end, DesktopOpener open, QWidget* parent = nullptr)
        : CrashDialog(MakeCrashReport(end), std::move(open), parent) {}

  private:
    void Open(const std::string& path);

    DesktopOpener m_open;
    QLabel* m_summary = nullptr;
    QLabel* m_openFailed = nullptr;
};

}  // namespace tavrin
