#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

// Many GET transfers at once, for the download engine (net/Downloads.h): libcurl's multi
// interface on Linux (HTTP/2 multiplexing where the server offers it over TLS), worker
// threads over WinHTTP on Windows. The system's library is loaded when the first pool opens.
// Fixed for every transfer: http and https only (redirects too, followed up to 10 times),
// certificate and host-name checks on, no proxy from the environment on Linux.
namespace tavrin::detail {

struct FileTransferPlan {
    std::string url;
    std::string userAgent;
    std::string trustedCaFile;  // a PEM file to trust instead of the system's (libcurl only)
    long connectTimeoutSeconds = 15;
    long stallSeconds = 15;  // no byte for this long ends the transfer as Stalled
};

enum class FileTransferEnd {
    Finished,  // a complete response arrived (any status)
    Connect,   // the host could not be resolved or reached, or TLS failed
    Stalled,   // no byte for stallSeconds
    Cut,       // the connection broke off, or the body was shorter than announced
    Refused,   // not an http(s) URL, or the transport refused the plan
    Aborted,   // the body sink asked to stop
};

struct FileTransferResult {
    std::uint64_t id = 0;
    FileTransferEnd end = FileTransferEnd::Finished;
    int status = 0;               // the final response's status, 0 when none arrived
    long retryAfterSeconds = -1;  // the final response's Retry-After in seconds, -1 when none
};

// Receives the body bytes of a transfer whose final response has a 2xx status, in order;
// false stops that transfer (it ends as Aborted). Called on the thread that runs the pool.
using FileTransferSink = std::function<bool(std::uint64_t id, std::string_view bytes)>;

// Owned and driven by one thread.
class FileTransferPool {
  public:
    virtual ~FileTransferPool() = default;
    // Starts a transfer under the caller's id; false when the plan is refused outright.
    virtual bool Add(std::uint64_t id, const FileTransferPlan& plan) = 0;
    // Drops a running transfer; nothing more is heard of it.
    virtual void Remove(std::uint64_t id) = 0;
    // Moves the transfers on for at most `waitMilliseconds` and hands their body bytes to
    // `sink`; returns those that ended in that time.
    virtual std::vector<FileTransferResult> Run(int waitMilliseconds,
                                                const FileTransferSink& sink) = 0;
};

// A pool for up to `maxTransfers` transfers at once, or why the system's HTTP library
// cannot be used.
Result<std::unique_ptr<FileTransferPool>> OpenFileTransferPool(int maxTransfers);

// The Retry-After of a response header line ("Retry-After: 3"), in seconds, or -1 when the
// line is not one or holds no whole number of seconds (a date counts as absent).
long RetryAfterSeconds(std::string_view headerLine);

}  // namespace tavrin::detail
