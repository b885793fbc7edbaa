#include "platform/FileTransfers.h"

#include "platform/HttpTransfer.h"
#include "platform/windows/StreamedTransfer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tavrin::detail {
namespace {

// A few worker threads, each running one WinHTTP exchange at a time (HttpTransfer.cpp). The
// body is handed on as it arrives: a worker queues its pieces, and the pool's own thread gives
// them to the sink, which writes them to disk. A worker whose queue is full waits, so a
// transfer holds at most kMostQueuedBytes in memory whatever the file's size.
constexpr int kMaxWorkers = 8;
constexpr std::size_t kMaxFileBytes = 512u * 1024u * 1024u;
constexpr std::size_t kMostQueuedBytes = 1024u * 1024u;

bool IsSuccess(int status) {
    return status >= 200 && status <= 299;
}

// One transfer, between the pool's thread and the worker that runs it; guarded by the pool's
// mutex.
struct Transfer {
    std::uint64_t id = 0;
    FileTransferPlan plan;
    std::deque<std::string> pieces;  // body bytes not yet given to the sink
    std::size_t queuedBytes = 0;
    bool dropped = false;  // removed, stopped by the sink, or the pool closed: the worker stops
    bool ended = false;    // the exchange is over; `result` holds how, and no piece follows
    FileTransferResult result;
};

// What the pool and its workers share. Workers keep it alive: a pool that closes does not
// wait for an exchange that waits for a stalled server (the stall time-out ends it later).
struct PoolState {
    std::mutex mutex;
    std::condition_variable work;  // a transfer waits for a worker, or the pool closes
    std::condition_variable news;  // pieces or an end for the pool's thread
    std::condition_variable room;  // a queue was emptied, or a transfer dropped
    bool closing = false;
    std::deque<std::shared_ptr<Transfer>> waiting;
    std::map<std::uint64_t, std::shared_ptr<Transfer>> live;  // added, not yet ended or removed
};

int StatusOf(const std::string& headerBlock) {
    const std::size_t blank = headerBlock.find(' ');
    int status = 0;
    for (std::size_t i = blank + 1; blank != std::string::npos && i < headerBlock.size() &&
                                    i < blank + 4 && headerBlock[i] >= '0' && headerBlock[i] <= '9';
         ++i) {
        status = status * 10 + (headerBlock[i] - '0');
    }
    return status;
}

long RetryAfterOf(const std::string& headerBlock) {
    std::size_t start = 0;
    while (start < headerBlock.size()) {
        std::size_t end = headerBlock.find('\n', start);
        if (end == std::string::npos) {
            end = headerBlock.size();
        }
        if (long seconds =
                RetryAfterSeconds(std::string_view(headerBlock).substr(start, end - start));
            seconds >= 0) {
            return seconds;
        }
        start = end + 1;
    }
    return -1;
}

FileTransferEnd EndOf(TransferFailure failure) {
    switch (failure) {
        case TransferFailure::None:
            return FileTransferEnd::Finished;
        case TransferFailure::Connect:
        case TransferFailure::Send:
        case TransferFailure::Platform:
        case TransferFailure::Session:
            return FileTransferEnd::Connect;
        case TransferFailure::Url:
            return FileTransferEnd::Refused;
        case TransferFailure::NoResponse:
        case TransferFailure::Read:
            return FileTransferEnd::Cut;
        default:
            return FileTransferEnd::Refused;
    }
}

class WinHttpTransferPool final : public FileTransferPool {
  public:
    explicit WinHttpTransferPool(int workers) : m_state(std::make_shared<PoolState>()) {
        for (int i = 0; i < workers; ++i) {
            std::thread(Work, m_state).detach();
        }
    }
    ~WinHttpTransferPool() override {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->closing = true;
            m_state->waiting.clear();
            for (auto& [id, transfer] : m_state->live) {
                transfer->dropped = true;
            }
            m_state->live.clear();
        }
        m_state->work.notify_all();
        m_state->room.notify_all();
    }

    bool Add(std::uint64_t id, const FileTransferPlan& plan) override {
        auto transfer = std::make_shared<Transfer>();
        transfer->id = id;
        transfer->plan = plan;
        std::lock_guard lock(m_state->mutex);
        m_state->live[id] = transfer;
        m_state->waiting.push_back(std::move(transfer));
        m_state->work.notify_one();
        return true;
    }

    void Remove(std::uint64_t id) override {
        std::lock_guard lock(m_state->mutex);
        auto found = m_state->live.find(id);
        if (found == m_state->live.end()) {
            return;
        }
        found->second->dropped = true;
        std::erase(m_state->waiting, found->second);
        m_state->live.erase(found);
        m_state->room.notify_all();
    }

