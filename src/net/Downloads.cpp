/*
 * Downloads a list of files concurrently through a file transfer pool, each into a temporary file
 * that is renamed into place only after its size and SHA-1 check out. An Engine keeps waiting
 * Tasks in a queue. Each loop turn starts what the delays, per-host limits and request rates
 * allow, lets the pool run, and streams received bytes through Write into the file and a SHA-1. It
 * then hands each ended transfer to Finish, which renames the file, queues a retry with backoff,
 * moves to the next source or records a failure. Run ends when nothing waits or runs.
 */
#include "net/Downloads.h"

#include "common/Sha1.h"
#include "platform/FileCalls.h"
#include "platform/FileTransfers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>

namespace tavrin {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Upper bound on any retry delay, including one a server asks for with Retry-After.
constexpr std::chrono::seconds kMaxBackoff{30};
// How many failures the final error names one by one; the rest are only counted.
constexpr std::size_t kNamedFailures = 10;
constexpr std::size_t kWriteBuffer = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// "host[:port]" of an http(s) URL; empty when it has none.
std::string HostOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) {
        return {};
    }
    const std::size_t start = scheme + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    std::string host =
        url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t at = host.rfind('@');
    return at == std::string::npos ? host : host.substr(at + 1);
}

// Where one item stands.
struct Task {
    std::size_t item = 0;
    // Index into the item's sources; it rises only through NextSource.
    std::size_t source = 0;
    int attempt = 0;  // tries of the current source so far
    // The clock's epoch by default, so a new task is due at once.
    Clock::time_point notBefore{};
    std::string lastReason;
};

// One running transfer.
struct Active {
    Task task;
    std::string host;
    std::unique_ptr<char[]> buffer;  // the file's; declared first, so it outlives the file
    std::unique_ptr<std::FILE, FileCloser> file;
    Sha1 sha;
    // Bytes written so far, compared with the item's size in Write and in Finish.
    std::uint64_t bytes = 0;
    bool writeFailed = false;
    std::string writeError;
    // Set when the body ran past the known size; Finish then reports a size mismatch instead of
    // retrying the transfer.
    bool tooLong = false;
};

class Engine {
  public:
    Engine(const std::vector<DownloadItem>& items, const DownloadOptions& options)
        : m_items(items), m_options(options) {
        // E.g. 0 becomes 1 and 100 becomes kMaxDownloadThreads. Every item starts queued on its
        // first source, and unknown sizes add 0 to bytesTotal.
        m_maxTransfers = std::clamp(options.maxTransfers, 1, kMaxDownloadThreads);
        for (std::size_t i = 0; i < items.size(); ++i) {
            Task task;
            task.item = i;
            m_waiting.push_back(std::move(task));
            m_progress.bytesTotal += items[i].size;
        }
        m_progress.filesTotal = items.size();
    }

    Result<void> Run() {
        Result<std::unique_ptr<detail::FileTransferPool>> pool =
            detail::OpenFileTransferPool(m_maxTransfers);
        if (!pool) {
            return pool.GetError();
        }
        m_pool = std::move(pool).Value();
        // Routes each piece of a body, by transfer id, to Write.
        const detail::FileTransferSink sink = [this](std::uint64_t id, std::string_view bytes) {
            return Write(id, bytes);
        };
        Clock::time_point lastReport{};
        while (!m_waiting.empty() || !m_active.empty()) {
            // Checked once per turn, so a cancel takes effect at the latest after one pool run.
            if (m_options.cancel != nullptr && m_options.cancel->load()) {
                return Cancel();
            }
            StartWhatMay();
            for (const detail::FileTransferResult& ended : m_pool->Run(50, sink)) {
                Finish(ended);
            }
            // Progress goes out at most every 250 ms, and once more after the loop so the caller
            // sees the final counts.
            if (Clock::now() - lastReport > std::chrono::milliseconds(250)) {
                lastReport = Clock::now();
                Report();
            }
        }
        Report();
        m_pool.reset();
        if (m_failures.empty()) {
            return {};
        }
        std::string message = std::to_string(m_failures.size()) + " of " +
                              std::to_string(m_items.size()) + " files could not be downloaded:";
        // With 12 failures out of 40 the message names the first 10 and ends with '... and 2
        // more'.
        for (std::size_t i = 0; i < m_failures.size() && i < kNamedFailures; ++i) {
            message += "\n  " + m_failures[i];
        }
        if (m_failures.size() > kNamedFailures) {
            message +=
                "\n  ... and " + std::to_string(m_failures.size() - kNamedFailures) + " more";
        }
        return MakeError(message);
    }

