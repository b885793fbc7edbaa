#include "launch/GameFiles.h"

#include "launch/GameContext.h"
#include "platform/FileCalls.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace tavrin {

std::string GameFiles::HostPath(const std::string& path) const {
    return hostPath ? hostPath(path) : path;
}

bool GameFiles::FileExists(const std::string& path) const {
    std::error_code error;
    return std::filesystem::is_regular_file(FilesystemPath(HostPath(path)), error);
}

bool GameFiles::DirectoryExists(const std::string& path) const {
    std::error_code error;
    return std::filesystem::is_directory(FilesystemPath(HostPath(path)), error);
}

bool GameFiles::AnythingAt(const std::string& path) const {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(FilesystemPath(HostPath(path)), error);
}

std::optional<std::string> GameFiles::ReadBytes(const std::string& path) const {
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    const std::unique_ptr<std::FILE, FileCloser> file(OpenFileStream(HostPath(path), "rb"));
    if (!file) {
        return std::nullopt;
    }
    // Read straight into the result, unbuffered and sized from the file's length, growing it
    // only when the file grows meanwhile: every page touched costs start-up time.
    std::setvbuf(file.get(), nullptr, _IONBF, 0);
    FileStatus info;
    std::size_t size = 64 * 1024;
    if (StatStream(file.get(), info) && info.kind == FileKind::File) {
        size = static_cast<std::size_t>(info.size) + 1;  // one more byte sees the end
    }
    std::string bytes;
    std::size_t length = 0;
    bytes.resize(size);
    for (;;) {
        const std::size_t got =
            std::fread(bytes.data() + length, 1, bytes.size() - length, file.get());
        length += got;
        if (length < bytes.size()) {
            break;  // end of file or an error, told apart below
        }
        bytes.resize(bytes.size() * 2);
    }
    bytes.resize(length);
    // A directory opens but fails to read; so does a file on a failing disk.
    if (std::ferror(file.get())) {
        return std::nullopt;
    }
    return bytes;
}

GameFiles OntoDirectory(const GameContext& textForm, std::string hostDirectory) {
    GameFiles files;
    files.hostPath = [prefix = textForm.gameDirectory,
                      separator = textForm.Conventions().pathSeparator,
                      host = std::move(hostDirectory)](const std::string& path) {
        if (path.compare(0, prefix.size(), prefix) != 0) {
            return path;
        }
        std::string mapped = host;
        for (std::size_t i = prefix.size(); i < path.size(); ++i) {
            mapped += path[i] == separator ? '/' : path[i];
        }
        return mapped;
    };
    return files;
}

}  // namespace tavrin
