#pragma once

#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrin::testing {

// One entry of a jar made for a test.
struct JarEntry {
    enum class Kind { File, Folder, Link };
    std::string name;     // stored exactly as given, also when it tries to leave the folder
    std::string content;  // a file's bytes, or a link's target
    Kind kind = Kind::File;
    bool stored = false;  // kept uncompressed instead of deflated
};

// Writes a jar (a zip archive) with `entries` in order; false when libzip refuses.
inline bool MakeJar(const std::string& path, const std::vector<JarEntry>& entries) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        return false;
    }
    for (const auto& entry : entries) {
        zip_int64_t index = -1;
        if (entry.kind == JarEntry::Kind::Folder) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // libzip keeps the buffer until the archive is written, so give it a copy it frees.
            void* copy = std::malloc(entry.content.size() + 1);
            std::memcpy(copy, entry.content.data(), entry.content.size());
            zip_source_t* source = zip_source_buffer(archive, copy, entry.content.size(), 1);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
            if (index < 0) {
                zip_source_free(source);
            }
        }
        if (index < 0) {
            zip_discard(archive);
            return false;
        }
        auto at = static_cast<zip_uint64_t>(index);
        if (entry.kind == JarEntry::Kind::Link) {
            zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
        }
        if (entry.stored) {
            zip_set_file_compression(archive, at, ZIP_CM_STORE, 0);
        }
    }
    return zip_close(archive) == 0;
}

}  // namespace tavrin::testing