    std::vector<FileTransferResult> Run(int waitMilliseconds,
                                        const FileTransferSink& sink) override {
        // What arrived, taken under the lock and handed on outside it.
        struct Arrived {
            std::shared_ptr<Transfer> transfer;
            std::deque<std::string> pieces;
            bool ended = false;
        };
        std::vector<Arrived> arrived;
        {
            std::unique_lock lock(m_state->mutex);
            auto hasNews = [this] {
                for (const auto& [id, transfer] : m_state->live) {
                    if (!transfer->pieces.empty() || transfer->ended) {
                        return true;
                    }
                }
                return false;
            };
            m_state->news.wait_for(lock, std::chrono::milliseconds(waitMilliseconds), hasNews);
            for (const auto& [id, transfer] : m_state->live) {
                if (!transfer->pieces.empty() || transfer->ended) {
                    // The end is set after the last piece: taken together, nothing is missed.
                    arrived.push_back({transfer, std::move(transfer->pieces), transfer->ended});
                    transfer->pieces.clear();
                    transfer->queuedBytes = 0;
                }
            }
        }
        m_state->room.notify_all();

        std::vector<FileTransferResult> ended;
        for (Arrived& entry : arrived) {
            const std::uint64_t id = entry.transfer->id;
            bool stopped = false;
            for (const std::string& piece : entry.pieces) {
                if (!sink(id, piece)) {
                    stopped = true;
                    break;
                }
            }
            std::lock_guard lock(m_state->mutex);
            if (m_state->live.count(id) == 0) {
                continue;  // removed meanwhile (by the sink's owner)
            }
            if (stopped) {
                // Ends now; the worker stops at its next piece.
                entry.transfer->dropped = true;
                m_state->live.erase(id);
                m_state->room.notify_all();
                FileTransferResult result;
                result.id = id;
                result.end = FileTransferEnd::Aborted;
                result.status = entry.transfer->result.status;
                ended.push_back(result);
            } else if (entry.ended) {
                m_state->live.erase(id);
                ended.push_back(entry.transfer->result);
            }
        }
        return ended;
    }

  private:
    static void Work(std::shared_ptr<PoolState> state) {
        while (true) {
            std::shared_ptr<Transfer> transfer;
            {
                std::unique_lock lock(state->mutex);
                state->work.wait(lock, [&] { return state->closing || !state->waiting.empty(); });
                if (state->closing) {
                    return;
                }
                transfer = std::move(state->waiting.front());
                state->waiting.pop_front();
            }
            Exchange(*state, transfer);
        }
    }

    static void Exchange(PoolState& state, const std::shared_ptr<Transfer>& transfer) {
        TransferPlan plan;
        plan.url = transfer->plan.url;
        plan.userAgent = transfer->plan.userAgent;
        plan.connectTimeoutSeconds = transfer->plan.connectTimeoutSeconds;
        plan.idleTimeoutSeconds = transfer->plan.stallSeconds;
        plan.trustedCaFile = transfer->plan.trustedCaFile;
        plan.maxBodyBytes = kMaxFileBytes;
        auto queue = [&state, &transfer](const std::string& headerBlock, std::string_view bytes) {
            std::unique_lock lock(state.mutex);
            if (!IsSuccess(StatusOf(headerBlock))) {
                return !transfer->dropped;  // another status's body is read, not kept
            }
            state.room.wait(lock, [&] {
                return transfer->dropped || transfer->queuedBytes < kMostQueuedBytes;
            });
            if (transfer->dropped) {
                return false;
            }
            transfer->pieces.emplace_back(bytes);
            transfer->queuedBytes += bytes.size();
            state.news.notify_one();
            return true;
        };
        const TransferOutcome outcome = RunStreamedTransfer(plan, queue);
        std::lock_guard lock(state.mutex);
        transfer->result.id = transfer->id;
        transfer->result.status = StatusOf(outcome.headerBlock);
        transfer->result.retryAfterSeconds = RetryAfterOf(outcome.headerBlock);
        transfer->result.end = EndOf(outcome.failure);
        transfer->ended = true;
        state.news.notify_one();
    }

    std::shared_ptr<PoolState> m_state;
};

}  // namespace

Result<std::unique_ptr<FileTransferPool>> OpenFileTransferPool(int maxTransfers) {
    const int workers =
        maxTransfers < 1 ? 1 : (maxTransfers > kMaxWorkers ? kMaxWorkers : maxTransfers);
    return std::unique_ptr<FileTransferPool>(new WinHttpTransferPool(workers));
}

}  // namespace tavrin::detail
