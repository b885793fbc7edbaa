#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Result.h"

namespace tavrin {

// One place a file can be fetched from. A mirror's 404 or 5xx sends the file on to the next
// source at once, where another server's would first be retried.
struct DownloadSource {
    std::string url;
    bool mirror = false;
};

// One file to put on disk.
struct DownloadItem {
    std::vector<DownloadSource> sources;  // tried in order
    std::string path;                     // the final path on this machine
    std::uint64_t size = 0;               // 0: not known
    std::string sha1;                     // 40 lower-case hex digits; empty: not known
};

struct DownloadProgress {
    std::size_t filesDone = 0;
    std::size_t filesTotal = 0;
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;  // the known sizes
    double bytesPerSecond = 0;     // over the last few seconds
};

inline constexpr int kDefaultDownloadThreads = 16;
inline constexpr int kMaxDownloadThreads = 64;
inline constexpr const char* kDownloadUserAgent = "TavrinLauncher/1.9.1";

struct DownloadOptions {
    int maxTransfers = kDefaultDownloadThreads;  // clamped to 1..kMaxDownloadThreads
    int maxPerHost = 16;
    std::string userAgent = kDownloadUserAgent;
    std::string trustedCaFile;  // tests' own authority; empty: the system's
    long stallSeconds = 15;     // no byte for this long: cut and tried again
    int attemptsPerSource = 4;  // tries of one source on 5xx, 429 and broken transfers
    std::chrono::milliseconds firstBackoff{500};  // doubled each try, at most 30 s
    // Hosts (as in the URL, "host:port" when it has a port) that take at most this many new
    // requests a second.
    std::vector<std::pair<std::string, int>> requestsPerSecond;
    // Called on the caller's thread a few times a second and once at the end.
    std::function<void(const DownloadProgress&)> progress;
    const std::atomic<bool>* cancel = nullptr;  // set: stop soon, leaving no temporary file
};

// Fetches every item in parallel into a temporary file beside its final path, which is
// renamed to the final name only once its size and SHA-1 (where known) match: a file under
// its final name is always whole. Retries and source order as DownloadOptions says. Ends
// when every item has succeeded or failed; the error names the files that failed (the first
// ten, and how many) with the reason for each: the last status, or for a checksum mismatch
// the expected and the received SHA-1. Runs on the caller's thread.
Result<void> DownloadFiles(const std::vector<DownloadItem>& items, const DownloadOptions& options);

// The temporary name beside `path` that a download writes first.
std::string DownloadTemporaryPath(const std::string& path);

}  // namespace tavrin
