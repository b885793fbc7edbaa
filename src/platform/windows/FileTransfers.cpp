#include "platform/FileTransfers.h"

#include "platform/HttpTransfer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace tavrin::detail {
namespace {

// A few worker threads, each running one WinHTTP exchange at a time (HttpTransfer.cpp); a
// finished body is handed to the sink on the pool's own thread. A body is held in memory
// until its exchange ends, so a worker holds at most one file.
constexpr int kMaxWorkers = 8;
constexpr std::size_t kMaxFileBytes = 512u * 1024u * 1024u;

struct Finished {
    FileTransferResult result;
    std::string body;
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
    explicit WinHttpTransferPool(int workers) {
        for (int i = 0; i < workers; ++i) {
            m_workers.emplace_back([this] { Work(); });
        }
    }
    ~WinHttpTransferPool() override {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
            m_waiting.clear();
        }
        m_wake.notify_all();
        for (std::thread& worker : m_workers) {
            worker.join();
        }
    }

    bool Add(std::uint64_t id, const FileTransferPlan& plan) override {
        std::lock_guard lock(m_mutex);
        m_live.insert(id);
        m_waiting.push_back({id, plan});
        m_wake.notify_one();
        return true;
    }

    void Remove(std::uint64_t id) override {
        std::lock_guard lock(m_mutex);
        m_live.erase(id);
        std::erase_if(m_waiting, [id](const auto& entry) { return entry.first == id; });
    }

    std::vector<FileTransferResult> Run(int waitMilliseconds,
                                        const FileTransferSink& sink) override {
        std::deque<Finished> finished;
        {
            std::unique_lock lock(m_mutex);
            m_done.wait_for(lock, std::chrono::milliseconds(waitMilliseconds),
                            [this] { return !m_finished.empty(); });
            finished.swap(m_finished);
        }
        std::vector<FileTransferResult> ended;
        for (Finished& entry : finished) {
            {
                std::lock_guard lock(m_mutex);
                if (m_live.erase(entry.result.id) == 0) {
                    continue;  // removed while it ran
                }
            }
            if (entry.result.end == FileTransferEnd::Finished && entry.result.status >= 200 &&
                entry.result.status <= 299 && !entry.body.empty() &&
                !sink(entry.result.id, entry.body)) {
                entry.result.end = FileTransferEnd::Aborted;
            }
            ended.push_back(entry.result);
        }
        return ended;
    }

  private:
    void Work() {
        while (true) {
            std::pair<std::uint64_t, FileTransferPlan> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_closing || !m_waiting.empty(); });
                if (m_closing) {
                    return;
                }
                job = std::move(m_waiting.front());
                m_waiting.pop_front();
            }
            TransferPlan plan;
            plan.url = job.second.url;
            plan.userAgent = job.second.userAgent;
            plan.connectTimeoutSeconds = job.second.connectTimeoutSeconds;
            plan.idleTimeoutSeconds = job.second.stallSeconds;
            plan.trustedCaFile = job.second.trustedCaFile;
            plan.maxBodyBytes = kMaxFileBytes;
            TransferOutcome outcome = RunTransfer(plan);
            Finished entry;
            entry.result.id = job.first;
            entry.result.status = StatusOf(outcome.headerBlock);
            entry.result.retryAfterSeconds = RetryAfterOf(outcome.headerBlock);
            entry.result.end = EndOf(outcome.failure);
            entry.body = std::move(outcome.body);
            {
                std::lock_guard lock(m_mutex);
                m_finished.push_back(std::move(entry));
            }
            m_done.notify_one();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    bool m_closing = false;
    std::deque<std::pair<std::uint64_t, FileTransferPlan>> m_waiting;
    std::deque<Finished> m_finished;
    std::set<std::uint64_t> m_live;
    std::vector<std::thread> m_workers;
};

}  // namespace

Result<std::unique_ptr<FileTransferPool>> OpenFileTransferPool(int maxTransfers) {
    const int workers =
        maxTransfers < 1 ? 1 : (maxTransfers > kMaxWorkers ? kMaxWorkers : maxTransfers);
    return std::unique_ptr<FileTransferPool>(new WinHttpTransferPool(workers));
}

}  // namespace tavrin::detail