  private:
    // Scans the whole queue in order, skipping tasks that are not due or whose host is at a limit,
    // until the active count reaches m_maxTransfers. erase returns the following task, so the scan
    // goes on after each start.
    void StartWhatMay() {
        const Clock::time_point now = Clock::now();
        for (auto it = m_waiting.begin();
             it != m_waiting.end() && m_active.size() < static_cast<std::size_t>(m_maxTransfers);) {
            const DownloadItem& item = m_items[it->item];
            const std::string& url = item.sources[it->source].url;
            const std::string host = HostOf(url);
            // RateAllows comes last because it records a start whenever it allows one; evaluated
            // first, it would count tasks that the other checks then hold back.
            if (it->notBefore > now || m_perHost[host] >= m_options.maxPerHost ||
                !RateAllows(host, now)) {
                ++it;
                continue;
            }
            Task task = *it;
            it = m_waiting.erase(it);
            Start(std::move(task), host, now);
        }
    }

    // Keeps, for each host listed in requestsPerSecond, the start times of the last second and
    // drops older ones. With perSecond 20, a 21st start within one second is refused until the
    // oldest is a second old. Hosts not listed are never limited.
    bool RateAllows(const std::string& host, Clock::time_point now) {
        for (const auto& [limited, perSecond] : m_options.requestsPerSecond) {
            if (limited != host) {
                continue;
            }
            std::deque<Clock::time_point>& starts = m_starts[host];
            while (!starts.empty() && now - starts.front() >= std::chrono::seconds(1)) {
                starts.pop_front();
            }
            if (starts.size() >= static_cast<std::size_t>(perSecond)) {
                return false;
            }
            starts.push_back(now);
        }
        return true;
    }

    void Start(Task task, const std::string& host, Clock::time_point) {
        const DownloadItem& item = m_items[task.item];
        const std::string temporary = DownloadTemporaryPath(item.path);
        std::error_code error;
        // A failure to create the directory is not reported here; it shows up as the open below
        // failing.
        fs::create_directories(FilesystemPath(item.path).parent_path(), error);
        std::unique_ptr<std::FILE, FileCloser> file(OpenFileStream(temporary, "wb"));
        if (!file) {
            Fail(task.item, "cannot write " + temporary + ": " + std::strerror(errno));
            return;
        }
        // Bodies arrive in pieces of up to a few hundred KiB: a buffer of this size writes
        // them in few calls without holding much per transfer.
        // (The C library takes the size only with a buffer of the caller's.)
        auto buffer = std::make_unique<char[]>(kWriteBuffer);
        std::setvbuf(file.get(), buffer.get(), _IOFBF, kWriteBuffer);
        // Ids start at 1 and are never reused, so a result for an id no longer in m_active is
        // ignored by Finish.
        const std::uint64_t id = ++m_nextId;
        detail::FileTransferPlan plan;
        plan.url = item.sources[task.source].url;
        plan.userAgent = m_options.userAgent;
        plan.trustedCaFile = m_options.trustedCaFile;
        plan.stallSeconds = m_options.stallSeconds;
        // The transfer is registered and its host counted before Add, so a refusal can go through
        // Finish, which undoes both and moves the task to its next source.
        Active& active = m_active[id];
        active.task = std::move(task);
        active.host = host;
        active.buffer = std::move(buffer);
        active.file = std::move(file);
        ++m_perHost[host];
        if (!m_pool->Add(id, plan)) {
            detail::FileTransferResult refused;
            refused.id = id;
            refused.end = detail::FileTransferEnd::Refused;
            Finish(refused);
        }
    }

