#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "common/Result.h"
#include "launch/GameFiles.h"
#include "launch/VersionFiles.h"
#include "net/Downloads.h"

namespace tavrin {

struct CompletionOptions {
    bool verify = false;  // also check the SHA-1 of every present file that has one
    std::string downloadSource = "official";  // see net/DownloadSources.h
    int downloadThreads = kDefaultDownloadThreads;
    GameFileRoots roots;
    std::string trustedCaFile;  // tests' own authority; empty: the system's
    std::function<void(const DownloadProgress&)> progress;
    const std::atomic<bool>* cancel = nullptr;
};

struct CompletionReport {
    std::size_t fetched = 0;  // files downloaded
    std::size_t copied = 0;   // asset copies written
    // Missing files that have no download address (a library with an empty "url", a jar or
    // index the manifests give no place for). They do not stop the launch: the game may not
    // need them, and versions made by hand have always started without them. The front ends
    // name them (MissingFilesText).
    std::vector<std::string> unavailable;
};

// The engine's options for these: threads, the tests' authority, progress, the cancel, and the
// mirror's request rate.
DownloadOptions DownloadOptionsFor(const CompletionOptions& options);

// "N files are missing ..." with the first ten of `paths` and how many there are.
std::string MissingFilesText(const std::vector<std::string>& paths, const std::string& why);

// Makes the chain's files whole: the client jar, libraries, asset index, logging
// configuration, then the asset objects and their copies. A file present with the right size
// (and, with `verify`, the right SHA-1) is kept; the rest is fetched. Nothing is requested
// when nothing is missing. When files with an address cannot all be had, the error names the
// first ten missing and how many there are, and why.
Result<CompletionReport> CompleteVersionFiles(const GameContext& context,
                                              const LaunchManifests& manifests,
                                              const CompletionOptions& options,
                                              const GameFiles& files = {});

}  // namespace tavrin
