#pragma once

#include "frontend/Scheduler.h"

class QObject;
class QThreadPool;

namespace tavrin {

// The front-end logic's scheduler for one Qt window: workers on `pool` (the global pool when
// null), calls and timers on the GUI thread through `window`, dropped once it is destroyed.
// Lives as a member of that window, declared before the logic that uses it.
class QtScheduler : public Scheduler {
  public:
    QtScheduler(QObject* window, QThreadPool* pool) : m_window(window), m_pool(pool) {}

    void RunOnWorker(std::function<void()> work, std::function<void()> done) override;
    void After(int ms, std::function<void()> call) override;
    void Post(std::function<void()> call) override;

  private:
    QObject* m_window;
    QThreadPool* m_pool;
};

}  // namespace tavrin
