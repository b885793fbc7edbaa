/*
 * Filters progress reports under one mutex and posts those that pass to the UI thread, where each
 * is shown unless Stop came first.
 */
#include "frontend/ProgressThrottle.h"

#include <utility>

#include "frontend/FileStep.h"

namespace tavrin {

ProgressThrottle::ProgressThrottle(std::shared_ptr<PostBox> postBox,
                                   std::function<void(const DownloadProgress& progress)> show,
                                   Clock clock)
    : m_postBox(std::move(postBox)), m_show(std::move(show)), m_clock(std::move(clock)) {}

void ProgressThrottle::Report(const DownloadProgress& progress) {
    const auto now = m_clock();
    std::lock_guard lock(m_mutex);
    // A report counts as the last once filesDone reaches filesTotal. For example, 10 of 10 passes
    // only 100 ms after the previous post, unless its figures match that post.
    const bool last = progress.filesDone >= progress.filesTotal;
    const bool pauseOver =
        !m_posted || now - m_postedAt >= std::chrono::milliseconds(kProgressEveryMs);
    const bool sameFigures =
        m_posted && ProgressFigures(progress) == ProgressFigures(m_postedProgress);
    if (m_stopped || sameFigures || !(pauseOver || last)) {
        return;
    }
    m_posted = true;
    m_postedAt = now;
    m_postedProgress = progress;
    // The task holds the throttle by shared pointer, so it stays alive until the call runs. Stop
    // is checked again there.
    m_postBox->Post([self = shared_from_this(), progress] {
        {
            std::lock_guard lock(self->m_mutex);
            if (self->m_stopped) {
                return;
            }
        }
        self->m_show(progress);
    });
}

void ProgressThrottle::Stop() {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
}

}  // namespace tavrin