    // Returns false on an unknown id, on a body longer than a known size, or on a short write.
    // Example: 900 bytes held plus a 200-byte piece against a size of 1000. The last two cases
    // leave a flag for Finish, and only written bytes feed the SHA-1 and the counters.
    bool Write(std::uint64_t id, std::string_view bytes) {
        auto found = m_active.find(id);
        if (found == m_active.end()) {
            return false;
        }
        Active& active = found->second;
        const DownloadItem& item = m_items[active.task.item];
        if (item.size > 0 && active.bytes + bytes.size() > item.size) {
            active.tooLong = true;  // more than the file holds: not this file
            return false;
        }
        if (std::fwrite(bytes.data(), 1, bytes.size(), active.file.get()) != bytes.size()) {
            active.writeFailed = true;
            active.writeError = std::strerror(errno);
            return false;
        }
        active.sha.Update(bytes);
        active.bytes += bytes.size();
        m_progress.bytesDone += bytes.size();
        m_recentBytes += bytes.size();
        return true;
    }

    // The file is closed first because a close can fail on buffered data, and that counts as a
    // write failure. A 2xx body, or one that ran too long, is checked for size and then SHA-1 and
    // renamed into place; a mismatch moves to the next source.
    void Finish(const detail::FileTransferResult& ended) {
        auto found = m_active.find(ended.id);
        if (found == m_active.end()) {
            return;
        }
        Active active = std::move(found->second);
        m_active.erase(found);
        --m_perHost[active.host];
        const DownloadItem& item = m_items[active.task.item];
        const std::string temporary = DownloadTemporaryPath(item.path);
        bool closed = std::fclose(active.file.release()) == 0;
        if (!closed && !active.writeFailed) {
            active.writeFailed = true;
            active.writeError = std::strerror(errno);
        }
        // Bytes that do not become the file leave the byte count again.
        auto forget = [&] {
            // std::min keeps bytesDone from wrapping below zero.
            m_progress.bytesDone -= std::min(m_progress.bytesDone, active.bytes);
            RemoveFile(temporary);
        };
        Task task = std::move(active.task);
        if (active.writeFailed) {
            forget();
            Fail(task.item, "cannot write " + temporary + ": " + active.writeError);
            return;
        }
        const bool success = ended.end == detail::FileTransferEnd::Finished &&
                             ended.status >= 200 && ended.status <= 299;
        if (success || active.tooLong) {
            const std::string received = active.sha.FinishHex();
            std::string fault;
            // A known size is checked before the SHA-1, so a short body is reported as a size
            // mismatch, not a checksum mismatch.
            if (active.tooLong || (item.size > 0 && active.bytes != item.size)) {
                fault = "size mismatch: expected " + std::to_string(item.size) +
                        " bytes, received " +
                        (active.tooLong ? "more" : std::to_string(active.bytes));
            } else if (!item.sha1.empty() && received != item.sha1) {
                fault = "checksum mismatch: expected SHA-1 " + item.sha1 + ", received " + received;
            }
            if (fault.empty()) {
                if (!RenameReplacing(temporary, item.path)) {
                    const std::string why = std::strerror(errno);
                    forget();
                    Fail(task.item, "cannot put " + item.path + " in place: " + why);
                    return;
                }
                ++m_progress.filesDone;
                return;
            }
            forget();
            NextSource(std::move(task), fault);
            return;
        }
        forget();
        const bool mirror = item.sources[task.source].mirror;
        // The server answered, but with a status outside 2xx.
        if (ended.end == detail::FileTransferEnd::Finished) {
            const std::string reason = "HTTP status " + std::to_string(ended.status) + " from " +
                                       item.sources[task.source].url;
            // A 429 or a non-mirror's 5xx is retried on the same source, waiting as its
            // Retry-After says when one was given.
            if (ended.status == 429 || (ended.status >= 500 && !mirror)) {
                Retry(std::move(task), reason, ended.retryAfterSeconds);
            } else {
                NextSource(std::move(task), reason);  // another 4xx, or a mirror's 5xx
            }
            return;
        }
        // Indexed by the end value, so this order has to follow FileTransferEnd.
        static const char* const kEnds[] = {"finished",   "cannot connect", "stalled",
                                            "broken off", "refused",        "stopped"};
        const std::string reason = std::string(kEnds[static_cast<int>(ended.end)]) + " at " +
                                   item.sources[task.source].url;
        // A refused transfer moves to the next source; a failed connect, a stall or a broken body
        // is retried on the same one with computed backoff (-1).
        if (ended.end == detail::FileTransferEnd::Refused) {
            NextSource(std::move(task), reason);
        } else {
            Retry(std::move(task), reason, -1);
        }
    }

