#include "shell/QtScheduler.h"

#include <QMetaObject>
#include <QTimer>

#include "shell/Background.h"

namespace tavrin {

void QtScheduler::RunOnWorker(std::function<void()> work, std::function<void()> done) {
    RunInBackground(m_window, m_pool, std::move(work), std::move(done));
}

// Precise: a coarse timer may end up to 5% early, and each status title is meant to stay up
// for its whole wait.
void QtScheduler::After(int ms, std::function<void()> call) {
    QTimer::singleShot(ms, Qt::PreciseTimer, m_window, std::move(call));
}

void QtScheduler::Post(std::function<void()> call) {
    QMetaObject::invokeMethod(m_window, std::move(call), Qt::QueuedConnection);
}

}  // namespace tavrin
