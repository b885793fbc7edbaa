#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace tavrin {

// Where the front-end logic runs its work and its waits. Each window's view supplies one, bound
// to that window: once the window has gone, nothing it was asked to call is called any more.
//
// What a view must do:
// - RunOnWorker: run `work` on a worker thread (never the UI thread), then `done` on the UI
//   thread. Called on the UI thread.
// - After: call `call` on the UI thread once `ms` milliseconds have passed, never earlier (a
//   precise timer: each status title stays up for its whole wait). Called on the UI thread.
// - Post: call `call` on the UI thread soon. May be called from any thread.
class Scheduler {
  public:
    virtual ~Scheduler() = default;
    virtual void RunOnWorker(std::function<void()> work, std::function<void()> done) = 0;
    virtual void After(int ms, std::function<void()> call) = 0;
    virtual void Post(std::function<void()> call) = 0;
};

// Runs `work` on a worker and hands its result to `deliver` on the UI thread.
template <typename Work, typename Deliver>
void RunInBackground(Scheduler& scheduler, Work work, Deliver deliver) {
    using Value = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Value>) {
        scheduler.RunOnWorker(std::move(work), std::move(deliver));
    } else {
        auto result = std::make_shared<std::optional<Value>>();
        scheduler.RunOnWorker(
            [result, work = std::move(work)]() mutable { result->emplace(work()); },
            [result, deliver = std::move(deliver)]() mutable {
                if (result->has_value()) {
                    deliver(std::move(**result));
                }
            });
    }
}

// Lets a logic object drop the calls that arrive after it has gone: callbacks check the
// token on the UI thread, where the object is also destroyed.
class LifeToken {
  public:
    // `call` wrapped so that it does nothing once this token is destroyed.
    template <typename Call>
    auto Guard(Call call) const {
        return [alive = std::weak_ptr<const char>(m_alive),
                call = std::move(call)](auto&&... args) mutable {
            if (alive.lock()) {
                call(std::forward<decltype(args)>(args)...);
            }
        };
    }

  private:
    std::shared_ptr<const char> m_alive = std::make_shared<const char>('\0');
};

// Lets threads that may outlive a logic object (a launch road still running on a worker when
// the window closes) post to its scheduler: once the logic has closed the box, their posts
// are dropped instead of reaching a scheduler that may be gone. Shared by pointer.
class PostBox {
  public:
    explicit PostBox(Scheduler& scheduler) : m_scheduler(&scheduler) {}

    // Any thread.
    void Post(std::function<void()> call) {
        std::lock_guard lock(m_mutex);
        if (m_scheduler != nullptr) {
            m_scheduler->Post(std::move(call));
        }
    }
    // Called by the owner before its scheduler goes.
    void Close() {
        std::lock_guard lock(m_mutex);
        m_scheduler = nullptr;
    }

  private:
    std::mutex m_mutex;
    Scheduler* m_scheduler;
};

}  // namespace tavrin