    // With firstBackoff 500 ms and 4 attempts per source the waits are 0.5 s, 1 s and 2 s, and the
    // fourth failure moves to the next source. The shift stops at 10, and every wait, Retry-After
    // included, at kMaxBackoff.
    void Retry(Task task, const std::string& reason, long retryAfterSeconds) {
        task.lastReason = reason;
        if (++task.attempt >= m_options.attemptsPerSource) {
            NextSource(std::move(task), reason);
            return;
        }
        auto wait = m_options.firstBackoff * (1 << std::min(task.attempt - 1, 10));
        if (retryAfterSeconds >= 0) {
            wait = std::chrono::seconds(retryAfterSeconds);
        }
        task.notBefore = Clock::now() + std::min<Clock::duration>(wait, kMaxBackoff);
        m_waiting.push_back(std::move(task));
    }

    // After the last source the item fails with that source's reason; otherwise the next source
    // starts with a fresh attempt count and is due at once.
    void NextSource(Task task, const std::string& reason) {
        if (task.source + 1 >= m_items[task.item].sources.size()) {
            Fail(task.item, reason);
            return;
        }
        ++task.source;
        task.attempt = 0;
        task.notBefore = {};
        m_waiting.push_back(std::move(task));
    }

    void Fail(std::size_t item, const std::string& reason) {
        m_failures.push_back(m_items[item].path + ": " + reason);
    }

    // Each running transfer is dropped from the pool and its file closed before the temporary file
    // is removed. Waiting tasks hold no open file, since Finish already removed theirs.
    Result<void> Cancel() {
        for (auto& [id, active] : m_active) {
            m_pool->Remove(id);
            active.file.reset();
            RemoveFile(DownloadTemporaryPath(m_items[active.task.item].path));
        }
        m_active.clear();
        m_pool.reset();
        return MakeError("the download was cancelled");
    }

    // bytesPerSecond is refreshed only once a second or more has passed, as the bytes since the
    // last refresh divided by the elapsed time; calls in between report the previous value.
    void Report() {
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - m_speedSince).count();
        if (seconds >= 1.0) {
            m_progress.bytesPerSecond = static_cast<double>(m_recentBytes) / seconds;
            m_recentBytes = 0;
            m_speedSince = now;
        }
        if (m_options.progress) {
            m_options.progress(m_progress);
        }
    }

    const std::vector<DownloadItem>& m_items;
    const DownloadOptions& m_options;
    int m_maxTransfers = 1;
    std::unique_ptr<detail::FileTransferPool> m_pool;
    std::deque<Task> m_waiting;
    // Keyed by transfer id: the transfers started and not yet finished.
    std::map<std::uint64_t, Active> m_active;
    // Running transfers per host; raised in Start, lowered in Finish.
    std::map<std::string, int> m_perHost;
    std::map<std::string, std::deque<Clock::time_point>> m_starts;
    std::vector<std::string> m_failures;
    std::uint64_t m_nextId = 0;
    DownloadProgress m_progress;
    // Bytes written since m_speedSince, the start of the current speed window.
    std::uint64_t m_recentBytes = 0;
    Clock::time_point m_speedSince = Clock::now();
};

}  // namespace

std::string DownloadTemporaryPath(const std::string& path) {
    // A fixed name: a run that was killed leaves at most this one file, which the next run
    // overwrites; it never carries the final name.
    return path + ".tavrin-part";
}

// With no items it succeeds without opening a transfer pool.
Result<void> DownloadFiles(const std::vector<DownloadItem>& items, const DownloadOptions& options) {
    if (items.empty()) {
        return {};
    }
    return Engine(items, options).Run();
}

}  // namespace tavrin
