/*
 * Decides whether a game run counts as a crash and finds the crash report it wrote. ReportFiles
 * scans the crash-reports folder for regular files and their modification times. ListCrashReports
 * turns that into a sorted list of names taken before the launch, and NewCrashReport later picks
 * the newest file not on that list.
 */
#include "launch/GameEnd.h"

#include "platform/FileCalls.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tavrin {

namespace {

namespace fs = std::filesystem;

struct ReportFile {
    std::string name;
    fs::file_time_type modified;
};

std::vector<ReportFile> ReportFiles(const std::string& gameDirectory) {
    std::vector<ReportFile> files;
    std::error_code error;
    fs::directory_iterator entries(FilesystemPath(gameDirectory) / kCrashReportFolder, error);
    // Any error opening or advancing the folder ends the scan with what was found so far.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code entryError;
        if (!entries->is_regular_file(entryError) || entryError) {
            continue;
        }
        fs::file_time_type modified = entries->last_write_time(entryError);
        // A file whose time cannot be read gets the earliest time, so it wins only when no other
        // file is new.
        files.push_back({Utf8PathText(entries->path().filename()),
                         entryError ? fs::file_time_type::min() : modified});
    }
    return files;
}

}  // namespace

bool GameCrashed(int exitStatus, std::chrono::milliseconds runTime, bool newCrashReport) {
    // Status 1 after 30 s counts as a crash; after 90 s it does not, unless a new report exists.
    return newCrashReport || (exitStatus != 0 && runTime < kEarlyExitWindow);
}

std::vector<std::string> ListCrashReports(const std::string& gameDirectory) {
    std::vector<std::string> names;
    for (ReportFile& file : ReportFiles(gameDirectory)) {
        names.push_back(std::move(file.name));
    }
    // Sorted because NewCrashReport looks names up with binary_search.
    std::sort(names.begin(), names.end());
    return names;
}

std::string NewCrashReport(const std::string& gameDirectory,
                           const std::vector<std::string>& before) {
    const ReportFile* newest = nullptr;
    std::vector<ReportFile> files = ReportFiles(gameDirectory);
    for (const ReportFile& file : files) {
        if (std::binary_search(before.begin(), before.end(), file.name)) {
            continue;
        }
        if (newest == nullptr || file.modified > newest->modified ||
            (file.modified == newest->modified && file.name > newest->name)) {
            newest = &file;
        }
    }
    return newest ? Utf8PathText(FilesystemPath(gameDirectory) / kCrashReportFolder /
                                 FilesystemPath(newest->name))
                  : std::string();
}

}  // namespace tavrin
