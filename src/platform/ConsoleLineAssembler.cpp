#include "platform/ConsoleLineAssembler.h"

namespace tavrin {

std::size_t UnfinishedUtf8Tail(std::string_view text) {
    // Look back over at most three continuation bytes for the lead byte they belong to.
    std::size_t continuations = 0;
    for (std::size_t i = text.size(); i > 0 && continuations < 4; --i) {
        const auto byte = static_cast<unsigned char>(text[i - 1]);
        if ((byte & 0xC0) == 0x80) {
            ++continuations;
            continue;
        }
        std::size_t length = 0;
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
        }
        // A lead byte still short of its continuations waits; anything else is given out.
        return length > continuations + 1 ? continuations + 1 : 0;
    }
    return 0;
}

namespace {

// `text` with every line end as CR LF: LF alone gains a CR, CR LF stays as it is.
void AppendWithCrLf(std::string& out, std::string_view text, bool& lastWasCr) {
    for (char c : text) {
        if (c == '\n' && !lastWasCr) {
            out += '\r';
        }
        out += c;
        lastWasCr = c == '\r';
    }
}

}  // namespace

std::string ConsoleLineAssembler::TakeLines(std::string_view bytes) {
    m_held.append(bytes);
    std::string out;
    const std::size_t lastEnd = m_held.rfind('\n');
    std::size_t taken = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    if (m_held.size() - taken > kLongestHeldLine) {
        taken = m_held.size() - UnfinishedUtf8Tail(m_held);
    }
    if (taken == 0) {
        return out;
    }
    AppendWithCrLf(out, std::string_view(m_held).substr(0, taken), m_gaveCr);
    m_held.erase(0, taken);
    return out;
}

std::string ConsoleLineAssembler::TakeAll() {
    std::string out = TakeLines({});
    const std::size_t whole = m_held.size() - UnfinishedUtf8Tail(m_held);
    AppendWithCrLf(out, std::string_view(m_held).substr(0, whole), m_gaveCr);
    m_held.erase(0, whole);
    return out;
}

}  // namespace tavrin
