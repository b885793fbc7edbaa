#pragma once
// Test programs of the Windows build only (force-included there): the one POSIX call the
// shared test helpers use that the Windows C runtime lacks.

#include <direct.h>
#include <io.h>
#include <process.h>

#include <cstring>

// mkdtemp: the "XXXXXX" of `pattern` replaced so that a new directory is made; nullptr when
// none could be.
inline char* mkdtemp(char* pattern) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::size_t length = std::strlen(pattern);
        if (length < 6) {
            return nullptr;
        }
        static unsigned counter = 0;
        unsigned value = static_cast<unsigned>(::_getpid()) * 7919u + ++counter * 104729u;
        for (std::size_t i = length - 6; i < length; ++i) {
            pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[value % 36];
            value = value / 36 + 31u * counter;
        }
        if (::_mkdir(pattern) == 0) {
            return pattern;
        }
    }
    return nullptr;
}
