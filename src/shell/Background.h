#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>
#include <utility>

namespace tavrin {

// Runs `work` on a thread of `pool` and then `deliver(result)` on `receiver`'s thread (the
// GUI thread for a window). The worker never touches `receiver`: when the receiver is gone
// before the work ends, the result is dropped and nothing else happens. `work` must only
// use what it captured by value (or objects that outlive the pool's threads).
template <typename Work, typename Deliver>
void RunInBackground(QObject* receiver, QThreadPool* pool, Work work, Deliver deliver) {
    using Value = std::invoke_result_t<Work>;
    auto* watcher = new QFutureWatcher<Value>(receiver);
    QObject::connect(watcher, &QFutureWatcher<Value>::finished, receiver,
                     [watcher, deliver = std::move(deliver)]() mutable {
                         if constexpr (std::is_void_v<Value>) {
                             deliver();
                         } else {
                             deliver(watcher->future().result());
                         }
                         watcher->deleteLater();
                     });
    watcher->setFuture(
        QtConcurrent::run(pool != nullptr ? pool : QThreadPool::globalInstance(), std::move(work)));
}

}  // namespace tavrin
