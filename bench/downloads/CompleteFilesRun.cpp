// One run of the file step a launch takes before it starts a version, as a process of its own
// so that a script can measure its wall time, CPU time and memory beside other programs:
//   bench_complete_files GAME_DIR VERSION [--threads N] [--ca FILE] [--assets ROOT] [--verify]
// It resolves the version's manifests and completes its files exactly as `--launch` does
// (the same CompleteVersionFiles with the same defaults), and prints what it fetched.
#include "launch/CompleteVersion.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: %s GAME_DIR VERSION [--threads N] [--ca FILE] [--assets ROOT] "
                     "[--verify]\n",
                     argv[0]);
        return 2;
    }
    tavrin::GameContext context;
    context.gameDirectory = argv[1];
    tavrin::CompletionOptions options;
    for (int i = 3; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--verify") {
            options.verify = true;
        } else if (flag == "--threads" && i + 1 < argc) {
            options.downloadThreads = std::atoi(argv[++i]);
        } else if (flag == "--ca" && i + 1 < argc) {
            options.trustedCaFile = argv[++i];
        } else if (flag == "--assets" && i + 1 < argc) {
            options.roots.assets = argv[++i];
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    tavrin::Result<tavrin::LaunchManifests> manifests =
        tavrin::LaunchManifests::Resolve(context, argv[2]);
    if (!manifests) {
        std::fprintf(stderr, "%s\n", manifests.GetError().Describe().c_str());
        return 1;
    }
    tavrin::Result<tavrin::CompletionReport> done =
        tavrin::CompleteVersionFiles(context, manifests.Value(), options);
    if (!done) {
        std::fprintf(stderr, "%s\n", done.GetError().Describe().c_str());
        return 1;
    }
    std::printf("fetched %zu files, copied %zu\n", done.Value().fetched, done.Value().copied);
    return 0;
}
