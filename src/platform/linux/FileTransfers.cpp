/*
 * Runs many HTTP and HTTPS downloads at once on one libcurl multi handle and streams each
 * successful body to a sink given by the caller. Add configures one easy handle per id and
 * registers it; each Run drives all transfers for about one wait period, passes 2xx body bytes to
 * the sink, and returns and removes every transfer that ended. Per-transfer state lives in a map
 * of Transfer records whose addresses libcurl holds as header, write and private data. The sink
 * pointer is set only for the length of one Run.
 */
#include "platform/FileTransfers.h"

#include "common/Text.h"
#include "platform/linux/CurlLibrary.h"

#include <map>

namespace tavrin::detail {
namespace {

constexpr long kReceiveBuffer = 256 * 1024;

struct Transfer {
    std::uint64_t id = 0;
    CURL* easy = nullptr;
    int status = 0;  // of the response whose headers are being read
    // Seconds from a Retry-After header of the current response, or -1 when none was read.
    long retryAfter = -1;
    // Set when the sink refused data or was absent; EndOf then reports Aborted whatever libcurl's
    // code says.
    bool aborted = false;
    const FileTransferSink* sink = nullptr;  // set while Run() runs
};

// Every status line begins a new response, such as after a redirect or a 1xx, so status and
// Retry-After restart; e.g. "HTTP/1.1 404 Not Found" yields 404.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (StartsWith(line, "HTTP/")) {
        const std::size_t blank = line.find(' ');
        transfer->status = 0;
        // Reads at most three digits after the first blank and stops at a non-digit; a line
        // without a blank leaves the status at 0.
        for (std::size_t i = blank + 1; blank != std::string_view::npos && i < line.size() &&
                                        i < blank + 4 && line[i] >= '0' && line[i] <= '9';
             ++i) {
            transfer->status = transfer->status * 10 + (line[i] - '0');
        }
        transfer->retryAfter = -1;
    } else if (long seconds = RetryAfterSeconds(line); seconds >= 0) {
        transfer->retryAfter = seconds;
    }
    return line.size();
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    // Only a successful final response is a file; an error page is read and dropped.
    if (transfer->status < 200 || transfer->status > 299) {
        return length;
    }
    // Body bytes arriving with no sink attached end the transfer just as a refusal does.
    if (transfer->sink == nullptr ||
        !(*transfer->sink)(transfer->id, std::string_view(data, length))) {
        transfer->aborted = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    return length;
}

class CurlTransferPool final : public FileTransferPool {
  public:
    explicit CurlTransferPool(CURLM* multi) : m_multi(multi) {}
    // Each easy handle leaves the multi handle before it is cleaned up, and the multi handle is
    // cleaned up last.
    ~CurlTransferPool() override {
        for (auto& [id, transfer] : m_transfers) {
            Curl().multiRemove(m_multi, transfer.easy);
            Curl().easyCleanup(transfer.easy);
        }
        Curl().multiCleanup(m_multi);
    }

