#include "platform/StandardOutput.h"

#include "platform/ConsoleLineAssembler.h"
#include "platform/windows/WideText.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace tavrin {
namespace {

// One standard stream. A console is written in UTF-16, so Chinese shows whatever code page
// the console has; the C runtime would hand it the UTF-8 bytes one character call at a time,
// and a console shows each byte of a character as a character of its own.
class StandardStream {
  public:
    StandardStream(DWORD which, std::FILE* crtStream) : m_crtStream(crtStream) {
        m_handle = GetStdHandle(which);
        DWORD mode = 0;
        // A console answers GetConsoleMode; a file, a pipe or the NUL device does not.
        m_console = m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE &&
                    GetFileType(m_handle) == FILE_TYPE_CHAR && GetConsoleMode(m_handle, &mode);
    }

    // `wholeNow`: give out everything but an unfinished character, not only whole lines.
    void Write(std::string_view text, bool wholeNow) {
        std::lock_guard lock(m_mutex);
        if (!m_console) {
            // Redirected: UTF-8 bytes through the C stream, which ends lines in CR LF and
            // buffers standard output in blocks (ProgramEntry.cpp).
            std::fwrite(text.data(), 1, text.size(), m_crtStream);
            if (wholeNow) {
                std::fflush(m_crtStream);
            }
            return;
        }
        std::string ready = m_lines.TakeLines(text);
        if (wholeNow) {
            ready += m_lines.TakeAll();
        }
        ToConsole(ready);
    }

    void Flush() {
        std::lock_guard lock(m_mutex);
        if (m_console) {
            ToConsole(m_lines.TakeAll());
        } else {
            std::fflush(m_crtStream);
        }
    }

  private:
    void ToConsole(const std::string& utf8) {
        if (utf8.empty()) {
            return;
        }
        // Anything the C stream still holds goes first, so the order stays as written.
        std::fflush(m_crtStream);
        const std::wstring wide = windows::Utf8ToWide(utf8);
        std::size_t done = 0;
        while (done < wide.size()) {
            // Pieces of a bounded size (older consoles refuse very long writes), never
            // between the two halves of a surrogate pair.
            std::size_t piece = std::min<std::size_t>(wide.size() - done, 8192);
            if (done + piece < wide.size() && IS_HIGH_SURROGATE(wide[done + piece - 1])) {
                --piece;
            }
            DWORD written = 0;
            if (!WriteConsoleW(m_handle, wide.data() + done, static_cast<DWORD>(piece), &written,
                               nullptr) ||
                written == 0) {
                // The console refuses UTF-16 (a handle it does not count as its own): it is
                // given the rest as UTF-8 bytes, which the console stub has it show as such.
                const std::string rest = windows::WideToUtf8(std::wstring_view(wide).substr(done));
                DWORD sent = 0;
                WriteFile(m_handle, rest.data(), static_cast<DWORD>(rest.size()), &sent, nullptr);
                return;
            }
            done += written;
        }
    }

    std::mutex m_mutex;
    HANDLE m_handle = nullptr;
    bool m_console = false;
    std::FILE* m_crtStream;
    ConsoleLineAssembler m_lines;
};

void FlushOutputAtExit();

StandardStream& Output() {
    static StandardStream* stream = [] {
        auto* made = new StandardStream(STD_OUTPUT_HANDLE, stdout);
        // A line still held is given out when the program ends.
        std::atexit(FlushOutputAtExit);
        return made;
    }();
    return *stream;
}

StandardStream& Error() {
    static StandardStream* stream = new StandardStream(STD_ERROR_HANDLE, stderr);
    return *stream;
}

void FlushOutputAtExit() {
    Output().Flush();
}

std::string Formatted(const char* format, va_list arguments) {
    va_list copy;
    va_copy(copy, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

}  // namespace

void WriteOutput(std::string_view text) {
    Output().Write(text, false);
}

void WriteError(std::string_view text) {
    Error().Write(text, true);
}

void PrintOutput(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = Formatted(format, arguments);
    va_end(arguments);
    Output().Write(text, false);
}

void PrintError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = Formatted(format, arguments);
    va_end(arguments);
    Error().Write(text, true);
}

void FlushOutput() {
    Output().Flush();
}

}  // namespace tavrin
