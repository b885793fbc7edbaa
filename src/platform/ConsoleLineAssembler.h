#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrin {

// Gathers the UTF-8 text written to a console into the pieces a console is given at once:
// whole lines, each ending in CR LF, and never a character cut in two. A console that gets
// the bytes of one character in separate writes shows each byte as a character of its own.
// No system calls: the Windows console writer converts the pieces to UTF-16.
class ConsoleLineAssembler {
  public:
    // A line this long without its end is given out anyway, so a writer that never ends its
    // line holds no more than this.
    static constexpr std::size_t kLongestHeldLine = 8192;

    // Takes `bytes` and returns the lines complete so far (also those held from earlier
    // calls), each ending in CR LF whether it ended in LF or CR LF; the rest is held. A held
    // line that grew past kLongestHeldLine is returned too, up to its last whole character.
    std::string TakeLines(std::string_view bytes);

    // Everything held, up to its last whole character: for a flush, when text without a
    // line end must show now. A character whose last bytes have not come yet stays held.
    std::string TakeAll();

    // The bytes held for later.
    const std::string& Held() const { return m_held; }

  private:
    std::string m_held;
    bool m_gaveCr = false;  // the last byte given out was CR: an LF next needs none of its own
};

// How many bytes at the end of `text` are the start of a UTF-8 character whose further bytes
// have not come yet (0 to 3). Bytes that cannot start a character are not waited for.
std::size_t UnfinishedUtf8Tail(std::string_view text);

}  // namespace tavrin