    bool Add(std::uint64_t id, const FileTransferPlan& plan) override {
        CURL* easy = Curl().easyInit();
        if (easy == nullptr) {
            return false;
        }
        // The record exists before any option is set because the callbacks and CURLINFO_PRIVATE
        // are given its address.
        Transfer& transfer = m_transfers[id];
        transfer.id = id;
        transfer.easy = easy;
        const auto set = [easy](CURLoption option, auto value) {
            return Curl().easySetopt(easy, option, value) == CURLE_OK;
        };
        // Options apply in order and stop at the first failure; an empty proxy string turns proxy
        // use off, environment proxies included, and the last step registers the handle with the
        // multi handle.
        const bool ok =
            set(CURLOPT_NOSIGNAL, 1L) && set(CURLOPT_URL, plan.url.c_str()) &&
            set(CURLOPT_PROTOCOLS_STR, "http,https") &&
            set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https") && set(CURLOPT_FOLLOWLOCATION, 1L) &&
            set(CURLOPT_MAXREDIRS, 10L) &&
            // HTTP/2 where the server offers it over TLS; plain HTTP stays 1.1.
            set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS)) &&
            set(CURLOPT_PIPEWAIT, 1L) && set(CURLOPT_SSL_VERIFYPEER, 1L) &&
            set(CURLOPT_SSL_VERIFYHOST, 2L) && set(CURLOPT_PROXY, "") &&
            (plan.trustedCaFile.empty() || set(CURLOPT_CAINFO, plan.trustedCaFile.c_str())) &&
            set(CURLOPT_USERAGENT, plan.userAgent.c_str()) &&
            set(CURLOPT_CONNECTTIMEOUT, plan.connectTimeoutSeconds) &&
            // Larger reads than the default 16 KiB: fewer calls and callbacks per megabyte.
            set(CURLOPT_BUFFERSIZE, kReceiveBuffer) &&
            // A stall: fewer than one byte a second for stallSeconds.
            set(CURLOPT_LOW_SPEED_LIMIT, 1L) && set(CURLOPT_LOW_SPEED_TIME, plan.stallSeconds) &&
            set(CURLOPT_HEADERFUNCTION, &OnHeader) && set(CURLOPT_HEADERDATA, &transfer) &&
            set(CURLOPT_WRITEFUNCTION, &OnBody) && set(CURLOPT_WRITEDATA, &transfer) &&
            set(CURLOPT_PRIVATE, static_cast<void*>(&transfer)) &&
            Curl().multiAdd(m_multi, easy) == CURLM_OK;
        // The record is erased with its handle, so no record is left pointing at a freed handle.
        if (!ok) {
            Curl().easyCleanup(easy);
            m_transfers.erase(id);
        }
        return ok;
    }

    void Remove(std::uint64_t id) override {
        auto found = m_transfers.find(id);
        if (found == m_transfers.end()) {
            return;
        }
        Curl().multiRemove(m_multi, found->second.easy);
        Curl().easyCleanup(found->second.easy);
        m_transfers.erase(found);
    }

    std::vector<FileTransferResult> Run(int waitMilliseconds,
                                        const FileTransferSink& sink) override {
        // Callbacks run only inside the perform calls below, so the sink is attached just for this
        // call.
        for (auto& [id, transfer] : m_transfers) {
            transfer.sink = &sink;
        }
        int running = 0;
        // One perform, then at most one poll of waitMilliseconds and a second perform, so a call
        // returns after about one wait even when nothing finishes.
        Curl().multiPerform(m_multi, &running);
        if (running > 0) {
            Curl().multiPoll(m_multi, nullptr, 0, waitMilliseconds, nullptr);
            Curl().multiPerform(m_multi, &running);
        }
        std::vector<FileTransferResult> ended;
        int queued = 0;
        // Each CURLMSG_DONE names its easy handle; the record is found again through the pointer
        // stored as CURLINFO_PRIVATE.
        while (CURLMsg* message = Curl().multiInfoRead(m_multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            void* user = nullptr;
            Curl().easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &user);
            auto* transfer = static_cast<Transfer*>(user);
            FileTransferResult result;
            result.id = transfer->id;
            result.status = transfer->status;
            result.retryAfterSeconds = transfer->retryAfter;
            result.end = EndOf(message->data.result, *transfer);
            ended.push_back(result);
        }
        // Ended transfers are removed only after all messages have been read, freeing both their
        // handles and their records.
        for (const FileTransferResult& result : ended) {
            Remove(result.id);
        }
        for (auto& [id, transfer] : m_transfers) {
            // Clears the pointer, which would otherwise dangle once the caller's sink goes away.
            transfer.sink = nullptr;
        }
        return ended;
    }

  private:
    static FileTransferEnd EndOf(CURLcode code, const Transfer& transfer) {
        if (transfer.aborted) {
            return FileTransferEnd::Aborted;
        }
        switch (code) {
            case CURLE_OK:
                return FileTransferEnd::Finished;
            case CURLE_OPERATION_TIMEDOUT:
                // A time-out before any status line is classed Connect; once a status was read it
                // is Stalled, e.g. the low-speed limit of one byte a second being missed.
                return transfer.status == 0 ? FileTransferEnd::Connect : FileTransferEnd::Stalled;
            case CURLE_COULDNT_RESOLVE_HOST:
            case CURLE_COULDNT_CONNECT:
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_PEER_FAILED_VERIFICATION:
                return FileTransferEnd::Connect;
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_URL_MALFORMAT:
            case CURLE_TOO_MANY_REDIRECTS:
                return FileTransferEnd::Refused;
            default:
                // Any other libcurl error, such as a dropped connection, is Cut.
                return FileTransferEnd::Cut;
        }
    }

    CURLM* m_multi;
    std::map<std::uint64_t, Transfer> m_transfers;  // node-stable: libcurl holds pointers
};

}  // namespace

// maxTransfers caps the total connections; with multiplexing, HTTP/2 transfers to one host can
// share a single connection.
Result<std::unique_ptr<FileTransferPool>> OpenFileTransferPool(int maxTransfers) {
    if (!LoadCurlLibrary()) {
        return MakeError("the system's HTTP library (libcurl.so.4) cannot be loaded");
    }
    CURLM* multi = Curl().multiInit();
    if (multi == nullptr) {
        return MakeError("libcurl could not start a transfer set");
    }
    Curl().multiSetopt(multi, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
    Curl().multiSetopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(maxTransfers));
    return std::unique_ptr<FileTransferPool>(new CurlTransferPool(multi));
}

}  // namespace tavrin::detail
