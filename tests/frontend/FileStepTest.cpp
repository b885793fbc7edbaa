// The file step's title, and how often a window shows a transfer's progress.
#include "frontend/FileStep.h"
#include "frontend/ProgressThrottle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "FakeScheduler.h"

namespace tavrin::test {
namespace {

TEST(FileStepText, FilesDoneOfTotalAndTheShareOfBytes) {
    struct Row {
        DownloadProgress progress;
        const char* text;
    };
    const Row rows[] = {
        {{0, 3620, 0, 0, 0}, "正在补全文件… 0/3620 (0%)"},
        // The share is of the bytes: a few large files hold most of them.
        {{120, 3620, 35, 100, 0}, "正在补全文件… 120/3620 (35%)"},
        {{3620, 3620, 100, 100, 0}, "正在补全文件… 3620/3620 (100%)"},
        // No sizes known: the share of the files.
        {{1, 4, 0, 0, 0}, "正在补全文件… 1/4 (25%)"},
        // A server that sends more than it announced never shows more than all.
        {{2, 2, 150, 100, 0}, "正在补全文件… 2/2 (100%)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FileStepText(row.progress), row.text);
    }
}

TEST(ProgressThrottle, FirstAtOnceThenOnePerPauseTheLastAlwaysAndNothingOnceStopped) {
    FakeScheduler scheduler;
    auto postBox = std::make_shared<PostBox>(scheduler);
    std::vector<std::string> shown;
    std::chrono::steady_clock::time_point now{};
    auto title = std::make_shared<ProgressThrottle>(
        postBox, [&](const DownloadProgress& files) { shown.push_back(FileStepText(files)); },
        [&] { return now; });
    auto at = [&](int ms, std::size_t done) {
        now = std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(ms);
        title->Report(DownloadProgress{done, 10, done * 100, 1000, 0});
    };
    const auto text = [](std::size_t done) {
        return FileStepText(DownloadProgress{done, 10, done * 100, 1000, 0});
    };

    at(0, 1);                       // the first: at once
    at(100, 2);                     // within the pause: left out
    at(kProgressEveryMs - 1, 3);    // still within it
    at(kProgressEveryMs, 4);        // the pause is over
    at(kProgressEveryMs, 4);        // the same text again: nothing new to show
    at(kProgressEveryMs + 10, 10);  // the last one, within the pause: shown all the same
    scheduler.RunAll();
    EXPECT_EQ(shown, (std::vector<std::string>{text(1), text(4), text(10)}));

    // Stopped (the next step's title is up): a report already posted and one after it show
    // nothing.
    at(5000, 5);
    title->Stop();
    at(10000, 6);
    scheduler.RunAll();
    EXPECT_EQ(shown.size(), 3u);
}

}  // namespace
}  // namespace tavrin::test
